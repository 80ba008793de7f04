#pragma once

#include "courtprocess/data/dmTamor.h"
#include "framework/config/TollvikCfg.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "suite/DemoAccessSamples.h"
#include "suite/DemoEmpMastSamples.h"
#include "suite/DemoReferenceSamples.h"
#include "suite/DemoSuite.h"
#include "suite/routines/SuiteRoutines.h"
#include "support/DatabaseTest.h"
#include "support/MessageBoxRecorder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

// A suite on disk (INI file, ConnectLib, every database with the rows a new database needs)
// whose INI file the data module finds as the program's, on either engine.
class TamorModuleTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        installSuiteRoutines();
        suite = std::make_unique<DemoSuite>(suiteFolder(), postgresConnection());
        suite->create({});
        SuiteIniProbes probes;
        const QString program = suite->programFolder() + QStringLiteral("/tamorix");
        probes.programFile = [program] { return program; };
        TTollvikIni::setProbes(probes);
        tamor = suite->open(QStringLiteral("TAMOR"));
        empmast = suite->open(QStringLiteral("EMPMAST"));
    }

    void TearDown() override
    {
        saving.reset();
        tamor.reset();
        empmast.reset();
        suite.reset();
        TTollvikIni::resetProbes();
        DatabaseTest::TearDown();
    }

    QString suiteFolder() const { return dataFolder() + QStringLiteral("/demo"); }
    QString postgresConnection() const
    {
        if (!isPostgres())
            return QString();
        return ownerServerConnectionString();
    }

    // The demo agency with its logo, its users and its employees, for suite->create().
    static QList<DemoSampleStep> agencySampleSteps()
    {
        return {{QStringLiteral("employees"), fillDemoEmployees},
                {QStringLiteral("access"), fillDemoAccessSamples},
                {QStringLiteral("reference"), fillDemoReferenceSamples}};
    }

    // A data module created as start-up creates it (errors fail the test instead of being shown).
    std::unique_ptr<TdtmTamor> createModule()
    {
        auto module = std::make_unique<TdtmTamor>();
        module->Today = [] { return QDate(2015, 3, 5); };
        module->DataModuleCreate();
        return module;
    }

    // Inserts a row of the columns given, each value bound; fails the test on error.
    void insert(SqlConnection &connection, const char *table, const QVariantMap &values)
    {
        run(connection,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QLatin1String(table), values.keys().join(QStringLiteral(", ")),
                     QStringList(values.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            values.values());
    }

    // Another program saving meanwhile, on a connection of its own: on SQLite it holds the
    // database's write lock, on PostgreSQL (which locks rows) the counter rows of NEXTNO, until
    // released. The module's statements give up waiting for it after a short time (the suite
    // waits 10 s): "Another user is saving; try again in a moment."
    void holdSaving(TdtmTamor &module)
    {
        module.dbTamor->connection().setLockTimeout(250);
        saving = suite->open(QStringLiteral("TAMOR"));
        saving->beginTransaction(true);
        if (isPostgres())
            run(*saving, QStringLiteral("SELECT nextno FROM nextno FOR UPDATE"));
    }
    void releaseSaving()
    {
        saving->rollback();
        saving.reset();
    }

    // Every row of a TAMOR table (those the condition selects), every column ("a|NULL|c"), in the
    // order of their keys.
    QStringList tableRows(const char *table, const QString &condition = QString())
    {
        const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
        QSqlQuery query =
            run(*tamor, QStringLiteral("SELECT * FROM %1%2 ORDER BY uniquekey").arg(QLatin1String(table), where));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // What became of a table's rows since before (tableRows): the rows gone or changed as they
    // were, and the rows new or changed as they are.
    struct RowChanges
    {
        QStringList before;
        QStringList after;
    };
    RowChanges changedRows(const char *table, const QStringList &before)
    {
        RowChanges changes{before, tableRows(table)};
        for (const QString &row : before) {
            if (changes.after.removeOne(row))
                changes.before.removeOne(row);
        }
        return changes;
    }

    // The database goes away while a clerk types: on PostgreSQL the server ends the module's
    // session, as pg_terminate_backend or a restart does; on SQLite another user holds the
    // database's write lock (holdSaving) until endOutage().
    void startOutage(TdtmTamor &module)
    {
        if (!isPostgres()) {
            holdSaving(module);
            return;
        }
        QSqlQuery pid(module.dbTamor->connection().database());
        ASSERT_TRUE(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        QSqlQuery end(rawConnection(QStringLiteral("TAMOR")));
        ASSERT_TRUE(end.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.value(0).toInt()))
                    && end.next());
        ASSERT_TRUE(end.value(0).toBool());
    }
    void endOutage()
    {
        if (saving)
            releaseSaving();
    }

    std::unique_ptr<DemoSuite> suite;
    std::unique_ptr<SqlConnection> tamor;
    std::unique_ptr<SqlConnection> saving;
    std::unique_ptr<SqlConnection> empmast;
    MessageBoxRecorder warnings{MessageBoxes::Kind::Warning};
};
