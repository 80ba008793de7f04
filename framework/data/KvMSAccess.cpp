/*
 * Adds row locking to three dataset kinds through the TKvRecordLocking template. Editing and
 * deleting lock the row's UniqueKey in the connection's RecordLocks registry, and posting an edit,
 * cancelling an edit, closing and destruction release it. Opening, editing, posting and deleting
 * run through RunOnLiveConnection, so a lost server session is replaced and the step runs once
 * more. The held lock is remembered by its name in FLockTableName together with a weak reference
 * to the registry it was taken in. EKvDBLockError builds the refusal message from the details of
 * the lock's holder.
 */
#include "framework/data/KvMSAccess.h"

#include "framework/data/DataSetLink.h"
#include "framework/data/KvUniqueID.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/sql/SqlConnection.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDetailIndent = QStringLiteral("     ");

// The database and the table of the updating table's name: "cfg.x" is table X of CFG, a plain
// name a table of the connection's own database; quotes do not count.
std::pair<QString, QString> lockedTable(const SqlConnection &connection, const QString &updatingTable)
{
    // Examples: "cfg.x" gives ("CFG", "x"); "a.b.c" gives ("A.B", "c"); "Orders" gives the
    // connection's suite database, upper-cased, with "Orders". A name starting with a dot counts
    // as plain. The table's letter case is kept.
    QString table = updatingTable;
    table.remove(QLatin1Char('"'));
    const qsizetype dot = table.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        return {table.left(dot).toUpper(), table.mid(dot + 1)};
    return {connection.suiteDatabase().toUpper(), table};
}

} // namespace

// ---------------------------------------------------------------- EKvDBLockError

EKvDBLockError::EKvDBLockError(const QString &message, const QString &databaseName, const QString &tableName,
                               const QString &uniqueKey, const QString &computerName, const QString &userName,
                               const QString &programName, const QDateTime &timeLocked)
    : EDatabaseError(message)
    , FDatabaseName(databaseName)
    , FTableName(tableName)
    , FUniqueKey(uniqueKey)
    , FComputerName(computerName)
    , FUserName(userName)
    , FProgramName(programName)
    , FTimeLocked(timeLocked)
{
}

QString EKvDBLockError::lockMessage(const std::optional<RecordLockDetails> &holder)
{
    // Without a holder only the first sentence is returned; with one, a blank line and the detail
    // lines follow, each after CRLF.
    QString message = QStringLiteral("The requested lock could not be granted.");
    if (!holder)
        return message;
    const QStringList lines = {
        QString(),
        QStringLiteral("The record is already being edited."),
        kDetailIndent + QStringLiteral("User Name: ") + holder->userName,
        kDetailIndent + QStringLiteral("Computer Name: ") + holder->computerName,
        kDetailIndent + QStringLiteral("Program Name: ") + holder->programName,
        kDetailIndent + QStringLiteral("Time Locked: ")
            + DisplayFormat::formatDateTime(QStringLiteral("ddddd h:nn:ss AM/PM"), holder->timeLocked),
        kDetailIndent + QStringLiteral("Table Name: ") + holder->tableName,
    };
    for (const QString &line : lines)
        message += kCrLf + line;
    return message;
}

EKvDBLockError EKvDBLockError::refused(const std::optional<RecordLockDetails> &holder)
{
    // Without a holder the fields are those of default-constructed details, and the message is the
    // short one.
    const RecordLockDetails details = holder.value_or(RecordLockDetails());
    return EKvDBLockError(lockMessage(holder), details.databaseName, details.tableName, details.uniqueKey,
                          details.computerName, details.userName, details.programName, details.timeLocked);
}

// ---------------------------------------------------------------- the locking steps

template<class Base>
TKvRecordLocking<Base>::TKvRecordLocking(QObject *parent)
    : Base(parent)
{
    // Every instance refreshes before editing; RefreshOptions reports only this flag, as
    // roBeforeEdit.
    this->setRefreshBeforeEdit(true);
}

template<class Base>
TKvRecordLocking<Base>::~TKvRecordLocking()
{
    // A lock still held when the dataset is destroyed is released.
    UnlockRecord();
}

template<class Base>
TRefreshOptions TKvRecordLocking<Base>::RefreshOptions() const
{
    return this->refreshBeforeEdit() ? TRefreshOptions(TRefreshOption::roBeforeEdit) : TRefreshOptions();
}

template<class Base>
void TKvRecordLocking<Base>::SetRefreshOptions(TRefreshOptions options)
{
    this->setRefreshBeforeEdit(options.testFlag(TRefreshOption::roBeforeEdit));
}

template<class Base>
bool TKvRecordLocking<Base>::IsLocked()
{
    // False when locking is off or the dataset is closed or empty. Otherwise it tries an edit: any
    // failure reads as locked, and a successful probe is cancelled at once.
    if (!FRecordLocksMake || !this->isActive() || this->isEmpty())
        return false;
    if (this->isEditing())
        return true;
    try {
        this->edit();
    } catch (...) {
        // Any refusal, a lock or anything else, means the row cannot be edited now.
        return true;
    }
    this->cancel();
    return false;
}

