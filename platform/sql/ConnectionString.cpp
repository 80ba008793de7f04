/*
 * Turns the suite's name=value connection strings into ConnectionSettings and edits them. items
 * splits the text at ";" into trimmed pairs, and value and interpret read through it. interpret
 * first checks the Provider and the Initial Catalog for either engine, then hands the same text to
 * the SQLite or PostgreSQL reader to fill in the rest. Every rejected value throws EDatabaseError,
 * except a data folder that is missing or unreadable, which throws EConnectionLost. withValue
 * rewrites the text in place and keeps the other items exactly as written.
 */
#include "platform/sql/ConnectionString.h"

#include "platform/system/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QLatin1String kSupportedProviders("use Provider=SQLite or Provider=PostgreSQL");

// libpq options a connection string may carry, with the defaults that keep an idle client
// connection alive through firewalls and notice a dead server.
const QList<QPair<QString, QString>> &libpqDefaults()
{
    // An empty default means the option is passed on only when the string gives it a value.
    static const QList<QPair<QString, QString>> defaults = {
        {QStringLiteral("keepalives"), QStringLiteral("1")},
        {QStringLiteral("keepalives_idle"), QStringLiteral("60")},
        {QStringLiteral("keepalives_interval"), QStringLiteral("10")},
        {QStringLiteral("keepalives_count"), QStringLiteral("5")},
        {QStringLiteral("connect_timeout"), QStringLiteral("15")},
        {QStringLiteral("tcp_user_timeout"), QString()},
        {QStringLiteral("sslmode"), QString()},
    };
    return defaults;
}

// Compares without regard to case, so "SSPI", "True" and "YES" all count; anything else, including
// an empty value, is false.
bool isTrue(const QString &value)
{
    const QString v = value.toLower();
    return v == QLatin1String("sspi") || v == QLatin1String("true") || v == QLatin1String("yes");
}

QString suiteDatabaseName(const QString &catalog)
{
    // Only letters, digits and "_" are accepted, and the first character is not a digit, so
    // "Cfg_1" becomes "cfg_1" while "1cfg" or "my-db" throws; the lower-case result names a file
    // or a schema.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(catalog).hasMatch())
        throw EDatabaseError(QStringLiteral("Initial Catalog '%1' is not a valid database name.").arg(catalog));
    return catalog.toLower();
}

// "Keepalives Idle" and "keepalives_idle" both name libpq's keepalives_idle.
QString libpqName(const QString &name)
{
    // Only spaces become underscores, so "Connect Timeout" matches connect_timeout but
    // "connect-timeout" matches nothing.
    return name.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

void interpretSqlite(const QString &text, ConnectionSettings &settings)
{
    settings.dataFolder = ConnectionString::value(text, QStringLiteral("Data Source"));
    if (settings.dataFolder.isEmpty())
        throw EDatabaseError(
            QStringLiteral("The SQLite connection string names no Data Source (the suite's data folder)."));
    // Gone, or out of reach: said plainly, naming it (the engine's own text names neither).
    const QFileInfo folder(settings.dataFolder);
    // A directory must also be executable, because its files cannot be reached without that
    // permission.
    if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable())
        throw EConnectionLost(QStringLiteral("The data folder %1 is missing or cannot be read. "
                                             "Ask your administrator to make it available.")
                                  .arg(QDir::toNativeSeparators(settings.dataFolder)));
    // The path is made absolute against the current directory now, so relative Data Source values
    // keep naming the same folder later.
    settings.dataFolder = QDir(settings.dataFolder).absolutePath();
    // The catalog is checked after the folder, so a missing folder is reported first; for
    // PostgreSQL an empty catalog is allowed.
    if (settings.suiteDatabase.isEmpty())
        throw EDatabaseError(
            QStringLiteral("The SQLite connection string names no Initial Catalog (the suite database)."));
}

