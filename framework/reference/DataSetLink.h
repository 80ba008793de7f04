#pragma once

#include <QStringList>

class DataSource;
class Dataset;
class QObject;
class TKvCustomConfigInfo;
class TKvMSQuery;
class TKvMSTable;
class TKvSQLDatabase;

// Keeps a dataset of a data module on its program connection without connecting while the
// module is built: the dataset takes the connection whenever the program connection connects,
// and is closed and lets go of it before the connection goes.
void LinkDataSet(Dataset &dataSet, TKvSQLDatabase &database);
// The program connection the dataset is linked to (null when none).
TKvSQLDatabase *LinkedDatabase(const Dataset &dataSet);
// Connects the dataset's program connection when needed (EDatabaseError when it cannot).
void ConnectDataSet(Dataset &dataSet);
// Connects and opens the dataset.
void OpenDataSet(Dataset &dataSet);

// The components of a data module's stored definition, owned by the module and named as there.
// A program connection that looks its connection string up through the module's configuration.
TKvSQLDatabase *NewProgramConnection(QObject *owner, const char *name, const char *programName,
                                     TKvCustomConfigInfo *configInfo);
// A table or query linked to its program connection.
TKvMSTable *NewLinkedTable(QObject *owner, const char *name, const char *tableName, TKvSQLDatabase &database);
TKvMSQuery *NewLinkedQuery(QObject *owner, const char *name, const QStringList &lines, TKvSQLDatabase &database);
DataSource *NewDataSource(QObject *owner, const char *name, Dataset *dataSet);
