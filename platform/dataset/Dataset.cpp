/*
 * Holds the rows of a SQL result in memory as a navigable, editable dataset. open runs the
 * statement, describes its columns once per result shape, and maps them to declared or created
 * fields. It then reads each row into a flat QVariant array, keeping text and canonical date-times
 * in deferred forms that storedValue converts on first read. Navigation moves a current-row index
 * with bof and eof flags, while edit, insert, post, cancel and delete move through State values.
 * post and delete generate INSERT, UPDATE or DELETE statements keyed on the row's key fields
 * unless custom statements are set, and Before/After events fire around each step while signals
 * tell bound controls of changes unless controls are disabled.
 */
#include "platform/dataset/Dataset.h"

#include "platform/sql/ResultDescriber.h"
#include "platform/sql/ResultRows.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ValidText.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QScopedValueRollback>
#include <QSqlRecord>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <type_traits>

namespace {

// Raised when a keyed refresh finds no row, or when a generated update or delete affects none.
const char *const kRecordGone = "The record was not found: another user may have changed or deleted it.";

// One described column: its dataset type, a size kept only for String columns, and the table and
// column it came from, which later decide which fields are written back.
struct ColumnInfo
{
    QString name;
    DataType type = DataType::Unknown;
    int size = 0;
    QString table;
    QString column;
};

// The columns of a result as the engine describes them, in the dataset's types.
QList<ColumnInfo> describeColumns(const QSqlQuery &query, SqlConnection &connection)
{
    QList<ColumnInfo> columns;
    for (const ResultColumn &column : connection.dialect().resultDescriber().describe(query, connection)) {
        // A column the describer marks as money becomes Currency whatever its driver type.
        const DataType type = column.money ? DataType::Currency : DataValues::typeOf(column.type);
        columns.append({column.name, type, type == DataType::String ? column.size : 0, column.table, column.column});
    }
    return columns;
}

// Drops a schema prefix: "sales.orders" gives "orders", and a name without a dot is returned whole
// because lastIndexOf gives -1.
QString baseName(const QString &table)
{
    return table.mid(table.lastIndexOf(u'.') + 1);
}

QVariant readValue(QVariant value, const Field &field)
{
    // Most values read are text for a text field: looked at in place, copied only when trimmed.
    if (field.dataType() == DataType::String && value.typeId() == QMetaType::QString) {
        // Reads the QString inside the variant by reference, so the common untrimmed case returns
        // the original variant without copying text.
        const QString &text = *static_cast<const QString *>(value.constData());
        if (!text.isEmpty() && text.back() == u' ')
            return DataValues::trimRight(text);
        return value;
    }
    // A local date-time costs the C library's time-zone arithmetic: one in the canonical text
    // is kept as its parts, and made when first asked for (Dataset::storedValue).
    if (field.dataType() == DataType::DateTime && value.typeId() == QMetaType::QString) {
        if (const auto parts = DataValues::canonicalDateTimeParts(*static_cast<const QString *>(value.constData())))
            return QVariant::fromValue(*parts);
    }
    // Every other value goes through coerce, and String results get the same right trim as the
    // fast path.
    QVariant result = DataValues::coerce(value, field.dataType());
    if (field.dataType() == DataType::String && result.typeId() == QMetaType::QString) {
        const QString text = result.toString();
        if (text.endsWith(u' '))
            result = DataValues::trimRight(text);
    }
    return result;
}

// Makes cell hold value as a copy of a variant made once, with value written into the copy's
// own storage: a fraction of what making each anew or assigning costs, which counts once per
// value of every row read. Only where the variant keeps such a value inside itself (not shared
// between copies), as it does for small plain types.
template<typename T>
void holdPlainValue(QVariant &cell, const T &value)
{
    // Writing into the cell with memcpy is valid only for trivially copyable types.
    static_assert(std::is_trivially_copyable_v<T>);
    static const QVariant made = QVariant::fromValue(T());
    // Checked once per type: the value is inline when the variant's data pointer lies within the
    // QVariant object itself.
    static const bool keptInside = [] {
        const auto *data = static_cast<const char *>(made.constData());
        const auto *variant = reinterpret_cast<const char *>(&made);
        return data >= variant && data < variant + sizeof(QVariant);
    }();
    if (!keptInside) {
        cell = QVariant::fromValue(value);
        return;
    }
    // Destroys the cell and copy-constructs it from the template, so the memcpy that follows
    // writes only the cell's own bytes and never the static template.
    cell.~QVariant();
    new (&cell) QVariant(made);
    std::memcpy(const_cast<void *>(cell.constData()), &value, sizeof value);
}

// Any null equals any other null whatever its type, and never equals a non-null value.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

// What a result's columns are learnt from: the statement outside its WHERE line (which chooses
// rows, not columns), its macros, and the columns as the engine's result gives them (its
// describer's key) or else as the driver gives them.
struct Dataset::ResultShape
{
    // The statement's lines, with the line after a WHERE line blanked by resultShape.
    QStringList lines;
    QStringList macros;
    // The describer's key for the result's columns; when it is empty, the driver's record is
    // compared instead.
    QByteArray columns;
    QSqlRecord record;

