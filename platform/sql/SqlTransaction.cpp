/*
 * Opens a transaction, or a named savepoint when one is already open, and ends it by commit or by
 * rollback in the destructor. A top-level read also runs the dialect's snapshot statement, if it
 * has one, right after BEGIN.
 */
#include "platform/sql/SqlTransaction.h"

#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

#include <QtGlobal>
#include <atomic>

namespace {

QString newSavepointName()
{
    // Atomic and shared across the process, so savepoint names stay distinct even across threads.
    static std::atomic<int> counter{0};
    return QStringLiteral("tmx_savepoint_%1").arg(++counter);
}

} // namespace

SqlTransaction::SqlTransaction(SqlConnection &connection, Mode mode)
    : m_connection(connection)
{
    if (!connection.inTransaction()) {
        connection.beginTransaction(mode == Mode::Write);
        const QString snapshot = connection.dialect().readSnapshot();
        if (mode == Mode::Read && !snapshot.isEmpty()) {
            try {
                connection.execute(snapshot);
            } catch (const Exception &) {
                // A throwing constructor never reaches the destructor, so the just-begun
                // transaction is rolled back here.
                connection.rollback();
                throw;
            }
        }
        return;
    }
    const QString name = newSavepointName();
    connection.execute(QStringLiteral("SAVEPOINT ") + name);
    m_savepoint = name;
}

SqlTransaction::~SqlTransaction()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (const Exception &error) {
        // Only reached while another error unwinds (or a broken connection): that one is
        // reported; the engine drops the transaction with the connection.
        qWarning("Rolling back failed: %s", error.what());
    }
}

void SqlTransaction::commit()
{
    if (m_done)
        throw EDatabaseError(QStringLiteral("The transaction has ended."));
    if (isSavepoint())
        m_connection.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    else
        m_connection.commit();
    m_done = true;
}

void SqlTransaction::rollback()
{
    // This is marked first, so a failing rollback is not retried by the destructor.
    m_done = true;
    if (isSavepoint()) {
        // After a failed statement PostgreSQL accepts only the rollback to the savepoint.
        m_connection.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        // ROLLBACK TO leaves the savepoint open, and the release then closes it.
        m_connection.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    } else if (m_connection.inTransaction()) {
        m_connection.rollback();
    }
}
