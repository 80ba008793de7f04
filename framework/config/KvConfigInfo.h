#pragma once

#include "framework/config/TollvikCfg.h"

// The configuration-info component of a data module: the suite INI file plus each program's
// row of ConnectLib, in the database that the INI base string names. Every lookup opens a
// temporary connection of its own; nothing is cached.
//
// A data module creates it with Creation::FromStoredDefinition, sets up its connections and
// calls Loaded() last, so that nothing connects while the module is being built.
class TKvConfigInfo : public TKvCustomConfigInfo
{
    Q_OBJECT

public:
    using TKvCustomConfigInfo::TKvCustomConfigInfo;

    QString KvVersion() const { return QStringLiteral("2.1"); }

    QString LookupProgramSetting(const QString &AProgramID, const QString &AFieldName,
                                 const QString &ADefault) override;
    void GetProgramList(QStringList &APrograms) override;
};
