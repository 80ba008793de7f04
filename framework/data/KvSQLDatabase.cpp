/*
 * Keeps one program's database connection and opens it on demand. Every open goes through
 * OpenConnection, which looks the connection string up again by program name. It also gives the
 * connection a lost handler that calls ReplaceLostConnection. That call parks the ended
 * connection, lets linked datasets move on through ConnectionReplaced, and counts the edits they
 * report through NoteLostEdit. Datasets come from one process-wide factory.
 */
#include "framework/data/KvSQLDatabase.h"

#include "framework/config/TollvikCfg.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvMSAccess.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

namespace {

// One factory serves the whole process and is built on first use. setDataSetFactory writes into
// this same static, and an empty function makes CreateDataSet throw.
TKvSQLDatabase::DataSetFactory &dataSetFactory()
{
    // The framework's query unless another class is registered.
    static TKvSQLDatabase::DataSetFactory factory = [](TKvSQLDatabase &database, QObject *owner) -> Dataset * {
        auto query = std::make_unique<TKvMSQuery>(owner);
        LinkDataSet(*query, database);
        ConnectDataSet(*query);
        return query.release(); // owned by owner, or by the caller without one
    };
    return factory;
}

} // namespace

TKvSQLDatabase::TKvSQLDatabase(QObject *owner)
    : QObject(owner)
{
}

TKvSQLDatabase::~TKvSQLDatabase()
{
    if (m_connection) {
        emit BeforeDisconnect();
        m_connection.reset();
    }
}

void TKvSQLDatabase::ApplyConfigInfo()
{
    if (FKvConfigInfo)
        m_connectString = FKvConfigInfo->GetConnectString(FProgramName);
}

// A non-empty name looks the connection string up at once. Clearing a name that was set also
// clears the string, while clearing an already empty name keeps a string given through
// SetConnectString.
void TKvSQLDatabase::SetProgramName(const QString &value)
{
    const bool hadName = !FProgramName.isEmpty();
    FProgramName = value;
    if (!value.isEmpty())
        ApplyConfigInfo();
    else if (hadName)
        m_connectString.clear();
}

void TKvSQLDatabase::SetKvConfigInfo(TKvCustomConfigInfo *value)
{
    FKvConfigInfo = value;
    if (FProgramName.isEmpty())
        return;
    if (value)
        ApplyConfigInfo();
    else
        m_connectString.clear();
}

QString TKvSQLDatabase::HelpFilePath() const
{
    return FKvConfigInfo ? FKvConfigInfo->GetHelpPath(FProgramName) : QString();
}

QString TKvSQLDatabase::LogFilePath() const
{
    return FKvConfigInfo ? FKvConfigInfo->GetLogPath(FProgramName) : QString();
}

void TKvSQLDatabase::Connect()
{
    if (m_connection)
        return;
    DoConnect();
    emit AfterConnect();
}

void TKvSQLDatabase::DoConnect()
{
    m_connection = OpenConnection();
}

std::unique_ptr<SqlConnection> TKvSQLDatabase::OpenConnection()
{
    // The lookup runs on every open, so a changed configuration is used at the next connect.
    // Without a configuration, a string set directly stays as it is.
    ApplyConfigInfo();
    if (m_connectString.isEmpty() && FKvConfigInfo && !FProgramName.isEmpty())
        throw EDatabaseError(QStringLiteral("No connection string for program '%1' (ConnectLib).").arg(FProgramName));
    // The connection the configuration opened for its lookups, when it leads here, is taken over
    // rather than a second one opened beside it.
    std::unique_ptr<SqlConnection> connection =
        FKvConfigInfo ? FKvConfigInfo->TakeLookupConnection(m_connectString) : nullptr;
    if (!connection)
        connection = SqlConnection::open(m_connectString);
    if (m_options.DefaultLockTimeout > 0)
        connection->setLockTimeout(m_options.DefaultLockTimeout);
    connection->setLostHandler([this] {
        try {
            return ReplaceLostConnection();
        } catch (const Exception &error) {
            // Tried again at the next action (connection()).
            qWarning("Connection of %s not opened again: %s", qPrintable(FProgramName), qPrintable(error.message()));
            return false;
        }
    });
    return connection;
}

bool TKvSQLDatabase::ConnectionLost() const
{
    return m_connection && m_connection->isLost();
}

bool TKvSQLDatabase::ReplaceLostConnection()
{
    std::unique_ptr<SqlConnection> replacement = OpenConnection();
    // This is reached only when OpenConnection succeeded, so a failed open leaves the lost
    // connection as the current one.
    m_lostConnections.push_back(std::exchange(m_connection, std::move(replacement)));
    // The count is reset before the signal, so only NoteLostEdit calls made while datasets react
    // to ConnectionReplaced count. The exchange below reads that count and zeroes it.
    m_lostEdits = 0;
    emit ConnectionReplaced();
    return std::exchange(m_lostEdits, 0) > 0;
}

void TKvSQLDatabase::Disconnect()
{
    if (!m_connection)
        return;
    emit BeforeDisconnect();
    m_connection.reset();
    emit AfterDisconnect();
}

SqlConnection &TKvSQLDatabase::connection()
{
    // After a replacement that cost an edit, the new connection is already current, so the
    // caller's next call goes through. A failed replacement's EDatabaseError passes straight
    // through.
    if (ConnectionLost() && ReplaceLostConnection())
        throw EConnectionLost(EConnectionLost::changeLostText());
    Connect();
    return *m_connection;
}

Dataset *TKvSQLDatabase::CreateDataSet(QObject *owner)
{
    if (!dataSetFactory())
        throw EDatabaseError(QStringLiteral("No dataset class is registered for program connections."));
    return dataSetFactory()(*this, owner);
}

void TKvSQLDatabase::setDataSetFactory(DataSetFactory factory)
{
    dataSetFactory() = std::move(factory);
}