    bool operator==(const ResultShape &other) const
    {
        return lines == other.lines && macros == other.macros && columns == other.columns && record == other.record;
    }
};

// The columns of the last open's result, what they were learnt from, and the field each column
// went to (a guess for the next open, checked by name).
struct Dataset::DescribedResult
{
    ResultShape shape;
    QList<ColumnInfo> columns;
    // For each result column, the field index it was read into last time, or -1.
    QVector<int> targets;
};

Dataset::Dataset(QObject *parent)
    : QObject(parent)
{
}

Dataset::~Dataset() = default;

void Dataset::setConnection(SqlConnection *connection)
{
    // Rows read stay: a replaced connection reaches the same database.
    if (isEditing())
        throw EDatabaseError(QStringLiteral("Cannot change the connection of a dataset while it edits."));
    // Clearing the primary-key flag and the described result makes both be read again through the
    // new connection on their next use.
    m_connection = connection;
    m_primaryKeyRead = false;
    m_described.reset();
}

void Dataset::setSql(const QString &text)
{
    // Closing first means no rows outlive the statement that produced them.
    if (isActive())
        close();
    m_sql.setText(text);
    m_primaryKeyRead = false;
}

QString Dataset::updatingTable() const
{
    // Falls back to the statement's first FROM table when no updating table is set.
    return m_updatingTable.isEmpty() ? m_sql.firstFromTable() : m_updatingTable;
}

// ---------------------------------------------------------------- fields

Field &Dataset::addField(const QString &name, DataType type, int size, FieldKind kind)
{
    // Fields can only be declared while closed; loadResult then matches them to result columns by
    // name.
    if (isActive())
        throw EDatabaseError(QStringLiteral("Cannot add field '%1' to an open dataset.").arg(name));
    if (findField(name))
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'.").arg(name));
    auto field = std::make_unique<Field>(this, name, type, kind);
    field->m_size = size;
    // Declared fields survive clearRows, unlike fields created from a result.
    field->m_declared = true;
    // The index is the field's position in m_fieldList and its column in each row's value array.
    field->m_index = int(m_fields.size());
    m_fieldList.append(field.get());
    m_fields.push_back(std::move(field));
    return *m_fields.back();
}

Field &Dataset::field(int index) const
{
    if (index < 0 || index >= m_fieldList.size())
        throw EDatabaseError(QStringLiteral("Field index %1 out of range.").arg(index));
    return *m_fieldList.at(index);
}

Field *Dataset::findField(const QString &name) const
{
    for (Field *field : m_fieldList) {
        if (field->hasName(name))
            return field;
    }
    return nullptr;
}

Field &Dataset::fieldByName(const QString &name) const
{
    if (Field *field = findField(name))
        return *field;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

QVariant Dataset::currentValue(int fieldIndex) const
{
    // Without a current row this returns null rather than throwing.
    if (m_current < 0)
        return QVariant();
    return storedValue(m_current, fieldIndex);
}

QVariant Dataset::rowValue(int row, int fieldIndex) const
{
    if (row < 0 || row >= recordCount())
        return QVariant();
    return storedValue(row, fieldIndex);
}

QVariant Dataset::heldValue(int row, int fieldIndex) const
{
    // Unlike rowValue, returns date-time parts as held, without turning them into a QDateTime.
    if (row < 0 || row >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return QVariant();
    return heldCell(row, fieldIndex);
}

QVariant &Dataset::heldCell(int row, int fieldIndex) const
{
    // Row values form a flat array in which each row spans as many cells as there are fields.
    QVariant &held = m_rows.values(row)[fieldIndex];
    // Kept text is turned into a QString on first read and written back into the cell, so later
    // reads are plain.
    if (held.metaType() == QMetaType::fromType<Rows::Text>()) // kept as read (readResultValue)
        held = m_rows.text(held);
    return held;
}

QVariant Dataset::storedValue(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return QVariant();
    // Resolves both deferred forms in turn (kept text in heldCell, then date-time parts into a
    // local QDateTime), storing each result in place.
    QVariant &stored = heldCell(row, fieldIndex);
    if (stored.metaType() == QMetaType::fromType<DataValues::DateTimeParts>()) // kept as read (readValue)
        stored = static_cast<const DataValues::DateTimeParts *>(stored.constData())->toLocalDateTime();
    return stored;
}

void Dataset::convertStoredValues(int row) const
{
    // Resolves every deferred value of the row, so a copy of the row holds only finished values.
    for (int i = 0; i < fieldCount(); ++i)
        storedValue(row, i);
}

// ---------------------------------------------------------------- the rows held

void Dataset::Rows::reset(int width)
{
    m_width = width;
    m_values.clear();
    m_ids.clear();
    m_texts.clear();
    // m_lastRowTexts marks where the last appended row's texts begin, so removeLast can drop them
    // too.
    m_lastRowTexts = 0;
}

QVector<QVariant> Dataset::Rows::copy(int row) const
{
    const QVariant *first = values(row);
    return QVector<QVariant>(first, first + m_width);
}

void Dataset::Rows::assign(int row, const QVector<QVariant> &values)
{
    // Copies at most the row width: a longer vector is cut, and a shorter one leaves the remaining
    // cells untouched.
    std::copy_n(values.cbegin(), qMin(qsizetype(m_width), values.size()), this->values(row));
}

QVariant *Dataset::Rows::append(quint64 id)
{
    // New cells are null QVariants for the caller to fill.
    m_values.resize(m_values.size() + size_t(m_width));
    m_ids.push_back(id);
    // Records the text buffer's size before this row's texts are added.
    m_lastRowTexts = m_texts.size();
    return values(size() - 1);
}

QVariant *Dataset::Rows::insert(int at, quint64 id)
{
    m_values.insert(m_values.begin() + qsizetype(at) * m_width, size_t(m_width), QVariant());
    m_ids.insert(m_ids.begin() + at, id);
    return values(at);
}

void Dataset::Rows::removeLast()
{
    m_values.resize(m_values.size() - size_t(m_width));
    m_ids.pop_back();
    // Texts are appended in row order while reading, so cutting back to the mark removes exactly
    // the last row's texts.
    m_texts.resize(m_lastRowTexts);
}

void Dataset::Rows::erase(int at)
{
    const auto first = m_values.begin() + qsizetype(at) * m_width;
    m_values.erase(first, first + m_width);
    // The row's bytes stay in m_texts, which is never compacted, so other rows' offsets stay
    // valid.
    m_ids.erase(m_ids.begin() + at);
}

// Compacts in place, moving marked rows down over unmarked ones in order with their ids. marked
// needs one entry per row; marks of 1, 0, 1 keep rows 0 and 2 as rows 0 and 1.
void Dataset::Rows::keep(const std::vector<bool> &marked)
{
    int kept = 0;
    for (int row = 0; row < size(); ++row) {
        if (!marked[size_t(row)])
            continue;
        if (kept != row) {
            std::move(values(row), values(row) + m_width, values(kept));
            m_ids[size_t(kept)] = m_ids[size_t(row)];
        }
        ++kept;
    }
    m_values.resize(size_t(kept) * size_t(m_width));
    m_ids.resize(size_t(kept));
}

void Dataset::Rows::keepText(QVariant &cell, QByteArrayView utf8)
{
    // The cell holds only an offset and a length; the offset is taken before the bytes are
    // appended, so it points at the first of them.
    holdPlainValue(cell, Text{qsizetype(m_texts.size()), utf8.size()});
    m_texts.insert(m_texts.end(), utf8.begin(), utf8.end());
}

QString Dataset::Rows::text(const QVariant &kept) const
{
    const Text *text = static_cast<const Text *>(kept.constData());
    return QString::fromUtf8(m_texts.data() + text->offset, text->size);
}

QVariant Dataset::oldValue(int fieldIndex) const
{
    // While editing, returns the values saved when the edit or insert began; otherwise returns the
    // current value.
    if (isEditing())
        return m_oldValues.value(fieldIndex);
    return currentValue(fieldIndex);
}

bool Dataset::isFieldModified(int fieldIndex) const
{
    // value() gives false for an index past the end of m_modified.
    return isEditing() && m_modified.value(fieldIndex);
}

bool Dataset::isModified() const
{
    return isEditing() && m_modified.contains(true);
}

namespace {

// Text as the column can hold it: lone surrogates repaired; NUL removed, and in a text of limited
// width every control character but tab, CR and LF (texts without a width keep the others: the
// program's own states, such as a saved search, separate their parts with them); longer than the
// width, counted in characters as the engines count it, refused here, before the engine sees it
// (its error would carry the row).
QVariant storableText(const Field &field, const QVariant &value)
{
    // Anything other than a QString for a String or Memo field passes through unchanged.
    if (value.typeId() != QMetaType::QString
        || (field.dataType() != DataType::String && field.dataType() != DataType::Memo))
        return value;
    QString text = ValidText::repaired(value.toString());
    if (field.dataType() == DataType::String && field.size() > 0)
        text = ValidText::withoutControls(text);
    else if (text.contains(QChar(0)))
        text.remove(QChar(0));
    // The width check ignores trailing blanks, which are trimmed on reading anyway, so "ab  " fits
    // a field of size 2.
    if (field.dataType() == DataType::String && field.size() > 0
        && ValidText::characterCount(DataValues::trimRight(text)) > field.size())
        throw EDBEditError(
            QStringLiteral("%1 is limited to %2 characters.").arg(field.displayLabel()).arg(field.size()));
    return text;
}

} // namespace

void Dataset::setFieldValue(Field &field, const QVariant &value)
{
    if (m_current < 0)
        throw EDatabaseError(QStringLiteral("Field '%1': the dataset has no current record.").arg(field.name()));
    // Coerces first, so a conversion error throws before anything changes.
    const QVariant coerced = DataValues::coerce(value, field.dataType());
    QVariant *values = m_rows.values(m_current);
    // Fields that are not data fields are written directly, without the edit-state checks below.
    if (!field.isData()) {
        values[field.index()] = coerced;
        return;
    }
    // While calculating, data fields are locked, so CalcFields and lookup handlers can set only
    // fields that are not data fields.
    if (m_calculating)
        throw EDBEditError(QStringLiteral("Field '%1' cannot be modified").arg(field.name()));
    if (!isEditing())
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.isReadOnly())
        throw EDBEditError(QStringLiteral("Field '%1' cannot be modified").arg(field.name()));
    const QVariant stored = storableText(field, coerced);
    values[field.index()] = stored;
    // The flag compares with the value saved at edit start, so setting a field back to its old
    // value clears it.
    m_modified[field.index()] = !sameValue(stored, m_oldValues.value(field.index()));
    // Recalculation runs before onChange and the signals, so both see up-to-date calculated
    // fields.
    calculateFields();
    if (field.onChange())
        field.onChange()(field);
    if (!controlsDisabled()) {
        emit fieldChanged(&field);
        emit rowChanged(m_current);
    }
}

void Dataset::calculateFields()
{
    // Nothing runs without a CalcFields or lookup handler, or without a current row.
    if ((!m_handlers[size_t(Event::CalcFields)] && !m_lookupHandler) || m_current < 0)
        return;
    m_calculating = true;
    try {
        if (m_lookupHandler)
            m_lookupHandler(*this);
        fire(Event::CalcFields);
    } catch (...) {
        // The flag is reset on a throw as well, so a failing handler does not leave data fields
        // locked.
        m_calculating = false;
        throw;
    }
    m_calculating = false;
}

// ---------------------------------------------------------------- running statements

QSqlQuery Dataset::run(SqlConnection &connection, const SqlStatement::Rendered &statement, bool forwardOnly,
                       bool secretValues)
{
    const QString text = connection.prepareForStatement(statement.sql);
    // secretValues forces the prepared path even when there are no values.
    const bool bindsValues = secretValues || !statement.values.isEmpty();
    // Each statement goes in one round trip through the connection's query for statements;
    // without values as it is (preparing first costs the driver a scan of the text for
    // placeholders).
    QSqlQuery query = connection.boundValuesQuery();
    query.setForwardOnly(forwardOnly);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!bindsValues) {
        if (!query.exec(text))
            connection.throwStatementError(query.lastError());
        return query;
    }
    if (!query.prepare(text))
        connection.throwStatementError(query.lastError());
    for (const QVariant &value : statement.values) {
        // Date-times bind in the dialect's form, strings holding invalid UTF-16 are repaired
        // first, and everything else binds as given.
        if (value.typeId() == QMetaType::QDateTime)
            query.addBindValue(connection.dialect().dateTimeParameter(value.toDateTime()));
        else if (value.typeId() == QMetaType::QString && !ValidText::isValid(value.toString()))
            query.addBindValue(ValidText::repaired(value.toString()));
        else
            query.addBindValue(value);
    }
    if (!query.exec())
        connection.throwStatementError(query.lastError());
    return query;
}

void Dataset::requireConnection() const
{
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("Dataset '%1' has no connection.").arg(objectName()));
}

