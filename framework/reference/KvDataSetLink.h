#pragma once

class Dataset;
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
