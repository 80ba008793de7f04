#pragma once

#include "platform/dataset/DataType.h"

#include <QStringList>

#include <functional>
#include <initializer_list>

class DataSource;
class Dataset;
class QObject;
class TKvConfigInfo;
class TKvCustomConfigInfo;
class TKvMSQuery;
class TKvMSStoredProc;
class TKvMSTable;
class TKvSQLDatabase;

// Keeps a dataset of a data module on its program connection without connecting while the
// module is built: the dataset takes the connection whenever the program connection connects,
// and is closed and lets go of it before the connection goes. Linked to another connection, it is
// closed and lets go of the one before.
void LinkDataSet(Dataset &dataSet, TKvSQLDatabase &database);
// After the dataset's program connection was replaced (the server ended the old one): an edit in
// progress is cancelled and noted as lost, and the dataset, open or not, takes the new connection.
void FollowReplacedConnection(Dataset &dataSet, TKvSQLDatabase &database);
// Runs a step of the dataset that talks to the engine (open, edit, post, delete). When the step
// fails because the server ended the connection, the program connection is replaced and the step
// runs once more on the new one; EConnectionLost instead when an edit was lost with the old one
// or no new connection could be opened.
void RunOnLiveConnection(Dataset &dataSet, const std::function<void()> &step);
// The program connection the dataset is linked to (null when none).
TKvSQLDatabase *LinkedDatabase(const Dataset &dataSet);
// Connects the dataset's program connection when needed (EDatabaseError when it cannot).
void ConnectDataSet(Dataset &dataSet);
// Connects and opens the dataset.
void OpenDataSet(Dataset &dataSet);

// The one way a data module builds the components of its stored definition, owned by the module
// and named as there: program connections that look their connection strings up through the
// module's configuration, and datasets linked to their connection (LinkDataSet), so each follows
// its connection through every disconnect and reconnect.
class DataSetBuilder
{
public:
    DataSetBuilder(QObject &owner, TKvCustomConfigInfo *configInfo);

    // The module's configuration component, read from the suite INI file when the module's
    // stored definition ends (its Loaded()).
    static TKvConfigInfo *storedConfigInfo(QObject &owner);

    TKvSQLDatabase *connection(const char *name, const char *programName) const;
    TKvMSTable *table(const char *name, const char *tableName, TKvSQLDatabase *database) const;
    // Without a database the query is linked later (LinkDataSet), by a module that is handed its
    // connection.
    TKvMSQuery *query(const char *name, const QStringList &lines, TKvSQLDatabase *database) const;
    // A stored procedure with its result parameter.
    TKvMSStoredProc *storedProc(const char *name, const char *procedureName, TKvSQLDatabase *database) const;
    DataSource *source(const char *name, Dataset *dataSet) const;

private:
    QObject &m_owner;
    TKvCustomConfigInfo *m_configInfo;
};

// A query's SQL lines as stored.
QStringList SqlLines(std::initializer_list<const char *> texts);

// A persistent field: name, display label and width, type, size, read-only.
struct FieldDefinition
{
    const char *name;
    const char *label;
    int width;
    DataType type;
    int size;
    bool readOnly;
};
void DeclareFields(Dataset &dataSet, std::initializer_list<FieldDefinition> definitions);