void Dataset::checkActive() const
{
    if (!isActive())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Dataset::checkWritable() const
{
    if (m_readOnly)
        throw EDBEditError(QStringLiteral("Cannot modify a read-only dataset"));
}

void Dataset::fire(Event event)
{
    // An event without a handler does nothing.
    if (const Handler &handler = m_handlers[size_t(event)])
        handler(*this);
}

void Dataset::setState(State state)
{
    // Emits only on a real change, and only while controls are enabled.
    if (m_state == state)
        return;
    m_state = state;
    if (!controlsDisabled())
        emit stateChanged();
}

int Dataset::execute()
{
    requireConnection();
    // Returns the driver's count of affected rows.
    QSqlQuery query = run(*m_connection, m_sql.render(m_connection->dialect()), true, m_secretParameters);
    return query.numRowsAffected();
}

// ---------------------------------------------------------------- open, close, refresh

void Dataset::open()
{
    // Opening an open dataset does nothing and fires no events.
    if (isActive())
        return;
    requireConnection();
    fire(Event::BeforeOpen);
    internalOpen();
    // State and the After events follow only a successful internalOpen; a throw leaves the dataset
    // inactive.
    setState(State::Browse);
    fire(Event::AfterOpen);
    fire(Event::AfterScroll);
}

QSqlQuery Dataset::runSelect()
{
    // Results described from the catalog are read whole, so the catalog can be asked meanwhile.
    const SqlDialect &dialect = m_connection->dialect();
    return run(*m_connection, m_sql.render(dialect), !dialect.describesResultsFromCatalog(), m_secretParameters);
}

void Dataset::internalOpen()
{
    QSqlQuery query = runSelect();
    // aboutToReset follows a successful query, so a failing statement leaves controls untouched,
    // and from here every path ends in reset.
    if (!controlsDisabled())
        emit aboutToReset();
    try {
        loadResult(query);
    } catch (...) {
        // A failed read drops the partial rows and any fields created from the result.
        clearRows();
        if (!controlsDisabled())
            emit reset();
        throw;
    }
    // An open lands on the first row with bof set, and with eof set too when there are no rows.
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    if (!controlsDisabled())
        emit reset();
}

Dataset::ResultShape Dataset::resultShape(const QSqlQuery &query) const
{
    // The driver's record is kept for comparison only when the describer gives no columns key.
    ResultShape shape{m_sql.lines(), {}, m_connection->dialect().resultDescriber().columnsKey(query), {}};
    if (shape.columns.isEmpty())
        shape.record = query.record();
    // Blanks the line after the first line that is just WHERE, so a search that changes only its
    // condition matches the last shape and is not described again.
    for (qsizetype i = 1; i < shape.lines.size(); ++i) {
        if (shape.lines.at(i - 1).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0) {
            shape.lines[i].clear();
            break;
        }
    }
    // Macro names with their values are compared too, so a changed macro forces a new describe.
    for (const SqlStatement::Macro &macro : m_sql.macros())
        shape.macros << macro.name + u'=' + macro.value;
    return shape;
}

void Dataset::loadResult(QSqlQuery &query)
{
    // Describing the columns asks the engine several things per column: done again only when
    // the statement's columns may differ from the last open's (a search changes the WHERE line).
    ResultShape shape = resultShape(query);
    // Reuses the last description when the shape matches; otherwise it describes anew, and the old
    // targets go with the replaced object.
    if (!m_described || !(m_described->shape == shape)) {
        auto described = std::make_unique<DescribedResult>();
        described->shape = std::move(shape);
        described->columns = describeColumns(query, *m_connection);
        m_described = std::move(described);
    }
    const QList<ColumnInfo> &columns = m_described->columns;
    // Fields are created, and their type, size and origin set, only on a first open; a refresh
    // only maps columns to existing fields.
    const bool creating = !isActive();
    QVector<int> target(columns.size(), -1);
    for (int c = 0; c < columns.size(); ++c) {
        const ColumnInfo &column = columns.at(c);
        // Tries the column's target from the last open first, keeping it only if that field still
        // has the column's name; otherwise searches by name.
        const int guess = m_described->targets.value(c, -1);
        Field *field = guess >= 0 && guess < m_fieldList.size() && m_fieldList.at(guess)->hasName(column.name)
                           ? m_fieldList.at(guess)
                           : findField(column.name);
        // A column may feed only a data field.
        if (field && !field->isData())
            throw EDatabaseError(
                QStringLiteral("Field '%1' is calculated but the result has a column of that name.").arg(column.name));
        if (!field && creating) {
            auto created = std::make_unique<Field>(this, column.name, column.type, FieldKind::Data);
            created->m_size = column.size;
            created->m_index = int(m_fields.size());
            m_fieldList.append(created.get());
            m_fields.push_back(std::move(created));
            field = m_fields.back().get();
        }
        // On a refresh, a column with no matching field is skipped.
        if (!field)
            continue;
        if (creating) {
            if (field->dataType() == DataType::Unknown)
                field->setDataType(column.type);
            if (field->size() == 0)
                field->setSize(column.size);
            field->setOrigin(column.table, column.column);
        }
        target[c] = field->index();
    }
    // Every data field must receive a column, or the load fails naming the first one missing.
    for (Field *field : std::as_const(m_fieldList)) {
        if (field->isData() && !target.contains(field->index()))
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(field->name()));
    }
    m_described->targets = target;

    m_rows.reset(this->fieldCount());
    // Filters and calculations need each row made current as it is read; without them, rows are
    // read with no per-row calls.
    const bool perRowWork =
        m_recordFilter || m_filterExpression || m_handlers[size_t(Event::CalcFields)] || m_lookupHandler;
    // Each value is taken from the result once and moved into its row.
    struct Read
    {
        int column;
        int index;
        const Field *field;
        std::optional<QVariant> null; // what a NULL of the column reads as, once one is met
    };
    QVarLengthArray<Read, 64> reads;
    // Only mapped columns are read, in result order.
    for (int c = 0; c < target.size(); ++c) {
        if (target[c] >= 0)
            reads.append(Read{c, target[c], m_fieldList.at(target[c]), std::nullopt});
    }
    ResultRows rows(query);
    while (rows.next()) {
        QVariant *values = m_rows.append(m_nextRowId++);
        for (Read &read : reads) {
            const ResultRows::Cell cell = rows.cell(read.column);
            // Non-null values go through readResultValue's byte path; a column's NULL is converted
            // once and the result copied to its later NULLs.
            if (!cell.null)
                readResultValue(values[read.index], rows, read.column, cell.text, *read.field);
            else if (read.null)
                values[read.index] = *read.null;
            else
                values[read.index] = *(read.null = readValue(rows.value(read.column), *read.field));
        }
        // The row is made current so handlers read it through the usual accessors; a rejected row
        // is removed together with its texts.
        if (perRowWork) {
            m_current = m_rows.size() - 1;
            calculateFields();
            if (!acceptsRow())
                m_rows.removeLast();
        }
    }
    // An engine error met while stepping through rows is raised only after the loop ends.
    if (const QString error = rows.error(); !error.isEmpty())
        throw EDatabaseError::fromEngine(error);
    // Each load gets a new generation, so bookmarks taken earlier fall back to their key.
    ++m_generation;
}

