/*
 * Records the SQL a test's code sends, in one of two modes chosen by the constructor. With a
 * PostgreSQL server it starts a PgRoundTripCounter relay, and the test must send its connections
 * through route() or routeSuite() for their statements to be seen. Without a server it installs a
 * SQLite trace callback that appends to a process-wide list. clear() marks a starting point, and
 * statements() and count() read what followed it.
 */
#include "support/StatementRecorder.h"

#include "platform/sql/SqlConnection.h"
#include "suite/DemoSuite.h"
#include "support/DatabaseTest.h"
#include "support/PgRoundTripCounter.h"

#include <QFile>
#include <mutex>
#include <sqlite3.h>

namespace {

// The one recorder of SQLite statements of the test process; the tracing callback is put on
// every new handle once and records only while a recorder lives.
std::mutex sqliteMutex;
// Non-null only while a SQLite-mode recorder lives; sqliteMutex guards it because the trace
// callback runs on whichever thread executes the statement.
QStringList *sqliteStatements = nullptr;

int traceStatement(unsigned, void *, void *, void *text)
{
    const char *sql = static_cast<const char *>(text);
    // Statements run by triggers are reported with a leading "--" comment and are skipped, so only
    // top-level statements are recorded.
    if (!sql || qstrncmp(sql, "--", 2) == 0) // a trigger's statement
        return 0;
    const std::lock_guard lock(sqliteMutex);
    if (sqliteStatements)
        sqliteStatements->append(QString::fromUtf8(sql));
    return 0;
}

void traceEveryNewHandle()
{
    // The static initializer registers the callback once per process, however many recorders are
    // made.
    static const bool installed = [] {
        SqlConnection::addSqliteInitializer(
            [](sqlite3 *handle) { sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, traceStatement, nullptr); });
        return true;
    }();
    Q_UNUSED(installed);
}

QString portPart(int port)
{
    // Delimiters on both sides stop a port from matching inside a longer number: ";Port=5432;"
    // never matches ";Port=54321;".
    return QStringLiteral(";Port=%1;").arg(port);
}

} // namespace

StatementRecorder::StatementRecorder(const TestPgServer *server)
{
    if (server) {
        m_relay = std::make_unique<PgRoundTripCounter>(server->host, server->port);
        m_serverPort = server->port;
        return;
    }
    traceEveryNewHandle();
    const std::lock_guard lock(sqliteMutex);
    sqliteStatements = new QStringList;
}

StatementRecorder::~StatementRecorder()
{
    if (m_relay)
        return;
    const std::lock_guard lock(sqliteMutex);
    delete sqliteStatements;
    sqliteStatements = nullptr;
}

QString StatementRecorder::route(const QString &connectionString) const
{
    if (!m_relay)
        return connectionString;
    // Swaps the server's port for the relay's in one connection string; in SQLite mode the string
    // comes back unchanged.
    return QString(connectionString).replace(portPart(m_serverPort), portPart(m_relay->port()));
}

void StatementRecorder::routeSuite(const DemoSuite &suite) const
{
    if (!m_relay)
        return;
    const QString serverPort = portPart(m_serverPort);
    const QString relayPort = portPart(m_relay->port());
    // Both the CFG database's stored connection strings and the suite's ini file are rewritten, so
    // every later connection of the suite goes through the relay.
    suite.open(QStringLiteral("CFG"))
        ->execute(QStringLiteral("UPDATE connectlib SET connstring = REPLACE(connstring, '%1', '%2')")
                      .arg(serverPort, relayPort));
    QFile ini(suite.iniFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite | QIODevice::Text));
    const QByteArray text = ini.readAll();
    ASSERT_TRUE(text.contains(serverPort.toUtf8()));
    ASSERT_TRUE(ini.resize(0));
    ini.write(QByteArray(text).replace(serverPort.toUtf8(), relayPort.toUtf8()));
}

QStringList StatementRecorder::statements() const
{
    if (m_relay)
        return m_relay->statements().mid(m_skipped);
    const std::lock_guard lock(sqliteMutex);
    return *sqliteStatements;
}

int StatementRecorder::count(const QString &text) const
{
    int found = 0;
    for (const QString &statement : statements())
        found += statement.contains(text, Qt::CaseInsensitive) ? 1 : 0;
    return found;
}

void StatementRecorder::clear()
{
    if (m_relay) {
        // The relay's list cannot be emptied, so clear only remembers its length, and statements()
        // returns what comes after it.
        m_skipped = m_relay->statements().size();
        return;
    }
    const std::lock_guard lock(sqliteMutex);
    sqliteStatements->clear();
}
