#pragma once

#include "framework/data/KvRecordLock.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/StoredProcedure.h"
#include "platform/dataset/TableDataset.h"
#include "platform/system/Exceptions.h"

#include <QDateTime>
#include <QFlags>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// A refused record lock: another dataset, of this program or another, edits the row. The
// message names the holder when its details could be read, else it is the first line only.
class EKvDBLockError : public EDatabaseError
{
public:
    EKvDBLockError(const QString &message, const QString &databaseName, const QString &tableName,
                   const QString &uniqueKey, const QString &computerName, const QString &userName,
                   const QString &programName, const QDateTime &timeLocked);

    // The error for a lock that is held by holder (details unknown: std::nullopt).
    static EKvDBLockError refused(const std::optional<RecordLockDetails> &holder);
    // "The requested lock could not be granted." and, with a holder, the seven lines naming it
    // (CR LF between lines; the time in the program's short date format and the long time).
    static QString lockMessage(const std::optional<RecordLockDetails> &holder);

    QString DatabaseName() const { return FDatabaseName; }
    QString TableName() const { return FTableName; }
    QString UniqueKey() const { return FUniqueKey; }
    QString ComputerName() const { return FComputerName; }
    QString UserName() const { return FUserName; }
    QString ProgramName() const { return FProgramName; }
    QDateTime TimeLocked() const { return FTimeLocked; }

private:
    QString FDatabaseName;
    QString FTableName;
    QString FUniqueKey;
    QString FComputerName;
    QString FUserName;
    QString FProgramName;
    QDateTime FTimeLocked;
};

// The options of the framework datasets. The dataset layer always reads VARCHAR values trimmed
// of trailing blanks and always quotes the names in the statements it generates; these are the
// framework's settings, fixed on.
class TKvMSDataSetOptions
{
public:
    bool TrimVarChar() const { return true; }
    bool QuoteNames() const { return true; }
};

// What RefreshOptions can hold: re-read the current row before it is edited.
enum class TRefreshOption { roBeforeEdit = 1 };
Q_DECLARE_FLAGS(TRefreshOptions, TRefreshOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRefreshOptions)

// The record-lock behaviour the three framework datasets add to their bases: the lock of the
// current row is taken before an edit (then the row is re-read) and before a delete, and dropped
// after the post or cancel of an edit, after the delete whatever its outcome, and at close.
// Inserting takes none. A dataset without a "UniqueKey" field or with RecordLocksMake off takes
// no lock. The lock is named after the connection's database, the updating table and the row key.
template<class Base>
class TKvRecordLocking : public Base
{
public:
    explicit TKvRecordLocking(QObject *parent = nullptr);
    ~TKvRecordLocking() override;

    bool RecordLocksMake() const { return FRecordLocksMake; }
    virtual void SetRecordLocksMake(bool value) { FRecordLocksMake = value; }
    // A second name for RecordLocksMake.
    bool RecordLocksCheck() const { return FRecordLocksMake; }
    void SetRecordLocksCheck(bool value) { SetRecordLocksMake(value); }

    TRefreshOptions RefreshOptions() const;
    void SetRefreshOptions(TRefreshOptions options);
    const TKvMSDataSetOptions &Options() const { return FOptions; }
    QString KvVersion() const { return QStringLiteral("2.1"); }

    // The name of the lock this dataset holds ("" when none).
    QString LockTableName() const { return FLockTableName; }
    // Whether the current row is locked: true while this dataset edits or inserts; otherwise it
    // tries an edit (which locks and, cancelled, unlocks): true when that raises any error.
    // False with RecordLocksMake off, closed, or without a current row.
    bool IsLocked();

protected:
    void internalOpen() override;
    void internalEdit() override;
    void internalPost() override;
    void internalCancel() override;
    void internalDelete() override;
    void internalClose() override;

    void LockRecord();
    void UnlockRecord();
    // Runs a step under the current row's lock, on a live connection (RunOnLiveConnection); a
    // failed step drops the lock.
    void RunLocked(const std::function<void()> &step);

private:
    QString FLockTableName;
    bool FRecordLocksMake = true;
    TKvMSDataSetOptions FOptions;
    std::weak_ptr<RecordLocks> m_locks;
};

extern template class TKvRecordLocking<Dataset>;
extern template class TKvRecordLocking<TableDataset>;
extern template class TKvRecordLocking<StoredProcedure>;

// The framework's query.
class TKvCustomMSQuery : public TKvRecordLocking<Dataset>
{
    Q_OBJECT

public:
    explicit TKvCustomMSQuery(QObject *parent = nullptr);
};

// The query of the data modules. Its index settings exist only so that Loaded can refuse a
// stored definition that uses them.
class TKvMSQuery : public TKvCustomMSQuery
{
    Q_OBJECT

public:
    explicit TKvMSQuery(QObject *parent = nullptr);

    QStringList IndexDefs() const { return FIndexDefs; }
    void SetIndexDefs(const QStringList &value) { FIndexDefs = value; }
    QString IndexName() const { return FIndexName; }
    void SetIndexName(const QString &value) { FIndexName = value; }
    QString TableName() const { return FTableName; }
    void SetTableName(const QString &value) { FTableName = value; }
    bool AutoLoadIndexDefs() const { return FAutoLoadIndexDefs; }
    void SetAutoLoadIndexDefs(bool value) { FAutoLoadIndexDefs = value; }

    // Called once the owner's stored definition is read: raises Exception "TKvMSQuery '<name>'
    // must be converted to TKvMSSearchQuery" when it uses index definitions, AutoLoadIndexDefs
    // off, an index name or a table name.
    void Loaded();

private:
    QString FIndexName;
    QStringList FIndexDefs;
    QString FTableName;
    bool FAutoLoadIndexDefs = true;
};

// The framework's table.
class TKvMSTable : public TKvRecordLocking<TableDataset>
{
    Q_OBJECT

public:
    explicit TKvMSTable(QObject *parent = nullptr);
};

// The framework's stored procedure.
class TKvMSStoredProc : public TKvRecordLocking<StoredProcedure>
{
    Q_OBJECT

public:
    explicit TKvMSStoredProc(QObject *parent = nullptr);
};

// Gives the new row its "UniqueKey" (a new row key) when the dataset has that field and the row
// none yet; the data modules' after-insert:
//     query.setHandler(Dataset::Event::AfterInsert, WriteNewUniqueKey);
void WriteNewUniqueKey(Dataset &dataset);