void Dataset::readResultValue(QVariant &cell, const ResultRows &rows, int column, QByteArrayView text,
                              const Field &field)
{
    // Texts as the engine's bytes, trimmed as readValue trims them (a blank is one byte in UTF-8);
    // empty ones, as rare as they are cheap, through readValue.
    switch (text.isEmpty() ? DataType::Unknown : field.dataType()) {
    case DataType::String:
        // Trailing blanks are cut on bytes, each being one UTF-8 byte; text that is all blanks
        // falls through to readValue.
        while (!text.isEmpty() && text.back() == ' ')
            text.chop(1);
        if (text.isEmpty())
            break;
        m_rows.keepText(cell, text);
        return;
    case DataType::Memo:
        // Memo text is kept whole, without trimming.
        m_rows.keepText(cell, text);
        return;
    case DataType::DateTime:
        // Only the exact canonical form is kept as parts; any other text is parsed through
        // readValue.
        if (const auto parts = DataValues::canonicalDateTimeParts(text)) {
            holdPlainValue(cell, *parts);
            return;
        }
        break;
    default:
        break;
    }
    cell = readValue(rows.value(column), field);
}

void Dataset::loadNoRows()
{
    // Empties the rows and keeps the fields; the generation still advances.
    m_rows.reset(fieldCount());
    ++m_generation;
}

