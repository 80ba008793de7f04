#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class DemoSuite;
class PgRoundTripCounter;
struct TestPgServer;

// The statements the program sends to the engine while the recorder lives: on PostgreSQL those
// of the connections made through its counting relay (route() their connection strings), on
// SQLite those run on every handle opened meanwhile (SQLite's statement trace). Nested
// statements of triggers do not count.
class StatementRecorder
{
public:
    // PostgreSQL through a relay to `server`; SQLite when it is null.
    explicit StatementRecorder(const TestPgServer *server);
    ~StatementRecorder();
    StatementRecorder(const StatementRecorder &) = delete;
    StatementRecorder &operator=(const StatementRecorder &) = delete;

    // The connection string leading through the relay (unchanged on SQLite).
    QString route(const QString &connectionString) const;
    // Routes the program's connections to the suite (its INI file and ConnectLib rows) through
    // the relay.
    void routeSuite(const DemoSuite &suite) const;
    // The statements sent since the recorder was made or last cleared, in order.
    QStringList statements() const;
    // Those whose text contains `text`, without regard to case.
    int count(const QString &text) const;
    void clear();

private:
    std::unique_ptr<PgRoundTripCounter> m_relay;
    int m_serverPort = 0;
    qsizetype m_skipped = 0; // the relay's statements before the last clear
};
