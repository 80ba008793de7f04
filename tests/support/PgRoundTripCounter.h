#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// A relay on 127.0.0.1 between PostgreSQL clients and a server that counts the round trips the
// clients ask for: each start-up or SSL/GSS request packet, each password message, each simple
// query ('Q'), each Sync ('S') closing an extended-protocol exchange and each function call
// ('F'). What it counts is what the program sends, so the server's own work (autovacuum) and
// other clients do not count. Runs on a thread of its own, so blocking clients work through it.
class PgRoundTripCounter
{
public:
    // Relays to the server at host:port; throws std::runtime_error when it cannot listen.
    PgRoundTripCounter(const QString &host, int port);
    ~PgRoundTripCounter();
    PgRoundTripCounter(const PgRoundTripCounter &) = delete;
    PgRoundTripCounter &operator=(const PgRoundTripCounter &) = delete;

    // The port clients connect to instead of the server's.
    int port() const { return m_port; }
    int roundTrips() const { return m_roundTrips.load(); }
    int connections() const { return m_connections.load(); }
    // The texts of the statements the clients sent, in order.
    QStringList statements() const
    {
        const std::lock_guard lock(m_statementsMutex);
        return m_statements;
    }

private:
    void relay();

    int m_listener = -1;
    int m_port = 0;
    int m_wakeUp[2] = {-1, -1};
    QString m_host;
    int m_serverPort = 0;
    std::atomic<int> m_roundTrips{0};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_statementsMutex;
    QStringList m_statements;
    std::thread m_thread;
};
