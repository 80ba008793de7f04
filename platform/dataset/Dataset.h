#pragma once

#include "platform/dataset/Field.h"
#include "platform/dataset/SqlStatement.h"

#include <QByteArrayView>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class FilterExpression;
class ResultRows;
class SqlConnection;

// A set of rows read by one SQL statement, with a current row, the states Inactive, Browse,
// Edit and Insert, before/after events, and writing back to one updating table.
//
// Rules of the states: edit() on an empty set inserts; edit() while editing or inserting does
// nothing; scrolling, refresh(), insert() and append() post a modified row first and cancel an
// unmodified one; close() while editing discards the changes. An EAbort raised by a
// before-event stops the operation silently (it propagates; error handlers ignore it).
//
// All rows are read when the dataset opens. Writing uses generated INSERT / UPDATE / DELETE
// statements on the updating table (the first table after FROM unless named), keyed by the
// UniqueKey column when the table's rows have one, else by the table's primary key; only
// changed columns are written. The current row is re-read before an edit.
//
// Subclasses hook the steps (internalEdit, internalPost, ...) to take and drop record locks:
// the public operations fire the events and change the state; the steps do the work.
class Dataset : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    enum class Event {
        BeforeOpen,
        AfterOpen,
        BeforeClose,
        AfterClose,
        BeforeInsert,
        AfterInsert,
        BeforeEdit,
        AfterEdit,
        BeforePost,
        AfterPost,
        BeforeCancel,
        AfterCancel,
        BeforeDelete,
        AfterDelete,
        BeforeScroll,
        AfterScroll,
        BeforeRefresh,
        AfterRefresh,
        NewRecord,
        CalcFields,
    };
    static constexpr int EventCount = int(Event::CalcFields) + 1;
    using Handler = std::function<void(Dataset &)>;
    // Runs around a post's before-post event and write, calling the post it is handed or
    // throwing: what it writes elsewhere before the row (a number drawn from a counter) can share
    // one transaction with the row.
    using PostScope = std::function<void(const std::function<void()> &post)>;
    // Decides whether a row belongs to the set; the row is current while it runs.
    using RecordFilter = std::function<bool(const Dataset &)>;

    enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    // A position that survives posts; after a requery it is found again by the row's key.
    struct Bookmark
    {
        quint64 rowId = 0;
        quint64 generation = 0;
        QVariantList key;
        bool isValid() const { return rowId != 0; }
    };

    explicit Dataset(QObject *parent = nullptr);
    ~Dataset() override;

    SqlConnection *connection() const { return m_connection; }
    void setConnection(SqlConnection *connection);

    // The statement; changing its text or macros takes effect at the next open.
    SqlStatement &sql() { return m_sql; }
    const SqlStatement &sql() const { return m_sql; }
    void setSql(const QString &text);
    Parameter &parameter(const QString &name) { return m_sql.parameter(name); }
    void setMacro(const QString &name, const QString &value) { m_sql.setMacro(name, value); }

    // The table written to: named explicitly, else the first table after FROM.
    QString updatingTable() const;
    void setUpdatingTable(const QString &table) { m_updatingTable = table; }
    // Columns that identify a row when written; empty means UniqueKey, else the primary key.
    void setKeyFields(const QStringList &names) { m_keyFields = names; }
    QStringList keyFields() const;
    // Own statements in place of the generated ones; ":Field" is the current value,
    // ":OLD_Field" the value before the edit.
    void setInsertSql(const QString &text) { m_insertSql.setText(text); }
    void setUpdateSql(const QString &text) { m_updateSql.setText(text); }
    void setDeleteSql(const QString &text) { m_deleteSql.setText(text); }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Re-read the current row before it is edited (on by default).
    bool refreshBeforeEdit() const { return m_refreshBeforeEdit; }
    void setRefreshBeforeEdit(bool refresh) { m_refreshBeforeEdit = refresh; }
    // The parameters carry secrets (passwords): open and execute send them apart from the
    // statement text (SqlConnection::secretValuesQuery), so no other session can read them.
    bool secretParameters() const { return m_secretParameters; }
    void setSecretParameters(bool secret) { m_secretParameters = secret; }
    // Rows the filter rejects are left out when the set is read (takes effect at the next
    // open or refresh).
    void setRecordFilter(RecordFilter filter) { m_recordFilter = std::move(filter); }
    bool isFiltered() const { return bool(m_recordFilter); }
    // The client-side filter text (see FilterExpression) and whether it applies. A change on an
    // open dataset leaves it positioned on the first row: a filter put on rows that had none
    // keeps those it accepts of the rows held, without reading again; any other change reads
    // the rows again. A malformed text raises EDatabaseError naming it.
    const QString &filter() const { return m_filterText; }
    void setFilter(const QString &text);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool filtered);
    // Whether the last reset has the details read their rows again even where the current row's
    // link values stay: after an open or refresh, not after a close, a filter narrowed the rows
    // held or the rows were read in another order.
    bool resetRenewsDetails() const { return m_resetRenewsDetails; }

    // Fields.
    // Declares a field before opening; its properties are kept across close and reopen.
    Field &addField(const QString &name, DataType type, int size = 0, FieldKind kind = FieldKind::Data);
    const QList<Field *> &fields() const { return m_fieldList; }
    int fieldCount() const { return int(m_fieldList.size()); }
    Field &field(int index) const;
    // Case-blind; fieldByName raises EDatabaseError "Field 'X' not found".
    Field &fieldByName(const QString &name) const;
    Field *findField(const QString &name) const;

    // State.
    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Inactive; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Some field was changed in the current edit or insert.
    bool isModified() const;
    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    // Re-executes the statement; stays on the same row by key, else by number.
    void refresh();
    // The same, finding the row again by the named fields: a join that repeats the updating
    // table's key on several rows (a document with its subjects) names the fields that tell
    // its rows apart ("UniqueKey;SubjectKey").
    void refresh(const QString &keyFieldNames);
    // Runs a statement that returns no rows (the dataset stays closed); rows affected.
    int execute();

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // 1-based; 0 when the set is empty.
    int recNo() const { return m_current + 1; }
    void setRecNo(int recNo);
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // Editing.
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Posts a modified row and cancels an unmodified one, then does the same in the details
    // (whose rows belong to the current row). A detail that cannot post stops the caller, so a
    // master never leaves a row whose details still hold unsaved changes.
    void checkBrowseMode();

    // Detail datasets follow this one's current row (see TableDataset::setMasterSource).
    void addDetail(Dataset *detail);
    void removeDetail(Dataset *detail);
    // Re-reads the current row from the server (joined columns too); EDatabaseError when the
    // row is gone.
    void refreshRecord();

    // Positioning.
    // Field names separated by ";"; one value or a list of values. Moves (posting first) and
    // returns true when a row matches.
    bool locate(const QString &fieldNames, const QVariant &values, LocateOptions options = {});
    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &bookmark);

    // While disabled (counted), bound controls and models are not told of changes; enabling
    // the last time tells them to read everything again.
    void disableControls() { ++m_controlsDisabled; }
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // Events: one handler each.
    void setHandler(Event event, Handler handler) { m_handlers[size_t(event)] = std::move(handler); }
    void setPostScope(PostScope scope) { m_postScope = std::move(scope); }
    // Fills the lookup fields of the current row; runs before the calc-fields event wherever
    // that runs (each row read, each change of a field while editing).
    void setLookupHandler(Handler handler) { m_lookupHandler = std::move(handler); }

    // A value of any row (0-based), for models that show rows without scrolling to them.
    QVariant rowValue(int row, int fieldIndex) const;
    // The same as held: a date-time read as canonical text may still be its parts
    // (DataValues::DateTimeParts), which show without the time-zone arithmetic of a local
    // date-time. A text is a QString.
    QVariant heldValue(int row, int fieldIndex) const;
    // Used by Field.
    QVariant currentValue(int fieldIndex) const;
    QVariant oldValue(int fieldIndex) const;
    bool isFieldModified(int fieldIndex) const;
    void setFieldValue(Field &field, const QVariant &value);

    // Runs a statement on a connection (parameters bound positionally); raises EDatabaseError
    // with the server's text. Secret values go apart from the text (secretValuesQuery).
    static QSqlQuery run(SqlConnection &connection, const SqlStatement::Rendered &statement, bool forwardOnly = true,
                         bool secretValues = false);