void Dataset::clearRows()
{
    m_rows.reset(0);
    m_current = -1;
    m_bof = m_eof = true;
    m_oldValues.clear();
    m_modified.clear();
    m_insertedAt = -1;
    // Fields created from the result go with it; declared ones stay.
    std::vector<std::unique_ptr<Field>> kept;
    m_fieldList.clear();
    for (auto &field : m_fields) {
        if (field->isDeclared()) {
            field->m_index = int(kept.size());
            m_fieldList.append(field.get());
            kept.push_back(std::move(field));
        }
    }
    m_fields = std::move(kept);
}

void Dataset::close()
{
    if (!isActive())
        return;
    fire(Event::BeforeClose);
    internalClose();
    setState(State::Inactive);
    fire(Event::AfterClose);
}

void Dataset::internalClose()
{
    if (!controlsDisabled())
        emit aboutToReset();
    clearRows();
    // The details follow the master's link values, now nulls, only when those changed.
    const QScopedValueRollback keepingDetails(m_resetRenewsDetails, false);
    if (!controlsDisabled())
        emit reset();
}

void Dataset::refresh()
{
    checkActive();
    // Posts or cancels any open edit before the rows are replaced.
    checkBrowseMode();
    fire(Event::BeforeRefresh);
    internalRefresh();
    fire(Event::AfterRefresh);
}

void Dataset::refresh(const QString &keyFieldNames)
{
    // The position fields hold for this refresh only and are cleared on both success and failure.
    m_positionFields = keyFieldNames.split(u';', Qt::SkipEmptyParts);
    try {
        refresh();
    } catch (...) {
        m_positionFields.clear();
        throw;
    }
    m_positionFields.clear();
}

QList<Field *> Dataset::positionFieldList() const
{
    // Without position fields, the key fields are used.
    if (m_positionFields.isEmpty())
        return keyFieldList();
    QList<Field *> fields;
    for (const QString &name : m_positionFields)
        fields << &fieldByName(name.trimmed());
    return fields;
}

void Dataset::internalRefresh()
{
    const QList<Field *> positionFields = positionFieldList();
    QVariantList key;
    for (const Field *field : positionFields) {
        // The key is taken only when there is a current row; otherwise it stays empty.
        if (m_current >= 0)
            key << currentValue(field->index());
    }
    const int recNo = m_current;
    // The fields are known since the open: a statement that can select no row is not run.
    std::optional<QSqlQuery> query;
    // When selectsNoRows holds, no statement runs and the rows are simply emptied.
    if (!selectsNoRows())
        query = runSelect();
    if (!controlsDisabled())
        emit aboutToReset();
    try {
        if (query)
            loadResult(*query);
        else
            loadNoRows();
    } catch (...) {
        // A failed refresh keeps the fields but leaves no rows and no current row.
        m_rows.reset(fieldCount());
        m_current = -1;
        m_bof = m_eof = true;
        if (!controlsDisabled())
            emit reset();
        throw;
    }
    // The old row is found again by its key, or else the same index is clamped to the new count:
    // row 7 with the key gone and 5 rows left gives row 4.
    int row = key.isEmpty() ? -1 : findRowByValues(positionFields, key);
    if (row < 0)
        row = qMin(recNo, recordCount() - 1);
    // qMax turns a previous index of -1 into row 0 when the dataset was empty before.
    m_current = m_rows.empty() ? -1 : qMax(row, 0);
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
    if (!controlsDisabled())
        emit reset();
}

// ---------------------------------------------------------------- navigation

void Dataset::scrollTo(int row)
{
    // Scrolling to the same row emits nothing.
    if (row == m_current)
        return;
    m_current = row;
    notifyScrolled();
}

void Dataset::notifyScrolled()
{
    if (!controlsDisabled())
        emit scrolled();
}

void Dataset::first()
{
    checkActive();
    checkBrowseMode();
    fire(Event::BeforeScroll);
    scrollTo(m_rows.empty() ? -1 : 0);
    // bof is set even when the dataset was already on row 0.
    m_bof = true;
    m_eof = m_rows.empty();
    fire(Event::AfterScroll);
}

void Dataset::last()
{
    checkActive();
    checkBrowseMode();
    fire(Event::BeforeScroll);
    // An empty dataset gives -1, meaning no current row.
    scrollTo(recordCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
    fire(Event::AfterScroll);
}

void Dataset::next()
{
    moveBy(1);
}

void Dataset::prior()
{
    moveBy(-1);
}

int Dataset::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    fire(Event::BeforeScroll);
    int moved = 0;
    // Moving past an end already reached changes nothing, though Before/AfterScroll still fire.
    if (!m_rows.empty() && ((distance > 0 && !m_eof) || (distance < 0 && !m_bof))) {
        const qint64 wanted = qint64(m_current) + distance;
        // wanted is 64-bit so a large distance cannot overflow before clamping: at row 3 of 5,
        // moveBy(10) goes to row 4, sets eof and returns 1.
        const int target = int(qBound<qint64>(0, wanted, qint64(recordCount()) - 1));
        moved = target - m_current;
        m_bof = wanted < 0;
        m_eof = wanted >= recordCount();
        scrollTo(target);
    }
    fire(Event::AfterScroll);
    return moved;
}

void Dataset::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (m_rows.empty())
        return;
    fire(Event::BeforeScroll);
    // recNo is 1-based, so setRecNo(1) goes to row 0; out-of-range values are clamped.
    scrollTo(qBound(0, recNo - 1, recordCount() - 1));
    m_bof = m_eof = false;
    fire(Event::AfterScroll);
}

// ---------------------------------------------------------------- editing

void Dataset::checkBrowseMode()
{
    checkActive();
    if (isEditing()) {
        // Controls are first asked for pending values; a modified row then posts, while an
        // untouched one cancels, so an unchanged insert disappears.
        updateRecord();
        if (isModified())
            post();
        else
            cancel();
    }
    checkDetailsBrowseMode();
}

void Dataset::checkDetailsBrowseMode()
{
    // Iterates a copy, so changes made to m_details while details post do not disturb the loop.
    const QList<QPointer<Dataset>> details = m_details;
    for (const QPointer<Dataset> &detail : details) {
        if (detail && detail->isActive())
            detail->checkBrowseMode();
    }
}

