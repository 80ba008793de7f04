#pragma once

#include <QObject>

// The base of the data modules: a non-visual owner of connections and datasets. Like a form
// it is built in two phases; its creation handler runs under the error handling.
class DataModule : public QObject
{
    Q_OBJECT

public:
    explicit DataModule(QObject *parent = nullptr);

    void AfterConstruction();

    // The creation handler; an error raised here is shown and the caller goes on.
    virtual void DataModuleCreate() { }

private:
    bool m_constructed = false;
};