template<class Base>
void TKvRecordLocking<Base>::LockRecord()
{
    if (!FRecordLocksMake)
        return;
    const Field *key = this->findField(QStringLiteral("UniqueKey"));
    SqlConnection *connection = this->connection();
    // With no key field or no connection there is nothing to lock, and a lock held for an earlier
    // row is released.
    if (!key || !connection) {
        UnlockRecord();
        return;
    }
    const auto [database, table] = lockedTable(*connection, this->updatingTable());
    const std::shared_ptr<RecordLocks> locks = RecordLocks::of(*connection);
    const QString name = recordLockName(database, table, key->asString());
    // A lock on a different row is released first; the same name is locked again without an
    // unlock.
    if (!FLockTableName.isEmpty() && FLockTableName != name)
        UnlockRecord();
    try {
        locks->lock(this, database, table, key->asString());
    } catch (...) {
        // On refusal the name is forgotten and the error passes on.
        FLockTableName.clear();
        throw;
    }
    // Set only after lock succeeded, so UnlockRecord releases only locks that were granted.
    FLockTableName = name;
    m_locks = locks;
}

template<class Base>
void TKvRecordLocking<Base>::UnlockRecord()
{
    // Released also when RecordLocksMake was turned off meanwhile: a held lock is never lost.
    if (FLockTableName.isEmpty())
        return;
    // When the registry no longer exists the name is simply forgotten.
    if (const std::shared_ptr<RecordLocks> locks = m_locks.lock())
        locks->unlock(this, FLockTableName);
    FLockTableName.clear();
    m_locks.reset();
}

template<class Base>
void TKvRecordLocking<Base>::internalOpen()
{
    RunOnLiveConnection(*this, [this] { Base::internalOpen(); });
}

template<class Base>
void TKvRecordLocking<Base>::RunLocked(const std::function<void()> &step)
{
    // The lock is taken inside the step, so a run on a new connection locks again in that
    // connection's registry. A failing step releases the lock before RunOnLiveConnection sees the
    // error.
    RunOnLiveConnection(*this, [this, &step] {
        LockRecord();
        try {
            step();
        } catch (...) {
            UnlockRecord();
            throw;
        }
    });
}

template<class Base>
void TKvRecordLocking<Base>::internalEdit()
{
    RunLocked([this] { Base::internalEdit(); });
}

template<class Base>
void TKvRecordLocking<Base>::internalPost()
{
    // The state is read before posting, since a post leaves edit state. Only a posted edit
    // releases the lock; a posted insert releases nothing.
    const bool editing = this->state() == Dataset::State::Edit;
    // A lost connection cancels the edit (its lock went with the session): never run twice.
    RunOnLiveConnection(*this, [this] { Base::internalPost(); });
    if (editing)
        UnlockRecord();
}

template<class Base>
void TKvRecordLocking<Base>::internalCancel()
{
    const bool editing = this->state() == Dataset::State::Edit;
    // As with posting, only a cancelled edit releases the lock.
    Base::internalCancel();
    if (editing)
        UnlockRecord();
}

template<class Base>
void TKvRecordLocking<Base>::internalDelete()
{
    // While this dataset edits the row it already holds the lock, and keeps it.
    RunLocked([this] { Base::internalDelete(); });
    // Reached only after a successful delete; a failed delete was already unlocked by RunLocked.
    UnlockRecord();
}

template<class Base>
void TKvRecordLocking<Base>::internalClose()
{
    // The dataset is closed before its lock is released.
    Base::internalClose();
    UnlockRecord();
}

// The member definitions live in this file, so only these three bases get the locking.
template class TKvRecordLocking<Dataset>;
template class TKvRecordLocking<TableDataset>;
template class TKvRecordLocking<StoredProcedure>;

// ---------------------------------------------------------------- the classes

TKvCustomMSQuery::TKvCustomMSQuery(QObject *parent)
    : TKvRecordLocking<Dataset>(parent)
{
}

TKvMSQuery::TKvMSQuery(QObject *parent)
    : TKvCustomMSQuery(parent)
{
}

void TKvMSQuery::Loaded()
{
    // Index definitions, an index name, a table name or auto-loading of index definitions turned
    // off make the load fail.
    if (!FIndexDefs.isEmpty() || !FAutoLoadIndexDefs || !FIndexName.isEmpty() || !FTableName.isEmpty())
        throw Exception(QStringLiteral("TKvMSQuery '%1' must be converted to TKvMSSearchQuery").arg(objectName()));
}

TKvMSTable::TKvMSTable(QObject *parent)
    : TKvRecordLocking<TableDataset>(parent)
{
}

TKvMSStoredProc::TKvMSStoredProc(QObject *parent)
    : TKvRecordLocking<StoredProcedure>(parent)
{
}

void WriteNewUniqueKey(Dataset &dataset)
{
    // Only a missing or null key is filled; an existing key is kept.
    Field *key = dataset.findField(QStringLiteral("UniqueKey"));
    if (key && key->isNull())
        key->setValue(NewUniqueKey());
}
