/*
 * Links a dataset to a program connection through a dynamic property: the dataset takes the
 * connection whenever it connects, and is closed and released before it disconnects.
 * ConnectDataSet and OpenDataSet find the link through that property before opening.
 */
#include "framework/reference/KvDataSetLink.h"

#include "framework/config/TollvikCfg.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/Dataset.h"

#include <QPointer>

namespace {
const char *const kLinkProperty = "kvLinkedDatabase";
}

void LinkDataSet(Dataset &dataSet, TKvSQLDatabase &database)
{
    dataSet.setProperty(kLinkProperty, QVariant::fromValue<QObject *>(&database));
    // The dataset is the context object, so Qt disconnects the lambdas when it is destroyed; the
    // guard also skips the work if it is already gone.
    QPointer<Dataset> guard(&dataSet);
    QObject::connect(&database, &TKvSQLDatabase::AfterConnect, &dataSet, [guard, &database] {
        if (guard)
            guard->setConnection(&database.connection());
    });
    QObject::connect(&database, &TKvSQLDatabase::BeforeDisconnect, &dataSet, [guard] {
        if (!guard)
            return;
        // Closing comes first so no open dataset keeps a connection that is about to go.
        guard->close();
        guard->setConnection(nullptr);
    });
    // A connection that is already up sends no AfterConnect, so the dataset takes it straight
    // away.
    if (database.Connected())
        dataSet.setConnection(&database.connection());
}

TKvSQLDatabase *LinkedDatabase(const Dataset &dataSet)
{
    // Null when the property is unset or does not hold a TKvSQLDatabase.
    return qobject_cast<TKvSQLDatabase *>(dataSet.property(kLinkProperty).value<QObject *>());
}

void ConnectDataSet(Dataset &dataSet)
{
    TKvSQLDatabase *database = LinkedDatabase(dataSet);
    if (!database)
        return;
    // Hands the connection over when the database is down or the dataset has none yet; an already
    // linked dataset on a live connection is left untouched.
    if (!database->Connected() || !dataSet.connection())
        dataSet.setConnection(&database->connection());
}

void OpenDataSet(Dataset &dataSet)
{
    ConnectDataSet(dataSet);
    dataSet.open();
}
