#pragma once

#include "framework/config/TollvikCfg.h"

#include <QSqlQuery>
#include <memory>

class SqlConnection;

// The configuration-info component of a data module: the suite INI file plus each program's
// row of ConnectLib, in the database that the INI base string names. Every lookup reads the row
// again (nothing is cached), on a connection that is already open to that database with the
// same string when one serves (outside a transaction), else on a connection of the component's
// own, kept for the lookups that follow (its own and other components') until a program connection
// to the same place takes it over.
//
// A data module creates it with Creation::FromStoredDefinition, sets up its connections and
// calls Loaded() last, so that nothing connects while the module is being built.
class TKvConfigInfo : public TKvCustomConfigInfo
{
    Q_OBJECT

public:
    using TKvCustomConfigInfo::TKvCustomConfigInfo;
    ~TKvConfigInfo() override;

    QString KvVersion() const { return QStringLiteral("2.1"); }

    QString LookupProgramSetting(const QString &AProgramID, const QString &AFieldName,
                                 const QString &ADefault) override;
    void GetProgramList(QStringList &APrograms) override;
    std::unique_ptr<SqlConnection> TakeLookupConnection(const QString &AConnectString) override;

private:
    void keepLookupConnection(std::unique_ptr<SqlConnection> connection);
    QSqlQuery runLookup(const QString &sql, const QVariantList &bound = {}, const QString &failedText = {});

    std::unique_ptr<SqlConnection> m_lookupConnection;
};
