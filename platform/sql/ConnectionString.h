#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What a suite connection string says, once interpreted.
struct ConnectionSettings
{
    enum class Engine { SQLite, PostgreSQL };

    Engine engine = Engine::SQLite;
    // The suite database the connection belongs to (Initial Catalog), lower case: the SQLite
    // file "<dataFolder>/<name>.db" or the PostgreSQL schema.
    QString suiteDatabase;

    // SQLite: the suite's data folder (Data Source).
    QString dataFolder;

    // PostgreSQL.
    QString server;
    int port = 0;
    QString database;
    QString userName;
    QString password;
    bool integratedSecurity = false;
    QString applicationName;
    // libpq connection options ("keepalives_idle=30"...), passed through as given.
    QStringList libpqOptions;
    // The planner's price of a page read out of order (Random Page Cost), set for each session:
    // 1.1 unless the string says otherwise, which suits SSD storage (the server's default of 4
    // prices index reads as if on spinning disks, and the searches then choose slower plans).
    QString randomPageCost = QStringLiteral("1.1");

    // Where the connection leads, for messages: "SQLite, data in <folder>" or "PostgreSQL
    // database <database> on <server>".
    QString location() const;
};

// The suite's name=value connection strings ("Provider=SQLite;Data Source=/srv/suite/data;
// Initial Catalog=cfg"). Items are separated by ";"; names compare without regard to case and
// are trimmed here (unlike the INI overlay, which keeps items as written).
class ConnectionString
{
public:
    using Item = QPair<QString, QString>;

    // The items in order, names and values trimmed; items without a name are dropped.
    static QList<Item> items(const QString &text);
    // The value of the first item of that name ("" when absent).
    static QString value(const QString &text, const QString &name);
    // The text with every item of that name replaced by one "name=value" where the first was
    // (appended when there was none); an empty value removes the items. Other items stay as written.
    static QString withValue(const QString &text, const QString &name, const QString &value);

    // Whether the string leads to a server that checks logins and their rights (PostgreSQL), where
    // the program's own login may not change the schema, rather than to database files that whoever
    // opens them may change. Read from the Provider alone; the rest is not interpreted.
    static bool checksLogins(const QString &text);

    // Interprets a connection string; throws EDatabaseError for an empty string, a provider
    // other than SQLite or PostgreSQL, or values that cannot work.
    static ConnectionSettings interpret(const QString &text);
};