void Dataset::addDetail(Dataset *detail)
{
    if (detail && !m_details.contains(detail))
        m_details.append(detail);
}

void Dataset::removeDetail(Dataset *detail)
{
    m_details.removeAll(detail);
    // Also drops entries whose detail was destroyed, which the QPointer turns into null.
    m_details.removeAll(nullptr);
}

// A number or a date is written when its control is left; a post from a shortcut or a tool
// button leaves nothing, so the controls are asked for what they still hold.
void Dataset::updateRecord()
{
    if (controlsDisabled())
        return;
    QString refusal;
    emit updatingRecord(&refusal);
    // Any receiver may fill refusal; a non-empty one stops the post or move with EDBEditError.
    if (!refusal.isEmpty())
        throw EDBEditError(refusal);
}

void Dataset::edit()
{
    checkActive();
    if (isEditing())
        return;
    // Editing an empty dataset starts an insert instead.
    if (m_rows.empty()) {
        insert();
        return;
    }
    checkWritable();
    fire(Event::BeforeEdit);
    internalEdit();
    setState(State::Edit);
    fire(Event::AfterEdit);
}

void Dataset::internalEdit()
{
    // Optionally rereads the row first, so the old values are the database's.
    if (m_refreshBeforeEdit)
        refreshRecord();
    // Deferred values are resolved first, so the old-value copy compares equal to values set
    // later.
    convertStoredValues(m_current);
    m_oldValues = m_rows.copy(m_current);
    m_modified.fill(false, fieldCount());
}

void Dataset::insert()
{
    startInsert(false);
}

// A new row before the current one, or at the end.
void Dataset::startInsert(bool append)
{
    checkActive();
    checkBrowseMode();
    checkWritable();
    fire(Event::BeforeInsert);
    fire(Event::BeforeScroll);
    internalInsert(append);
    setState(State::Insert);
    try {
        fire(Event::NewRecord);
    } catch (...) {
        // A failing NewRecord handler removes the new row and returns to browse before rethrowing.
        internalCancel();
        setState(State::Browse);
        throw;
    }
    // Values set by NewRecord handlers do not count as modified, so an untouched insert is
    // cancelled by checkBrowseMode.
    m_modified.fill(false, fieldCount());
    fire(Event::AfterInsert);
    fire(Event::AfterScroll);
}

void Dataset::append()
{
    startInsert(true);
}

void Dataset::internalInsert(bool append)
{
    // Inserts go before the current row; append, or the lack of a current row, puts the new row at
    // the end.
    const int at = append || m_current < 0 ? recordCount() : m_current;
    if (!controlsDisabled())
        emit rowAboutToBeInserted(at);
    // clearRows leaves a width of 0, so an empty row store is reset to the current field count.
    if (m_rows.empty())
        m_rows.reset(fieldCount()); // the fields may have come after the rows were let go
    m_rows.insert(at, m_nextRowId++);
    m_insertedAt = at;
    // A new row's old values are all null.
    m_oldValues = m_rows.copy(at);
    m_modified.fill(false, fieldCount());
    m_current = at;
    m_bof = m_eof = false;
    calculateFields();
    if (!controlsDisabled()) {
        emit rowInserted(at);
        emit scrolled();
    }
}

void Dataset::post()
{
    checkActive();
    if (!isEditing())
        return;
    updateRecord();
    const auto write = [this] {
        fire(Event::BeforePost);
        for (Field *field : std::as_const(m_fieldList)) {
            if (field->isData() && field->isRequired() && field->isNull())
                throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->displayLabel()));
        }
        internalPost();
    };
    // When a post scope is set, it wraps the BeforePost event, the required-field checks and the
    // write.
    if (m_postScope)
        m_postScope(write);
    else
        write();
    // The state returns to Browse only after the write succeeds; a throw leaves the row in edit.
    setState(State::Browse);
    fire(Event::AfterPost);
}

void Dataset::internalPost()
{
    requireConnection();
    // An insert does not require an affected row, while an update does.
    if (m_state == State::Insert)
        runModification(
            m_insertSql, [this] { return insertStatement(); }, false);
    else
        runModification(
            m_updateSql, [this] { return updateStatement(); }, true);
    m_insertedAt = -1;
    m_modified.fill(false, fieldCount());
    m_oldValues.clear();
    if (!controlsDisabled())
        emit rowChanged(m_current);
}

void Dataset::cancel()
{
    checkActive();
    if (!isEditing())
        return;
    fire(Event::BeforeCancel);
    internalCancel();
    setState(State::Browse);
    fire(Event::AfterCancel);
}

void Dataset::internalCancel()
{
    // An inserted row is removed, while an edited row gets its old values written back.
    if (m_state == State::Insert && m_insertedAt >= 0) {
        const int at = m_insertedAt;
        if (!controlsDisabled())
            emit rowAboutToBeRemoved(at);
        m_rows.erase(at);
        m_insertedAt = -1;
        // The row that followed the removed one becomes current, or else the new last row.
        m_current = m_rows.empty() ? -1 : qMin(at, recordCount() - 1);
        m_bof = m_current <= 0;
        m_eof = m_rows.empty();
        if (!controlsDisabled()) {
            emit rowRemoved(at);
            emit scrolled();
        }
    } else if (m_current >= 0 && !m_oldValues.isEmpty()) {
        m_rows.assign(m_current, m_oldValues);
        if (!controlsDisabled())
            emit rowChanged(m_current);
    }
    m_oldValues.clear();
    m_modified.fill(false, fieldCount());
}

void Dataset::deleteRecord()
{
    checkActive();
    // Deleting during an insert just cancels the new row.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkWritable();
    // Details leave edit first.
    checkDetailsBrowseMode();
    fire(Event::BeforeDelete);
    fire(Event::BeforeScroll);
    internalDelete();
    setState(State::Browse);
    fire(Event::AfterDelete);
    fire(Event::AfterScroll);
}

void Dataset::internalDelete()
{
    requireConnection();
    // The database row is deleted first, and the row in memory is removed only after that
    // succeeds.
    runModification(
        m_deleteSql, [this] { return deleteStatement(); }, true);
    const int at = m_current;
    if (!controlsDisabled())
        emit rowAboutToBeRemoved(at);
    m_rows.erase(at);
    m_oldValues.clear();
    m_modified.fill(false, fieldCount());
    m_current = m_rows.empty() ? -1 : qMin(at, recordCount() - 1);
    // eof is set when the deleted row was last: deleting row 4 of 5 leaves 4 rows, with row 3
    // current and eof set.
    m_eof = m_rows.empty() || at >= recordCount();
    m_bof = m_rows.empty();
    if (!controlsDisabled()) {
        emit rowRemoved(at);
        emit scrolled();
    }
}

