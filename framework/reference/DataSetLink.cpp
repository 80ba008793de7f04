/*
 * Ties a dataset to a program connection without connecting, by storing the connection in a
 * dynamic property and following its connect and disconnect signals. LinkedDatabase reads that
 * property back, and ConnectDataSet and OpenDataSet use it when a caller is about to open. The
 * New* helpers create the components of a module's stored definition, named and owned as given,
 * and link each table and query as it is made.
 */
#include "framework/reference/DataSetLink.h"

#include "framework/config/TollvikCfg.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Dataset.h"

#include <QPointer>

namespace {
// Property name under which LinkDataSet stores the connection and LinkedDatabase reads it back;
// both must use the same name.
const char *const kLinkProperty = "kvLinkedDatabase";
}

void LinkDataSet(Dataset &dataSet, TKvSQLDatabase &database)
{
    dataSet.setProperty(kLinkProperty, QVariant::fromValue<QObject *>(&database));
    // The dataset is the connections' context object, so Qt drops the lambdas when it is
    // destroyed; the guard also skips the work if it is already gone when a signal arrives.
    QPointer<Dataset> guard(&dataSet);
    QObject::connect(&database, &TKvSQLDatabase::AfterConnect, &dataSet, [guard, &database] {
        if (guard)
            guard->setConnection(&database.connection());
    });
    // Closes before clearing the connection so no open dataset is left holding a connection that
    // is going away.
    QObject::connect(&database, &TKvSQLDatabase::BeforeDisconnect, &dataSet, [guard] {
        if (!guard)
            return;
        guard->close();
        guard->setConnection(nullptr);
    });
    // A connection that is already up emits no AfterConnect for this dataset, so it takes the
    // connection now.
    if (database.Connected())
        dataSet.setConnection(&database.connection());
}

TKvSQLDatabase *LinkedDatabase(const Dataset &dataSet)
{
    // Yields null when the property was never set or holds an object that is not a TKvSQLDatabase.
    return qobject_cast<TKvSQLDatabase *>(dataSet.property(kLinkProperty).value<QObject *>());
}

void ConnectDataSet(Dataset &dataSet)
{
    TKvSQLDatabase *database = LinkedDatabase(dataSet);
    if (!database)
        return;
    // Sets the connection again when the database is not connected or the dataset has none; a
    // linked dataset that already holds a live connection is left as it is.
    if (!database->Connected() || !dataSet.connection())
        dataSet.setConnection(&database->connection());
}

void OpenDataSet(Dataset &dataSet)
{
    ConnectDataSet(dataSet);
    dataSet.open();
}

TKvSQLDatabase *NewProgramConnection(QObject *owner, const char *name, const char *programName,
                                     TKvCustomConfigInfo *configInfo)
{
    // Only configured here; nothing connects until a linked dataset is opened or the connection is
    // connected elsewhere.
    auto *database = new TKvSQLDatabase(owner);
    database->setObjectName(QString::fromLatin1(name));
    database->SetProgramName(QString::fromLatin1(programName));
    database->SetKvConfigInfo(configInfo);
    return database;
}

TKvMSTable *NewLinkedTable(QObject *owner, const char *name, const char *tableName, TKvSQLDatabase &database)
{
    auto *table = new TKvMSTable(owner);
    table->setObjectName(QString::fromLatin1(name));
    table->setTableName(QString::fromLatin1(tableName));
    // Linking after the name and table are set means a connection that is already up is handed
    // over to a fully described table.
    LinkDataSet(*table, database);
    return table;
}

TKvMSQuery *NewLinkedQuery(QObject *owner, const char *name, const QStringList &lines, TKvSQLDatabase &database)
{
    auto *query = new TKvMSQuery(owner);
    query->setObjectName(QString::fromLatin1(name));
    query->sql().setLines(lines);
    LinkDataSet(*query, database);
    return query;
}

DataSource *NewDataSource(QObject *owner, const char *name, Dataset *dataSet)
{
    auto *source = new DataSource(dataSet, owner);
    source->setObjectName(QString::fromLatin1(name));
    return source;
}