signals:
    void stateChanged();
    // The current row changed to another one.
    void scrolled();
    // A field of the current row changed while editing.
    void fieldChanged(Field *field);
    // The values of a row were replaced (post, cancel, refreshRecord).
    void rowChanged(int row);
    // A post is about to run: bound controls write what the user typed and they have not
    // written yet. A control that cannot sets *refusal to why; the post then stops.
    void updatingRecord(QString *refusal);
    void aboutToReset();
    void reset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);

protected:
    // Refreshes the rows to put them in another order (see resetRenewsDetails).
    void refreshInAnotherOrder();
    // The steps behind the public operations.
    virtual void internalOpen();
    virtual void internalClose();
    // Re-reads the row (refreshBeforeEdit) and keeps the values before the edit.
    virtual void internalEdit();
    virtual void internalInsert(bool append);
    // Writes the row; on failure the dataset stays in its edit state.
    virtual void internalPost();
    virtual void internalCancel();
    virtual void internalDelete();
    virtual void internalRefresh();

    // Executes the statement whose rows the set shows (open and refresh).
    virtual QSqlQuery runSelect();
    // Whether the statement is known to select no row without running it (a condition that
    // compares a column with NULL); a refresh then empties the set without asking the engine.
    virtual bool selectsNoRows() const { return false; }
    // Reads all rows of an executed query into the set, creating fields from its columns when
    // the dataset opens.
    void loadResult(QSqlQuery &query);
    // Holds no rows, as after reading an empty result with the fields the set has.
    void loadNoRows();
    void fire(Event event);
    void requireConnection() const;
    void checkActive() const;
    void setState(State state);
    // The values identifying the current row (old values while editing), or empty.
    QVariantList currentKey() const;
    QList<Field *> keyFieldList() const;
    // The fields that find the current row again after a refresh (the key unless named).
    QList<Field *> positionFieldList() const;