void Dataset::refreshRecord()
{
    checkActive();
    requireConnection();
    // An inserted row has no stored key to find it by, so it is skipped.
    if (m_current < 0 || m_state == State::Insert)
        return;
    const QList<Field *> keys = keyFieldList();
    const QVariantList key = currentKey();
    if (keys.isEmpty() || key.isEmpty())
        return;
    // Wraps the statement as a subquery aliased tmx_row and filters it by key, so the row comes
    // back with the same columns as the full result; the limit is left out so the row is found
    // even beyond it.
    SqlStatement::Rendered statement = m_sql.renderWithoutLimit();
    const SqlDialect &dialect = m_connection->dialect();
    QStringList conditions;
    for (int i = 0; i < keys.size(); ++i) {
        const QString column = QStringLiteral("tmx_row.") + dialect.quoteIdentifier(keys.at(i)->name());
        // A NULL key needs IS NULL, because = never matches NULL in SQL.
        if (key.at(i).isNull()) {
            conditions << column + QStringLiteral(" IS NULL");
        } else {
            conditions << column + QStringLiteral(" = ?");
            statement.values << DataValues::toSql(key.at(i), keys.at(i)->dataType());
        }
    }
    statement.sql = QStringLiteral("SELECT * FROM (%1) tmx_row WHERE %2")
                        .arg(statement.sql, conditions.join(QStringLiteral(" AND ")));
    QSqlQuery query = run(*m_connection, statement);
    if (!query.next())
        throw EDatabaseError(QString::fromLatin1(kRecordGone));
    const QSqlRecord record = query.record();
    QVariant *values = m_rows.values(m_current);
    // Columns are matched to fields by name; fields that are not data fields are recalculated
    // afterwards.
    for (int c = 0; c < record.count(); ++c) {
        const Field *field = findField(record.fieldName(c));
        if (field && field->isData())
            values[field->index()] = readValue(query.value(c), *field);
    }
    calculateFields();
    if (!controlsDisabled())
        emit rowChanged(m_current);
}

// ---------------------------------------------------------------- generated statements

const QStringList &Dataset::primaryKey() const
{
    // Read once and cached until setConnection or setSql clears the flag.
    if (!m_primaryKeyRead && m_connection) {
        m_primaryKey.clear();
        const QString table = m_connection->prepareForStatement(updatingTable());
        const QSqlIndex index = m_connection->database().primaryIndex(table);
        for (int i = 0; i < index.count(); ++i)
            m_primaryKey << index.fieldName(i);
        m_primaryKeyRead = true;
    }
    return m_primaryKey;
}

bool Dataset::writesTo(const Field &field) const
{
    // A field is written back only when it came from the updating table, compared by base name and
    // ignoring case.
    return field.isData() && !field.originTable().isEmpty()
           && field.originTable().compare(baseName(updatingTable()), Qt::CaseInsensitive) == 0;
}

QString Dataset::writeColumn(const Field &field) const
{
    // Uses the origin column when known, else the field name.
    return field.originColumn().isEmpty() ? field.name() : field.originColumn();
}

QStringList Dataset::keyFields() const
{
    QStringList names;
    for (const Field *field : keyFieldList())
        names << field->name();
    return names;
}

QList<Field *> Dataset::keyFieldList() const
{
    QList<Field *> keys;
    // Explicit key fields come first, then a written field on a column named UniqueKey, and last
    // the table's primary key.
    if (!m_keyFields.isEmpty()) {
        for (const QString &name : m_keyFields)
            keys << &fieldByName(name);
        return keys;
    }
    for (Field *field : m_fieldList) {
        if (writesTo(*field) && writeColumn(*field).compare(QLatin1String("UniqueKey"), Qt::CaseInsensitive) == 0)
            return {field};
    }
    for (const QString &column : primaryKey()) {
        for (Field *field : m_fieldList) {
            if (writesTo(*field) && writeColumn(*field).compare(column, Qt::CaseInsensitive) == 0) {
                keys << field;
                break;
            }
        }
    }
    // A primary key only partly present among the fields gives no key at all.
    return keys.size() == primaryKey().size() ? keys : QList<Field *>();
}

QVariantList Dataset::currentKey() const
{
    if (m_current < 0)
        return {};
    const QList<Field *> keys = keyFieldList();
    QVariantList values;
    for (const Field *field : keys)
        values << (m_state == State::Edit ? m_oldValues.value(field->index()) : currentValue(field->index()));
    return values;
}

QString Dataset::quotedTable() const
{
    const QString table = updatingTable();
    const qsizetype dot = table.lastIndexOf(u'.');
    const QString quoted = m_connection->dialect().quoteIdentifier(baseName(table));
    // Only the last part is quoted; a schema prefix is kept as written.
    return dot < 0 ? quoted : table.left(dot + 1) + quoted;
}

QString Dataset::keyCondition(QVariantList &values) const
{
    const QList<Field *> keys = keyFieldList();
    // Without a key no row can be identified, so updates and deletes are refused.
    if (keys.isEmpty())
        throw EDatabaseError(QStringLiteral("Table '%1' has no key to identify the record by.").arg(updatingTable()));
    QStringList conditions;
    for (const Field *field : keys) {
        const QVariant value =
            m_state == State::Edit ? m_oldValues.value(field->index()) : currentValue(field->index());
        const QString column = m_connection->dialect().quoteIdentifier(writeColumn(*field));
        if (value.isNull()) {
            conditions << column + QStringLiteral(" IS NULL");
        } else {
            conditions << column + QStringLiteral(" = ?");
            // Key values are appended after any SET values, matching the order of the
            // placeholders.
            values << DataValues::toSql(value, field->dataType());
        }
    }
    return conditions.join(QStringLiteral(" AND "));
}

SqlStatement::Rendered Dataset::insertStatement() const
{
    SqlStatement::Rendered statement;
    QStringList columns;
    QStringList marks;
    for (const Field *field : m_fieldList) {
        // Null fields are left out so the table's defaults apply; when none remain, the DEFAULT
        // VALUES form is used.
        if (!writesTo(*field) || field->isNull())
            continue;
        columns << m_connection->dialect().quoteIdentifier(writeColumn(*field));
        marks << QStringLiteral("?");
        statement.values << DataValues::toSql(field->value(), field->dataType());
    }
    if (updatingTable().isEmpty())
        throw EDatabaseError(QStringLiteral("Dataset '%1' has no table to write to.").arg(objectName()));
    statement.sql = columns.isEmpty()
                        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable())
                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quotedTable(), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    return statement;
}

