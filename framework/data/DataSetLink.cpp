/*
 * Ties each dataset to a program connection by storing the connection in a dynamic property of the
 * dataset and subscribing the dataset to three of the connection's signals. On connect the dataset
 * is given the live SqlConnection. On disconnect it is closed and let go. On replacement it is
 * moved onto the new session. RunOnLiveConnection uses the same link to run a step again once
 * after the server ended the session, and ConnectDataSet and OpenDataSet fetch the connection on
 * demand. DataSetBuilder creates each component with the module as its QObject parent and links
 * every table and stored procedure as it makes it.
 */
#include "framework/data/DataSetLink.h"

#include "framework/config/KvConfigInfo.h"
#include "framework/config/TollvikCfg.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

#include <QPointer>

namespace {
// Name of the dynamic property that holds the linked TKvSQLDatabase as a QObject pointer;
// LinkedDatabase reads it back.
const char *const kLinkProperty = "kvLinkedDatabase";
}

void LinkDataSet(Dataset &dataSet, TKvSQLDatabase &database)
{
    // Linking again to the same database returns at once, so the three signals are never connected
    // twice. Any other previous database has all its connections to this dataset removed, and the
    // dataset is closed and cleared before the new link is made.
    if (TKvSQLDatabase *previous = LinkedDatabase(dataSet)) {
        if (previous == &database)
            return;
        QObject::disconnect(previous, nullptr, &dataSet, nullptr);
        dataSet.close();
        dataSet.setConnection(nullptr);
    }
    dataSet.setProperty(kLinkProperty, QVariant::fromValue<QObject *>(&database));
    // Each lambda checks the guard before touching the dataset, in addition to the dataset being
    // the context object of the connection.
    QPointer<Dataset> guard(&dataSet);
    QObject::connect(&database, &TKvSQLDatabase::AfterConnect, &dataSet, [guard, &database] {
        if (guard)
            guard->setConnection(&database.connection());
    });
    QObject::connect(&database, &TKvSQLDatabase::BeforeDisconnect, &dataSet, [guard] {
        if (!guard)
            return;
        guard->close();
        guard->setConnection(nullptr);
    });
    QObject::connect(&database, &TKvSQLDatabase::ConnectionReplaced, &dataSet, [guard, &database] {
        if (!guard)
            return;
        try {
            FollowReplacedConnection(*guard, database);
        } catch (const Exception &error) {
            // Not thrown through Qt: the dataset stays on the lost connection, whose next
            // statement fails plainly.
            qWarning("%s did not follow its new connection: %s", qPrintable(guard->objectName()),
                     qPrintable(error.message()));
        }
    });
    // A database that is already connected has already sent AfterConnect, so the dataset takes its
    // connection here.
    if (database.Connected())
        dataSet.setConnection(&database.connection());
}

void FollowReplacedConnection(Dataset &dataSet, TKvSQLDatabase &database)
{
    // The edit is noted as lost before cancelling, so the note stands even when cancel throws. In
    // that case the dataset is closed instead, which drops the buffered change.
    if (dataSet.isEditing()) {
        // Its record lock went with the lost session: the change cannot be saved safely.
        database.NoteLostEdit();
        try {
            dataSet.cancel();
        } catch (const Exception &error) {
            qWarning("Edit of %s not cancelled: %s", qPrintable(dataSet.objectName()), qPrintable(error.message()));
            dataSet.close();
        }
    }
    // Done whether the dataset is open or closed.
    dataSet.setConnection(&database.connection());
}

void RunOnLiveConnection(Dataset &dataSet, const std::function<void()> &step)
{
    // A connection already known to be lost is replaced before the step. This does not happen
    // while the dataset's current connection is inside a transaction; EConnectionLost is raised
    // instead.
    TKvSQLDatabase *database = LinkedDatabase(dataSet);
    if (database && database->ConnectionLost()) {
        if (dataSet.connection() && dataSet.connection()->inTransaction())
            throw EConnectionLost();
        database->connection(); // replaces it first
    }
    // Remembers the connection the step ran on, to see after a failure whether the dataset has
    // since been moved to a new one.
    SqlConnection *used = dataSet.connection();
    try {
        step();
        return;
    } catch (const EDatabaseError &) {
        // Errors that are not a noticed loss, or that come without a linked database or
        // connection, pass through unchanged. After a loss the step runs again only when no edit
        // was lost, the lost connection was outside a transaction, and the dataset now holds a
        // different connection.
        if (!database || !used || !used->noticeLoss())
            throw;
        if (used->lostAnEdit())
            throw EConnectionLost(EConnectionLost::changeLostText());
        // Work done earlier in a transaction of the lost connection is gone: not run again.
        if (used->inTransaction() || dataSet.connection() == used)
            throw EConnectionLost();
    }
    // The second run has no catch, so a second failure reaches the caller as it is.
    step();
}

