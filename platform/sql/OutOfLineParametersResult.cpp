/*
 * Runs PostgreSQL statements through libpq directly beneath a QSqlQuery, sending bound values
 * apart from the SQL text through PQexecParams. prepare rewrites "?" placeholders to $1, $2 and so
 * on once. exec turns the bound QVariants into libpq's parameter arrays, runs the statement and
 * holds the PGresult until the next prepare or exec. data then reads each text-form value into a
 * Qt type chosen by the column's type oid. The free functions create such a query, reach its
 * PGresult, classify its columns, and fetch a single value in binary form. Every path needs Qt's
 * PostgreSQL driver underneath; any other driver gives an error rather than a result.
 */
#include "platform/sql/OutOfLineParametersResult.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <libpq-fe.h>
#include <memory>
#include <vector>

// Registering the incomplete PGresult pointer as an opaque metatype lets handle() wrap it in a
// QVariant.
Q_DECLARE_OPAQUE_POINTER(PGresult *)
Q_DECLARE_METATYPE(PGresult *)

namespace {

// Type oids of PostgreSQL's built-in types (pg_type.dat).
enum PgType : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

// PostgreSQL's type modifiers for variable-length types include a 4-byte header, so varchar(20)
// reports 24.
const int kVarHeaderSize = 4;

// Used for typed nulls, for field types and to classify columns. Every unlisted oid (text,
// varchar, json and others) maps to QString. Numeric is reported as double even though data may
// return text under HighPrecision.
QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case BoolOid:
        return QMetaType::fromType<bool>();
    case Int8Oid:
        return QMetaType::fromType<qlonglong>();
    case Int2Oid:
    case Int4Oid:
        return QMetaType::fromType<int>();
    case OidOid:
        return QMetaType::fromType<uint>();
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QMetaType::fromType<double>();
    case DateOid:
        return QMetaType::fromType<QDate>();
    case TimeOid:
        return QMetaType::fromType<QTime>();
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::fromType<QDateTime>();
    case ByteaOid:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// "2024-01-02 10:00:00[.123][+01[:30]]" as ISO text Qt reads.
QDateTime timestampFromText(QString text)
{
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    // Only a sign after the date part counts as a zone. In "2024-01-02 10:00:00+01" the "+" sits
    // at 19 with three characters to the end, so ":00" is added and the reader gets
    // "2024-01-02T10:00:00+01:00". Without a zone, the last "-" is at 7 and nothing is added.
    const qsizetype sign = qMax(text.lastIndexOf(QLatin1Char('+')), text.lastIndexOf(QLatin1Char('-')));
    if (sign > 10 && text.size() - sign == 3)
        text += QStringLiteral(":00");
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// Digits at text[from, from + count) as a number; -1 where one is no digit.
int digitsAt(const char *text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        // digitsAt("2024", 0, 4) is 2024, and a count of 0 gives 0.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A timestamp without time zone as the server writes it ("2024-01-02 10:00:00", up to six
// decimals), read from its parts into a local date-time: the same value Qt's ISO reader gives
// (milliseconds rounded to the nearest), without its text handling. Any other form (years
// before 1 or after 9999, infinity, a fraction that rounds up to the next second) goes through
// that reader.
QDateTime timestampFromParts(const char *text, int length)
{
    // "2024-01-02 10:00:00.5" has length 21, so there is one fraction digit; padding it to six
    // digits gives 500000 µs, which is 500 ms.
    const int fractionDigits = length > 19 ? length - 20 : 0;
    if ((length == 19 || (length > 20 && text[19] == '.' && fractionDigits <= 6)) && text[4] == '-' && text[7] == '-'
        && text[10] == ' ' && text[13] == ':' && text[16] == ':') {
        int microseconds = digitsAt(text, 20, fractionDigits);
        for (int i = fractionDigits; i < 6; ++i)
            microseconds *= 10;
        // Rounds to the nearest millisecond: ".1235" gives 123500 µs, which is 124 ms. ".9996"
        // gives 1000 ms, which fails the check below and goes to the text reader.
        const int milliseconds = (microseconds + 500) / 1000;
        const int year = digitsAt(text, 0, 4);
        const QDate date(year, digitsAt(text, 5, 2), digitsAt(text, 8, 2));
        const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2), milliseconds);
        // A non-digit makes a part -1, and QDate and QTime then report themselves invalid; year
        // 0000 is also turned away here.
        if (year > 0 && microseconds >= 0 && milliseconds < 1000 && date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    return timestampFromText(QString::fromLatin1(text, length));
}

QByteArray byteaFromText(const char *text)
{
    size_t length = 0;
    // Decodes the server's text form of bytea; if decoding fails, the result is an empty array.
    unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
    if (!bytes)
        return {};
    QByteArray result(reinterpret_cast<const char *>(bytes), qsizetype(length));
    PQfreemem(bytes);
    return result;
}

// A bound value as libpq's text form (bytea in binary form); null stays null.
struct ParameterValue
{
    QByteArray bytes;
    bool isNull = false;
    bool binary = false;
};

// true becomes "1"; a QDateTime becomes "2024-01-02 10:00:00.000" with no zone; byte arrays are
// sent raw in binary form, so they need no escaping. Any other type goes out as its string in
// UTF-8.
ParameterValue parameterValue(const QVariant &value)
{
    ParameterValue result;
    if (value.isNull()) {
        result.isNull = true;
        return result;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        result.bytes = value.toBool() ? "1" : "0";
        break;
    case QMetaType::QByteArray:
        result.bytes = value.toByteArray();
        result.binary = true;
        break;
    case QMetaType::QDateTime:
        result.bytes = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        break;
    case QMetaType::QDate:
        result.bytes = value.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::QTime:
        result.bytes = value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        break;
    default:
        result.bytes = value.toString().toUtf8();
    }
    return result;
}

// The libpq connection under Qt's PostgreSQL driver; null for another driver.
PGconn *pgConnectionOf(const QSqlDriver *driver)
{
    // The driver's handle names the connection type under either spelling. Any other driver, or no
    // handle at all, gives null.
    const QVariant handle = driver->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// Bound values as PQexecParams takes them: texts (or bytes), lengths and formats side by side.
struct ParameterArrays
{
    explicit ParameterArrays(const QList<QVariant> &bound)
    {
        values.reserve(size_t(bound.size()));
        // All values are converted before any pointer is taken. texts then points into these
        // buffers, so the arrays must outlive the PQexecParams call that reads them.
        for (const QVariant &value : bound)
            values.push_back(parameterValue(value));
        for (const ParameterValue &value : values) {
            // A null pointer is how libpq receives SQL NULL.
            texts.push_back(value.isNull ? nullptr : value.bytes.constData());
            lengths.push_back(int(value.bytes.size()));
            // Format 1 marks the binary bytea value; its length counts here because its bytes may
            // include zeros.
            formats.push_back(value.binary ? 1 : 0);
        }
    }
    int count() const { return int(values.size()); }

    std::vector<ParameterValue> values;
    std::vector<const char *> texts;
    std::vector<int> lengths;
    std::vector<int> formats;
};

struct PgResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};

class OutOfLineParametersResult : public QSqlResult
{
public:
    explicit OutOfLineParametersResult(const QSqlDriver *driver)
        : QSqlResult(driver)
    {
    }

    // Wraps the current PGresult, or a null pointer when no statement has succeeded since the last
    // prepare.
    QVariant handle() const override { return QVariant::fromValue(m_result.get()); }
    const PGresult *result() const { return m_result.get(); }

protected:
    bool prepare(const QString &query) override
    {
        m_result.reset();
        // The placeholders are converted once here; each exec reuses this text with whatever
        // values are bound at that time.
        m_statement = numberedPostgresPlaceholders(query).toUtf8();
        setQuery(query);
        return true;
    }

    // The SQL runs with no values bound.
    bool reset(const QString &query) override { return prepare(query) && exec(); }

    bool exec() override
    {
        m_result.reset();
        // Cleared before running, so a failed exec leaves the query inactive and before its first
        // row.
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        PGconn *connection = pgConnection();
        if (!connection) {
            setLastError(QSqlError(QStringLiteral("Unable to send query"),
                                   QStringLiteral("The connection is no PostgreSQL connection."),
                                   QSqlError::ConnectionError));
            return false;
        }
        const ParameterArrays parameters(boundValues());
        // Passing no parameter types lets the server infer each one from context. Result format 0
        // asks for text, which data parses.
        m_result.reset(PQexecParams(connection, m_statement.constData(), parameters.count(), nullptr,
                                    parameters.texts.data(), parameters.lengths.data(), parameters.formats.data(), 0));
        // A null result, such as on a lost connection, is treated as a fatal error and reported
        // with the connection's own message.
        const ExecStatusType status = m_result ? PQresultStatus(m_result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const QString text =
                QString::fromUtf8(m_result ? PQresultErrorMessage(m_result.get()) : PQerrorMessage(connection))
                    .trimmed();
            // The SQLSTATE tells a lock wait that timed out (busy) from other failures.
            const QString sqlState =
                m_result ? QString::fromLatin1(PQresultErrorField(m_result.get(), PG_DIAG_SQLSTATE)) : QString();
            setLastError(
                QSqlError(QStringLiteral("Unable to execute statement"), text, QSqlError::StatementError, sqlState));
            // The failed result is dropped, so size() reports -1 and record() comes back empty.
            m_result.reset();
            return false;
        }
        // PGRES_TUPLES_OK marks a statement that returns rows; COMMAND_OK marks one that does not,
        // such as an UPDATE without RETURNING.
        setSelect(status == PGRES_TUPLES_OK);
        setActive(true);
        return true;
    }

    QVariant data(int column) override
    {
        if (!m_result || isNull(column))
            return QVariant(metaTypeOf(PQftype(m_result.get(), column)));
        const char *text = PQgetvalue(m_result.get(), at(), column);
        const int length = PQgetlength(m_result.get(), at(), column);
        switch (PQftype(m_result.get(), column)) {
        case BoolOid:
            // The server writes booleans in text form as "t" or "f".
            return text[0] == 't';
        case Int8Oid:
            return QByteArrayView(text, length).toLongLong();
        case Int2Oid:
        case Int4Oid:
            return QByteArrayView(text, length).toInt();
        case OidOid:
            return QByteArrayView(text, length).toUInt();
        case NumericOid:
            // HighPrecision keeps numeric as its exact text, so no digits beyond double's range
            // are lost.
            if (numericalPrecisionPolicy() == QSql::HighPrecision)
                return QString::fromLatin1(text, length);
            return QByteArrayView(text, length).toDouble();
        case Float4Oid:
        case Float8Oid:
            return QByteArrayView(text, length).toDouble();
        case DateOid:
            // Reads up to the terminating zero that libpq places after each value.
            return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
        case TimeOid:
            return QTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
        case TimestampOid:
            // Timestamps without a zone take the fast part reader; those with a zone go through
            // the text reader, which keeps the offset.
            return timestampFromParts(text, length);
        case TimestampTzOid:
            return timestampFromText(QString::fromLatin1(text, length));
        case ByteaOid:
            return byteaFromText(text);
        default:
            return QString::fromUtf8(text, length);
        }
    }

    bool isNull(int column) override { return !m_result || PQgetisnull(m_result.get(), at(), column) != 0; }

    bool fetch(int row) override
    {
        // size() is -1 for a non-select, so every row is refused there. The base class's next and
        // previous row moves go through this method.
        if (!isActive() || !isSelect() || row < 0 || row >= size())
            return false;
        setAt(row);
        return true;
    }

    bool fetchFirst() override { return fetch(0); }
    // On an empty result this asks for row -1 and fails.
    bool fetchLast() override { return fetch(size() - 1); }

    int size() override { return m_result && isSelect() ? PQntuples(m_result.get()) : -1; }

    // PQcmdTuples gives "" for a command that reports no count, and that reads as 0.
    int numRowsAffected() override { return m_result ? QByteArray(PQcmdTuples(m_result.get())).toInt() : -1; }

    QSqlRecord record() const override
    {
        QSqlRecord record;
        if (!m_result || !isSelect())
            return record;
        for (int column = 0; column < PQnfields(m_result.get()); ++column)
            record.append(field(column));
        return record;
    }

private:
    PGconn *pgConnection() const { return pgConnectionOf(driver()); }

    // Name, type, length and precision as Qt's driver reports them.
    QSqlField field(int column) const
    {
        const Oid type = PQftype(m_result.get(), column);
        QSqlField field(QString::fromUtf8(PQfname(m_result.get(), column)), metaTypeOf(type));
        int length = PQfsize(m_result.get(), column);
        int precision = PQfmod(m_result.get(), column);
        if (type == TimestampOid || type == TimestampTzOid) {
            // Precision is set to 3 because data reads timestamps to milliseconds.
            precision = 3;
        } else if (type == NumericOid) {
            if (precision != -1) {
                // numeric(10,2) has the modifier ((10 << 16) | 2) + 4, which gives length 10 and
                // precision 2; with no modifier, -1, both stay as reported.
                length = precision >> 16;
                precision = (precision - kVarHeaderSize) & 0xffff;
            }
        } else if (length == -1 && precision >= kVarHeaderSize) {
            // varchar(20) has size -1 and modifier 24, which gives length 20 and precision -1.
            length = precision - kVarHeaderSize;
            precision = -1;
        }
        field.setLength(length);
        field.setPrecision(precision);
        return field;
    }

    QByteArray m_statement;
    std::unique_ptr<PGresult, PgResultDeleter> m_result;
};

// The offset after a literal or quoted name starting at i (quotes doubled inside; an E'...'
// string also takes backslash escapes).
qsizetype skipQuoted(const QString &sql, qsizetype i, bool backslashEscapes)
{
    const QChar quote = sql.at(i);
    ++i;
    // 'it''s' skips the doubled quote, and E'a\'b' skips the escaped quote; an unclosed literal
    // runs to the end of the text.
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (backslashEscapes && c == QLatin1Char('\\')) {
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

// A dollar quote ("$$" or "$tag$") at i: the offset after its closing quote, or -1.
qsizetype skipDollarQuoted(const QString &sql, qsizetype i)
{
    qsizetype end = i + 1;
    while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
        ++end;
    // A tag beginning with a digit is refused, so "$1" stays a positional parameter; a "$" that
    // has no closing "$" is not a quote either.
    if (end >= sql.size() || sql.at(end) != QLatin1Char('$') || (end > i + 1 && sql.at(i + 1).isDigit()))
        return -1;
    const QString tag = sql.mid(i, end - i + 1);
    const qsizetype close = sql.indexOf(tag, end + 1);
    // An unclosed dollar quote runs to the end of the text.
    return close < 0 ? sql.size() : close + tag.size();
}

bool isWordCharacter(QChar c)
{
    // "$" is included, so a "$" within an identifier such as "a$b" does not open a dollar quote.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

QString numberedPostgresPlaceholders(const QString &sql)
{
    // The early return is safe because only a "?" would ever change the text.
    if (!sql.contains(u'?'))
        return sql; // nothing to number, so no literal or comment to walk past
    QString result;
    result.reserve(sql.size() + 16);
    int number = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // The E must stand alone: E'..' and e'..' take backslash escapes, but the E in a word
            // such as "SOME'..." does not.
            const bool escapeString = c == QLatin1Char('\'') && i > 0
                                      && (sql.at(i - 1) == QLatin1Char('E') || sql.at(i - 1) == QLatin1Char('e'))
                                      && (i < 2 || !isWordCharacter(sql.at(i - 2)));
            end = skipQuoted(sql, i, escapeString);
        } else if (c == QLatin1Char('$') && (i == 0 || !isWordCharacter(sql.at(i - 1)))
                   && skipDollarQuoted(sql, i) > 0) {
            end = skipDollarQuoted(sql, i);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // The newline that ends the comment is copied in the next step.
            end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('?')) {
            // "SELECT ?, '?' -- ?" becomes "SELECT $1, '?' -- ?": only placeholders outside
            // literals, quoted names and comments are numbered.
            result += QLatin1Char('$') + QString::number(++number);
            i = end;
            continue;
        }
        result += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return result;
}

// Sets the error text and returns nothing when the statement fails. It clears the error and
// returns nothing when there is no row or the first value is null, so callers tell the two apart
// by the error. The error pointer must not be null.
std::optional<QByteArray> postgresBinaryValue(const QSqlDatabase &db, const QString &sql, const QVariantList &bound,
                                              QString *error)
{
    PGconn *connection = pgConnectionOf(db.driver());
    if (!connection) {
        *error = QStringLiteral("The connection is no PostgreSQL connection.");
        return std::nullopt;
    }
    const ParameterArrays parameters(bound);
    const QByteArray statement = numberedPostgresPlaceholders(sql).toUtf8();
    const std::unique_ptr<PGresult, PgResultDeleter> result(
        PQexecParams(connection, statement.constData(), parameters.count(), nullptr, parameters.texts.data(),
                     parameters.lengths.data(), parameters.formats.data(), 1));
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        *error = QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection)).trimmed();
        return std::nullopt;
    }
    error->clear();
    if (PQntuples(result.get()) == 0 || PQnfields(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return std::nullopt;
    return QByteArray(PQgetvalue(result.get(), 0, 0), PQgetlength(result.get(), 0, 0));
}

QSqlQuery postgresQueryWithOutOfLineValues(const QSqlDatabase &db)
{
    // QSqlQuery takes ownership of the new result object.
    return QSqlQuery(new OutOfLineParametersResult(db.driver()));
}

const pg_result *outOfLineResultOf(const QSqlQuery &query)
{
    // Gives null for a query that was not built by postgresQueryWithOutOfLineValues.
    const auto *result = dynamic_cast<const OutOfLineParametersResult *>(query.result());
    return result ? result->result() : nullptr;
}

OutOfLineColumn outOfLineColumnOf(const pg_result *result, int column)
{
    const Oid type = PQftype(result, column);
    // Only timestamps without a zone get their own kind; every oid that metaTypeOf maps to QString
    // counts as Text.
    if (type == TimestampOid)
        return OutOfLineColumn::Timestamp;
    return metaTypeOf(type) == QMetaType::fromType<QString>() ? OutOfLineColumn::Text : OutOfLineColumn::Other;
}
