#pragma once

#include "framework/config/TollvikCfg.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Dataset;
class SqlConnection;

// Options of a program connection.
class TKvSQLDatabaseOptions
{
public:
    // Milliseconds a statement waits for a lock; 0 or less sends nothing, so statements wait
    // as long as the server lets them.
    int DefaultLockTimeout = -1;
    // A connection (and its datasets) stored as open is not opened when its owner is built.
    bool KeepDesignConnected = false;
    // The provider named in stored definitions; the connection string decides the engine.
    QString Provider = QStringLiteral("SQLOLEDB.1");
};

// A connection by program name: each time it opens, it asks its configuration component for
// the program's connection string (its ConnectLib row), so a changed
// ConnectLib row or INI overlay takes effect at the next connect. It never asks for a login.
class TKvSQLDatabase : public QObject
{
    Q_OBJECT

public:
    // How CreateDataSet makes the dataset of a connection (the framework's query).
    using DataSetFactory = std::function<Dataset *(TKvSQLDatabase &connection, QObject *owner)>;

    explicit TKvSQLDatabase(QObject *owner = nullptr);
    ~TKvSQLDatabase() override;

    QString KvVersion() const { return QStringLiteral("2.1"); }

    QString ProgramName() const { return FProgramName; }
    void SetProgramName(const QString &value);
    TKvCustomConfigInfo *KvConfigInfo() const { return FKvConfigInfo; }
    void SetKvConfigInfo(TKvCustomConfigInfo *value);
    TKvSQLDatabaseOptions &Options() { return m_options; }
    const TKvSQLDatabaseOptions &Options() const { return m_options; }
    void SetOptions(const TKvSQLDatabaseOptions &value) { m_options = value; }

    // The program's help and log paths; empty without a configuration.
    QString HelpFilePath() const;
    QString LogFilePath() const;

    QString ConnectString() const { return m_connectString; }
    void SetConnectString(const QString &value) { m_connectString = value; }
    bool LoginPrompt() const { return false; }

    // Opens the connection (looking the connection string up again); does nothing when open.
    // Throws EDatabaseError (lookup or connect); the connection then stays closed.
    void Connect();
    void Disconnect();
    bool Connected() const { return m_connection != nullptr; }
    void SetConnected(bool value) { value ? Connect() : Disconnect(); }

    // The open connection, connecting first when closed. A connection the server ended is
    // replaced first (ReplaceLostConnection); EConnectionLost when an edit was lost with it.
    SqlConnection &connection();
    // Whether the server ended the open connection.
    bool ConnectionLost() const;
    // Opens a new connection (looking the connection string up again) in place of one the server
    // ended; linked datasets follow it (ConnectionReplaced) and an edit in progress on the lost
    // one is cancelled, its record lock gone with the session. Returns whether an edit was lost.
    // Throws EDatabaseError when no new connection can be opened; the lost one then stays.
    bool ReplaceLostConnection();
    // Called by a dataset whose edit is cancelled because its connection was lost.
    void NoteLostEdit() { ++m_lostEdits; }

    // A dataset on this connection owned by owner (the framework's query).
    Dataset *CreateDataSet(QObject *owner);
    static void setDataSetFactory(DataSetFactory factory);

signals:
    void AfterConnect();
    void BeforeDisconnect();
    void AfterDisconnect();
    // A new connection took the place of one the server ended (datasets follow it).
    void ConnectionReplaced();

protected:
    virtual void DoConnect();

private:
    void ApplyConfigInfo();
    std::unique_ptr<SqlConnection> OpenConnection();

    QString FProgramName;
    QPointer<TKvCustomConfigInfo> FKvConfigInfo;
    TKvSQLDatabaseOptions m_options;
    QString m_connectString;
    std::unique_ptr<SqlConnection> m_connection;
    // Connections the server ended, kept while callers up the stack may still hold them.
    std::vector<std::unique_ptr<SqlConnection>> m_lostConnections;
    int m_lostEdits = 0;
};