void interpretPostgres(const QString &text, ConnectionSettings &settings)
{
    // Server takes priority; Data Source is read only when Server is absent or empty.
    settings.server = ConnectionString::value(text, QStringLiteral("Server"));
    if (settings.server.isEmpty())
        settings.server = ConnectionString::value(text, QStringLiteral("Data Source"));
    const QString port = ConnectionString::value(text, QStringLiteral("Port"));
    if (!port.isEmpty()) {
        bool ok = false;
        settings.port = port.toInt(&ok);
        // An absent Port leaves 0; "0", "-1", "abc" and "70000" all throw.
        if (!ok || settings.port <= 0 || settings.port > 65535)
            throw EDatabaseError(QStringLiteral("Port '%1' is not a valid port number.").arg(port));
    }
    settings.database = ConnectionString::value(text, QStringLiteral("Database"));
    settings.integratedSecurity = isTrue(ConnectionString::value(text, QStringLiteral("Integrated Security")));
    // With integrated security, any User ID or Password in the string is ignored.
    if (!settings.integratedSecurity) {
        settings.userName = ConnectionString::value(text, QStringLiteral("User ID"));
        settings.password = ConnectionString::value(text, QStringLiteral("Password"));
    }
    settings.applicationName = ConnectionString::value(text, QStringLiteral("Application Name"));
    if (const QString cost = ConnectionString::value(text, QStringLiteral("Random Page Cost")); !cost.isEmpty()) {
        bool ok = false;
        const double value = cost.toDouble(&ok);
        // !(value > 0) also rejects NaN; "2.50" passes and is stored as "2.5".
        if (!ok || !(value > 0) || value > 1e6)
            throw EDatabaseError(QStringLiteral("Random Page Cost '%1' is not a positive number.").arg(cost));
        settings.randomPageCost = QString::number(value);
    }

    static const QRegularExpression plainValue(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    // For each known option, the first item whose normalised name matches overrides the default,
    // and unknown names are ignored. For example, "Keepalives Idle=30" gives "keepalives_idle=30",
    // while "sslmode=" with an empty value drops that option entirely.
    for (const auto &[name, defaultValue] : libpqDefaults()) {
        QString value = defaultValue;
        for (const ConnectionString::Item &item : ConnectionString::items(text)) {
            if (libpqName(item.first) == name) {
                value = item.second;
                break;
            }
        }
        if (value.isEmpty())
            continue;
        // Only plain tokens pass, so no value can carry spaces, quotes or "=" and each entry stays
        // a single name=value pair.
        if (!plainValue.match(value).hasMatch())
            throw EDatabaseError(QStringLiteral("Invalid value '%1' for %2.").arg(value, name));
        settings.libpqOptions << name + QLatin1Char('=') + value;
    }
}

} // namespace

// "Provider=SQLite; ;Flag" gives ("Provider","SQLite") and ("Flag",""). Only the first "=" splits
// an item, so "Password=a=b" has the value "a=b". There is no quoting, so a value cannot contain
// ";".
QList<ConnectionString::Item> ConnectionString::items(const QString &text)
{
    QList<Item> result;
    const QStringList parts = text.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? part : part.left(equals)).trimmed();
        if (name.isEmpty())
            continue;
        result.append({name, equals < 0 ? QString() : part.mid(equals + 1).trimmed()});
    }
    return result;
}

// An item that is present with an empty value cannot be told apart from one that is absent.
QString ConnectionString::value(const QString &text, const QString &name)
{
    for (const Item &item : items(text)) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    }
    return QString();
}

// Unlike items, this splits without trimming and keeps each kept part verbatim; empty parts
// disappear. withValue("A=1;B=2;a=3", "a", "9") gives "a=9;B=2", with the name written as passed.
QString ConnectionString::withValue(const QString &text, const QString &name, const QString &value)
{
    QStringList result;
    // When the value is empty, placed starts true, so every matching item is dropped and nothing
    // is appended.
    bool placed = value.isEmpty();
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (item.section(QLatin1Char('='), 0, 0).trimmed().compare(name, Qt::CaseInsensitive) != 0) {
            result << item;
        } else if (!placed) {
            result << name + QLatin1Char('=') + value;
            placed = true;
        }
    }
    if (!placed)
        result << name + QLatin1Char('=') + value;
    return result.join(QLatin1Char(';'));
}

bool ConnectionString::checksLogins(const QString &text)
{
    return value(text, QStringLiteral("Provider")).compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

ConnectionSettings ConnectionString::interpret(const QString &text)
{
    // A string of blanks only counts as empty.
    if (text.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("The connection string is empty."));
    const QString provider = value(text, QStringLiteral("Provider"));
    ConnectionSettings settings;
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        settings.engine = ConnectionSettings::Engine::SQLite;
    else if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        settings.engine = ConnectionSettings::Engine::PostgreSQL;
    else if (provider.isEmpty())
        throw EDatabaseError(QStringLiteral("The connection string names no Provider: %1.").arg(kSupportedProviders));
    else
        throw EDatabaseError(QStringLiteral("Provider '%1' is not supported: %2.").arg(provider, kSupportedProviders));

    // The catalog is validated for both engines before the engine-specific checks.
    const QString catalog = value(text, QStringLiteral("Initial Catalog"));
    if (!catalog.isEmpty())
        settings.suiteDatabase = suiteDatabaseName(catalog);

    if (settings.engine == ConnectionSettings::Engine::SQLite)
        interpretSqlite(text, settings);
    else
        interpretPostgres(text, settings);
    return settings;
}

// The SQLite form shows the folder as it was stored, which is absolute after interpret.
QString ConnectionSettings::location() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("SQLite, data in %1").arg(dataFolder);
    return QStringLiteral("PostgreSQL database %1 on %2").arg(database, server);
}