private:
    void startInsert(bool append);
    void checkDetailsBrowseMode();
    // Lets bound controls write what they still hold before a post (updatingRecord).
    void updateRecord();
    // The rows' values in one allocation, each row's fields side by side, with each row's id
    // (for bookmarks): a value vector per row cost an allocation per row read. Texts read are
    // kept as the engine's UTF-8 bytes, one after another in one store, each value a Text that
    // the dataset makes a QString when the value is asked for (a QString per text read cost an
    // allocation and a conversion per cell).
    class Rows
    {
    public:
        // Where a text's bytes lie in the store: small enough for a QVariant to hold without an
        // allocation.
        struct Text
        {
            qsizetype offset = 0;
            qsizetype size = 0;
        };

        // Empty, with rows of this many values from now on.
        void reset(int width);
        int size() const { return int(m_ids.size()); }
        bool empty() const { return m_ids.empty(); }
        QVariant *values(int row) { return m_values.data() + size_t(row) * size_t(m_width); }
        const QVariant *values(int row) const { return m_values.data() + size_t(row) * size_t(m_width); }
        QVector<QVariant> copy(int row) const;
        void assign(int row, const QVector<QVariant> &values);
        quint64 id(int row) const { return m_ids[size_t(row)]; }
        // A row of nulls added at the end or inserted before a row; its values.
        QVariant *append(quint64 id);
        QVariant *insert(int at, quint64 id);
        // Drops the row appended last, with the texts kept since.
        void removeLast();
        void erase(int at);
        // Keeps the rows marked, in their order.
        void keep(const std::vector<bool> &marked);
        // Makes cell, of the last row appended, stand for a text (not empty); its bytes are kept.
        void keepText(QVariant &cell, QByteArrayView utf8);
        // The text a value of keepText stands for.
        QString text(const QVariant &kept) const;

    private:
        int m_width = 0;
        std::vector<QVariant> m_values;
        std::vector<quint64> m_ids;
        std::vector<char> m_texts;
        size_t m_lastRowTexts = 0;
    };

    void checkWritable() const;
    // What the last open learnt of its result's columns (see loadResult).
    struct ResultShape;
    struct DescribedResult;
    ResultShape resultShape(const QSqlQuery &query) const;
    // Writes into cell a value (not NULL) of the current row of a result as the set holds it (see
    // Rows and storedValue); text is the value's bytes as the engine handed them (ResultRows::cell).
    void readResultValue(QVariant &cell, const ResultRows &rows, int column, QByteArrayView text, const Field &field);
    // A row's value as callers see it: a text kept as read is made a QString, a date-time kept
    // as its parts a local date-time, now (once, in place). Every read of a row's value goes
    // through it, or through heldCell for a date-time still as its parts.
    QVariant storedValue(int row, int fieldIndex) const;
    // The value held, a text kept as read made a QString (once, in place).
    QVariant &heldCell(int row, int fieldIndex) const;
    void convertStoredValues(int row) const;
    // The record filter and the filter text (when filtered) both accept the current row.
    bool acceptsRow() const;
    void applyFilterChange(bool narrowing);
    void keepAcceptedRows();
    void scrollTo(int row);
    void notifyScrolled();
    void clearRows();
    void calculateFields();
    bool writesTo(const Field &field) const;
    QString writeColumn(const Field &field) const;
    QString quotedTable() const;
    QList<Parameter> rowParameters() const;
    void runModification(const SqlStatement &custom, const std::function<SqlStatement::Rendered()> &generated,
                         bool requireRow);
    SqlStatement::Rendered insertStatement() const;
    SqlStatement::Rendered updateStatement() const;
    SqlStatement::Rendered deleteStatement() const;
    QString keyCondition(QVariantList &values) const;
    int findRowByKey(const QVariantList &key) const;
    int findRowByValues(const QList<Field *> &fields, const QVariantList &values) const;
    bool rowMatches(int row, const QList<Field *> &fields, const QVariantList &values, LocateOptions options) const;
    const QStringList &primaryKey() const;

    SqlConnection *m_connection = nullptr;
    SqlStatement m_sql;
    SqlStatement m_insertSql;
    SqlStatement m_updateSql;
    SqlStatement m_deleteSql;
    QString m_updatingTable;
    QStringList m_keyFields;
    QStringList m_positionFields; // named for the refresh running now
    QList<QPointer<Dataset>> m_details;
    mutable QStringList m_primaryKey;
    mutable bool m_primaryKeyRead = false;
    bool m_readOnly = false;
    bool m_refreshBeforeEdit = true;
    bool m_secretParameters = false;
    RecordFilter m_recordFilter;
    QString m_filterText;
    bool m_filtered = false;
    std::shared_ptr<const FilterExpression> m_filterExpression;

    std::unique_ptr<DescribedResult> m_described;
    std::vector<std::unique_ptr<Field>> m_fields;
    QList<Field *> m_fieldList;

    State m_state = State::Inactive;
    // Mutable: reading a text or date-time kept as read makes it in place.
    mutable Rows m_rows;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    QVector<QVariant> m_oldValues;
    QVector<bool> m_modified;
    int m_insertedAt = -1;
    int m_controlsDisabled = 0;
    bool m_calculating = false;
    quint64 m_nextRowId = 1;
    quint64 m_generation = 1;
    bool m_resetRenewsDetails = true;
    std::array<Handler, EventCount> m_handlers;
    PostScope m_postScope;
    Handler m_lookupHandler;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dataset::LocateOptions)
