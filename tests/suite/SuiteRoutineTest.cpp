#include "SuiteRoutineTest.h"

#include "platform/sql/SqlConnection.h"
#include "suite/SuiteSchema.h"
#include "suite/routines/SuiteProcedures.h"
#include "suite/routines/SuiteRoutines.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

void SuiteRoutineTest::SetUp()
{
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    installSuiteRoutines();
    for (const QString &name : {QStringLiteral("kvadmin"), QStringLiteral("empmast"), QStringLiteral("cfg"),
                                QStringLiteral("useraccess"), QStringLiteral("cad"), QStringLiteral("tamor")})
        SuiteSchema::bootstrap(connection(name));
    // Cheap hashes keep the tests quick.
    exec(QStringLiteral("empmast"), QStringLiteral("UPDATE loginpolicy SET passwordhashcost = 4"));
}

void SuiteRoutineTest::TearDown()
{
    m_connections.clear();
    DatabaseTest::TearDown();
}

SqlConnection &SuiteRoutineTest::connection(const QString &suiteDatabase)
{
    const QString key = suiteDatabase.toLower();
    if (!m_connections.contains(key))
        m_connections.insert(key, openConnection(key));
    return *m_connections.value(key);
}

QSqlDatabase SuiteRoutineTest::db(const QString &suiteDatabase)
{
    return connection(suiteDatabase).database();
}

std::unique_ptr<SqlConnection> SuiteRoutineTest::openConnection(const QString &suiteDatabase) const
{
    return SqlConnection::open(connectionString(suiteDatabase));
}

int SuiteRoutineTest::call(const QString &suiteDatabase, const QString &procedure, QVariantMap &parameters)
{
    return call(connection(suiteDatabase), procedure, parameters);
}

int SuiteRoutineTest::call(SqlConnection &connection, const QString &procedure, QVariantMap &parameters)
{
    if (!connection.isPostgres()) {
        const SuiteProcedures::Procedure routine = SuiteProcedures::find(procedure);
        if (!routine)
            throw std::runtime_error("no procedure " + procedure.toStdString());
        return routine(connection.database(), parameters);
    }
    QStringList arguments;
    QVariantList values;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        arguments << it.key().toLower() + QStringLiteral(" => ?");
        values << (it.value().typeId() == QMetaType::Bool ? QVariant(it.value().toBool() ? 1 : 0) : it.value());
    }
    QSqlQuery query(connection.database());
    const QString sql = QStringLiteral("SELECT * FROM %1(%2)")
                            .arg(procedure.section(QLatin1Char(';'), 0, 0).toLower(), arguments.join(QStringLiteral(", ")));
    if (!query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec() || !query.next())
        throw std::runtime_error(sql.toStdString() + ": " + query.lastError().text().toStdString());
    const QSqlRecord record = query.record();
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        const int index = record.indexOf(it.key().toLower());
        if (index >= 0)
            it.value() = query.value(index);
    }
    return query.value(record.indexOf(QStringLiteral("return_value"))).toInt();
}

QVariant SuiteRoutineTest::scalar(const QString &suiteDatabase, const QString &sql, const QVariantList &values)
{
    SqlConnection &c = connection(suiteDatabase);
    QSqlQuery query(c.database());
    EXPECT_TRUE(query.prepare(c.prepareForStatement(sql))) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    for (const QVariant &value : values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return query.next() ? query.value(0) : QVariant();
}

void SuiteRoutineTest::exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values)
{
    SqlConnection &c = connection(suiteDatabase);
    QSqlQuery query(c.database());
    ASSERT_TRUE(query.prepare(c.prepareForStatement(sql))) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    for (const QVariant &value : values)
        query.addBindValue(value);
    ASSERT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}