SqlStatement::Rendered Dataset::updateStatement() const
{
    SqlStatement::Rendered statement;
    QStringList assignments;
    for (const Field *field : m_fieldList) {
        // Only written fields flagged as modified are set.
        if (!writesTo(*field) || !m_modified.value(field->index()))
            continue;
        assignments << m_connection->dialect().quoteIdentifier(writeColumn(*field)) + QStringLiteral(" = ?");
        statement.values << DataValues::toSql(field->value(), field->dataType());
    }
    if (assignments.isEmpty())
        return statement; // nothing of the table changed
    const QString where = keyCondition(statement.values);
    statement.sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quotedTable(), assignments.join(QStringLiteral(", ")), where);
    return statement;
}

SqlStatement::Rendered Dataset::deleteStatement() const
{
    SqlStatement::Rendered statement;
    const QString where = keyCondition(statement.values);
    statement.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(quotedTable(), where);
    return statement;
}

QList<Parameter> Dataset::rowParameters() const
{
    QList<Parameter> parameters;
    for (const Field *field : m_fieldList) {
        Parameter current(field->name(), field->dataType());
        current.setValue(field->value());
        // Each field gives two parameters: its name with the current value, and OLD_ plus its name
        // with the old value.
        Parameter old(QStringLiteral("OLD_") + field->name(), field->dataType());
        old.setValue(field->oldValue());
        parameters << current << old;
    }
    return parameters;
}

void Dataset::runModification(const SqlStatement &custom, const std::function<SqlStatement::Rendered()> &generated,
                              bool requireRow)
{
    SqlStatement::Rendered statement;
    if (custom.isEmpty()) {
        statement = generated();
    } else {
        SqlStatement filled = custom;
        const QList<Parameter> row = rowParameters();
        // The custom statement's parameters are filled by name from the row; unmatched ones keep
        // their own values.
        for (Parameter &parameter : filled.parameters()) {
            for (const Parameter &value : row) {
                if (value.hasName(parameter.name())) {
                    parameter.setDataType(value.dataType());
                    parameter.setValue(value.value());
                }
            }
        }
        statement = filled.render(m_connection->dialect());
    }
    if (statement.sql.isEmpty())
        return;
    QSqlQuery query = run(*m_connection, statement);
    // Custom statements are never checked for an affected row.
    if (requireRow && custom.isEmpty() && query.numRowsAffected() == 0)
        throw EDatabaseError(QString::fromLatin1(kRecordGone));
}

// ---------------------------------------------------------------- positioning

int Dataset::findRowByKey(const QVariantList &key) const
{
    return findRowByValues(keyFieldList(), key);
}

int Dataset::findRowByValues(const QList<Field *> &fields, const QVariantList &values) const
{
    // Mismatched lengths or an empty field list never match.
    if (fields.size() != values.size() || fields.isEmpty())
        return -1;
    for (int row = 0; row < recordCount(); ++row) {
        bool equal = true;
        for (int i = 0; i < fields.size() && equal; ++i)
            equal = sameValue(rowValue(row, fields.at(i)->index()), values.at(i));
        if (equal)
            return row;
    }
    return -1;
}

bool Dataset::rowMatches(int row, const QList<Field *> &fields, const QVariantList &values, LocateOptions options) const
{
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < fields.size(); ++i) {
        const Field *field = fields.at(i);
        const QVariant stored = rowValue(row, field->index());
        const QVariant &wanted = values.at(i);
        if (stored.isNull() || wanted.isNull()) {
            if (stored.isNull() != wanted.isNull())
                return false;
            continue;
        }
        // Text comparison applies to text fields and to any wanted string, with the stored value
        // turned into text first, so "42" locates 42 in an Integer field.
        const bool text = field->dataType() == DataType::String || field->dataType() == DataType::Memo
                          || wanted.typeId() == QMetaType::QString;
        if (text) {
            const QString have = DataValues::coerce(stored, DataType::String).toString();
            const QString want = wanted.toString();
            // PartialKey matches a prefix, so "Sm" finds "Smith".
            if (options.testFlag(LocateOption::PartialKey) ? !have.startsWith(want, cs) : have.compare(want, cs) != 0)
                return false;
        } else if (!sameValue(stored, DataValues::coerce(wanted, field->dataType()))) {
            return false;
        }
    }
    return true;
}

bool Dataset::locate(const QString &fieldNames, const QVariant &values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    QList<Field *> fields;
    for (const QString &name : fieldNames.split(u';', Qt::SkipEmptyParts))
        fields << &fieldByName(name.trimmed());
    // A lone value for a single field is wrapped in a list; otherwise values must be a list with
    // one entry per field.
    const QVariantList wanted =
        fields.size() == 1 && values.typeId() != QMetaType::QVariantList ? QVariantList{values} : values.toList();
    if (fields.isEmpty() || wanted.size() != fields.size())
        throw EDatabaseError(QStringLiteral("Locate needs one value for each of the fields '%1'.").arg(fieldNames));
    for (int row = 0; row < recordCount(); ++row) {
        if (!rowMatches(row, fields, wanted, options))
            continue;
        fire(Event::BeforeScroll);
        scrollTo(row);
        m_bof = m_eof = false;
        fire(Event::AfterScroll);
        return true;
    }
    return false;
}

Dataset::Bookmark Dataset::bookmark() const
{
    if (m_current < 0)
        return Bookmark();
    // The row id serves while the same load is held, and the key lets a later load find the row.
    return Bookmark{m_rows.id(m_current), m_generation, currentKey()};
}

bool Dataset::gotoBookmark(const Bookmark &bookmark)
{
    checkActive();
    checkBrowseMode();
    if (!bookmark.isValid())
        return false;
    int row = -1;
    // Within the same generation the row is found by id; after a reload it is found by key, which
    // fails when no key was taken.
    if (bookmark.generation == m_generation) {
        for (int i = 0; i < recordCount() && row < 0; ++i) {
            if (m_rows.id(i) == bookmark.rowId)
                row = i;
        }
    } else if (!bookmark.key.isEmpty()) {
        row = findRowByKey(bookmark.key);
    }
    if (row < 0)
        return false;
    fire(Event::BeforeScroll);
    scrollTo(row);
    m_bof = m_eof = false;
    fire(Event::AfterScroll);
    return true;
}

void Dataset::enableControls()
{
    // Calls nest: only the call that brings the count to zero emits, and extra calls at zero do
    // nothing; controls are then told that everything may have changed.
    if (m_controlsDisabled == 0 || --m_controlsDisabled > 0)
        return;
    emit aboutToReset();
    emit reset();
    emit stateChanged();
    emit scrolled();
}