TKvSQLDatabase *LinkedDatabase(const Dataset &dataSet)
{
    // Null both when the property was never set and when the stored object is no TKvSQLDatabase.
    return qobject_cast<TKvSQLDatabase *>(dataSet.property(kLinkProperty).value<QObject *>());
}

void ConnectDataSet(Dataset &dataSet)
{
    TKvSQLDatabase *database = LinkedDatabase(dataSet);
    if (!database)
        return;
    // The connection is fetched when the database is not connected, the dataset holds none, or the
    // session was lost. Asking the database for its connection is what connects it or replaces it.
    if (!database->Connected() || !dataSet.connection() || database->ConnectionLost())
        dataSet.setConnection(&database->connection());
}

void OpenDataSet(Dataset &dataSet)
{
    ConnectDataSet(dataSet);
    dataSet.open();
}

DataSetBuilder::DataSetBuilder(QObject &owner, TKvCustomConfigInfo *configInfo)
    : m_owner(owner)
    , m_configInfo(configInfo)
{
}

TKvConfigInfo *DataSetBuilder::storedConfigInfo(QObject &owner)
{
    // Made as read from a stored definition, so its INI reading waits for Loaded().
    auto *configInfo = new TKvConfigInfo(&owner, TTollvikIni::Creation::FromStoredDefinition);
    configInfo->setObjectName(QStringLiteral("KvConfigInfo"));
    return configInfo;
}

TKvSQLDatabase *DataSetBuilder::connection(const char *name, const char *programName) const
{
    auto *database = new TKvSQLDatabase(&m_owner);
    database->setObjectName(QString::fromLatin1(name));
    database->SetProgramName(QString::fromLatin1(programName));
    // Every connection gets the builder's configuration, through which it looks up its program's
    // settings.
    database->SetKvConfigInfo(m_configInfo);
    return database;
}

TKvMSTable *DataSetBuilder::table(const char *name, const char *tableName, TKvSQLDatabase *database) const
{
    auto *table = new TKvMSTable(&m_owner);
    table->setObjectName(QString::fromLatin1(name));
    table->setTableName(QString::fromLatin1(tableName));
    // Here and in storedProc the database is dereferenced without a check; only query accepts a
    // null database.
    LinkDataSet(*table, *database);
    return table;
}

TKvMSQuery *DataSetBuilder::query(const char *name, const QStringList &lines, TKvSQLDatabase *database) const
{
    auto *query = new TKvMSQuery(&m_owner);
    query->setObjectName(QString::fromLatin1(name));
    query->sql().setLines(lines);
    if (database)
        LinkDataSet(*query, *database);
    return query;
}

TKvMSStoredProc *DataSetBuilder::storedProc(const char *name, const char *procedureName, TKvSQLDatabase *database) const
{
    auto *procedure = new TKvMSStoredProc(&m_owner);
    procedure->setObjectName(QString::fromLatin1(name));
    procedure->setProcedureName(QString::fromLatin1(procedureName));
    // The integer RETURN_VALUE result parameter is added before the procedure is linked.
    procedure->addParameter(QStringLiteral("RETURN_VALUE"), DataType::Integer, ParameterDirection::Result);
    LinkDataSet(*procedure, *database);
    return procedure;
}

DataSource *DataSetBuilder::source(const char *name, Dataset *dataSet) const
{
    auto *source = new DataSource(dataSet, &m_owner);
    source->setObjectName(QString::fromLatin1(name));
    return source;
}

QStringList SqlLines(std::initializer_list<const char *> texts)
{
    QStringList result;
    for (const char *text : texts)
        result << QString::fromLatin1(text);
    return result;
}

void DeclareFields(Dataset &dataSet, std::initializer_list<FieldDefinition> definitions)
{
    for (const FieldDefinition &definition : definitions) {
        // A null label keeps the default label and a width of zero or less keeps the default
        // width; read-only is always set from the definition.
        Field &field = dataSet.addField(QString::fromLatin1(definition.name), definition.type, definition.size);
        if (definition.label)
            field.setDisplayLabel(QString::fromLatin1(definition.label));
        if (definition.width > 0)
            field.setDisplayWidth(definition.width);
        field.setReadOnly(definition.readOnly);
    }
}
