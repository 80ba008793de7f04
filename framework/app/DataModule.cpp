/*
 * Runs a data module's creation handler at most once after construction, through guarded.
 */
#include "framework/app/DataModule.h"

#include "platform/system/ErrorHandling.h"

DataModule::DataModule(QObject *parent)
    : QObject(parent)
{
}

void DataModule::AfterConstruction()
{
    if (m_constructed)
        return;
    m_constructed = true;
    guarded([this] { DataModuleCreate(); });
}
