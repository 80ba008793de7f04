/*
 * Reads per-program settings from the ConnectLib table through a forward-only prepared query.
 * runLookup prefers a connection already serving the configured string. Otherwise it opens one of
 * its own and keeps it for later lookups. If that connection is found lost, it retries once on a
 * fresh connection. Components that own such a connection are listed per thread, so
 * TakeLookupConnection can hand an idle one over to a program connection to the same place.
 */
#include "framework/config/KvConfigInfo.h"

#include "platform/sql/SqlConnection.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace {

// A read-only query on a connection to the ConnectLib database; throws EDatabaseError.
QSqlQuery runOnConnectLib(SqlConnection &connection, const QString &sql, const QVariantList &bound = {})
{
    // The error text prefers the driver's databaseText and falls back to the general text when
    // that is empty.
    QSqlQuery query = connection.boundValuesQuery();
    query.setForwardOnly(true);
    if (!query.prepare(connection.prepareForStatement(sql)))
        throw EDatabaseError::fromEngine(query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                                    : query.lastError().databaseText());
    for (const QVariant &value : bound)
        query.addBindValue(value);
    if (!query.exec())
        throw EDatabaseError::fromEngine(query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                                    : query.lastError().databaseText());
    return query;
}

// Trailing blanks do not count in comparisons, as on the described server.
QString trimmedRight(const QString &text)
{
    // Only trailing whitespace is dropped: "P1  " binds as "P1", while a leading blank stays.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// The components of the calling thread that hold a connection for their lookups.
std::vector<TKvConfigInfo *> &componentsWithLookupConnections()
{
    // The list is per thread, so a component registered on one thread is never offered to a
    // TakeLookupConnection on another.
    thread_local std::vector<TKvConfigInfo *> components;
    return components;
}

} // namespace

TKvConfigInfo::~TKvConfigInfo()
{
    // Removing the component from the list keeps TakeLookupConnection from ever visiting a
    // destroyed component.
    std::erase(componentsWithLookupConnections(), this);
}

void TKvConfigInfo::keepLookupConnection(std::unique_ptr<SqlConnection> connection)
{
    // Any connection held before is released here. The component joins the list only once, however
    // many times it reconnects.
    m_lookupConnection = std::move(connection);
    std::vector<TKvConfigInfo *> &components = componentsWithLookupConnections();
    if (std::find(components.begin(), components.end(), this) == components.end())
        components.push_back(this);
}

// A connection found lost by the lookup is left to its owner, and the lookup runs once more on a
// new connection. A failed statement is reported as failedText says, when it says.
QSqlQuery TKvConfigInfo::runLookup(const QString &sql, const QVariantList &bound, const QString &failedText)
{
    const QString connectionString = ConnectionString();
    // A connection that already serves this string is borrowed, not owned: on loss it is only
    // dropped from use here.
    SqlConnection *connection = SqlConnection::serving(connectionString);
    for (int attempt = 0;; ++attempt) {
        if (!connection) {
            keepLookupConnection(SqlConnection::open(connectionString));
            connection = m_lookupConnection.get();
        }
        try {
            return runOnConnectLib(*connection, sql, bound);
        } catch (const EDatabaseError &error) {
            // Only the first attempt is retried, and only when the connection reports itself lost.
            // Any other error, or a second failure, leaves the loop through the throws below.
            if (attempt == 0 && connection->isLost()) {
                qWarning("Connection for ConnectLib lookups lost; opening a new one");
                connection = nullptr;
                continue;
            }
            if (failedText.isEmpty())
                throw;
            // chopped(1) drops failedText's last character, its full stop, so "Cannot read the
            // settings of program 'P'." becomes "Cannot read the settings of program 'P': <engine
            // message>".
            throw EDatabaseError::fromEngine(failedText.chopped(1) + QStringLiteral(": ") + error.message(),
                                             failedText);
        }
    }
}

QString TKvConfigInfo::LookupProgramSetting(const QString &AProgramID, const QString &AFieldName,
                                            const QString &ADefault)
{
    // While lookups are skipped the result is an empty string, not ADefault.
    if (SkipLookups())
        return QString();
    static const QRegularExpression column(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The column name is placed into the SQL text rather than bound, so only plain identifiers are
    // accepted.
    if (!column.match(AFieldName).hasMatch())
        throw EDatabaseError(QStringLiteral("'%1' is not a column of ConnectLib.").arg(AFieldName));

    QSqlQuery query = runLookup(
        QStringLiteral("SELECT %1, UseInitial FROM ConnectLib WHERE ProgramID = ?").arg(AFieldName),
        {trimmedRight(AProgramID)},
        QStringLiteral("Cannot read the settings of program '%1' from ConnectLib.").arg(AProgramID.trimmed()));
    // With no row for the program the result is empty. A nonzero UseInitial selects ADefault
    // instead of the stored column.
    if (!query.next())
        return QString();
    if (query.value(1).toInt() != 0)
        return ADefault;
    return query.value(0).toString();
}

void TKvConfigInfo::GetProgramList(QStringList &APrograms)
{
    // The list is cleared first, so skipped lookups leave it empty.
    APrograms.clear();
    if (SkipLookups())
        return;
    QSqlQuery query = runLookup(QStringLiteral("SELECT ProgramID FROM ConnectLib ORDER BY ProgramID"));
    while (query.next())
        APrograms << query.value(0).toString();
}

std::unique_ptr<SqlConnection> TKvConfigInfo::TakeLookupConnection(const QString &AConnectString)
{
    // The first registered connection that is still alive and leadsAs the string is moved out. Its
    // component stays listed with an empty slot and opens a new connection on its next lookup.
    for (TKvConfigInfo *component : componentsWithLookupConnections()) {
        std::unique_ptr<SqlConnection> &connection = component->m_lookupConnection;
        if (connection && !connection->isLost() && connection->leadsAs(AConnectString))
            return std::move(connection);
    }
    return nullptr;
}
