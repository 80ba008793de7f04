#pragma once

#include <QString>

class SqlConnection;

// A transaction on a connection that rolls back unless committed. Inside a transaction already
// open on the connection it is a savepoint: commit releases it, and otherwise only its own work
// is rolled back, so a routine can guard its work whoever calls it.
//
// Mode::Write starts BEGIN IMMEDIATE on SQLite: the write lock is taken at once, waiting for the
// busy timeout, and a failure leaves nothing done. A deferred transaction that reads first fails
// at its first write with "database is locked" when another connection committed meanwhile.
// Mode::Read is for reading only: its statements read one state of the database (a value read
// in several statements is never half old and half new). Inside a transaction already open
// they read what that one reads.
//
//     SqlTransaction transaction(connection);
//     ... statements ...
//     transaction.commit();
class SqlTransaction
{
public:
    enum class Mode { Read, Write };

    explicit SqlTransaction(SqlConnection &connection, Mode mode = Mode::Write);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    // Throws EDatabaseError; the transaction is then still rolled back by the destructor.
    void commit();
    bool isSavepoint() const { return !m_savepoint.isEmpty(); }

private:
    void rollback();

    SqlConnection &m_connection;
    QString m_savepoint;
    bool m_done = false;
};
