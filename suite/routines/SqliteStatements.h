#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>

struct sqlite3;

// Statements of the suite's SQLite routines on a connection's own handle, so procedures (given
// a Qt connection) and functions (given only the handle) share them. Parameters are bound
// positionally: null, integers and text. Failures raise EDatabaseError with SQLite's text, or
// EDatabaseBusy (throwError).
namespace SqliteStatements {

// After a failed call on the handle: EDatabaseBusy when another connection held the write lock
// past the busy timeout (as the program's own statements report it, the engine's text logged),
// else EDatabaseError with `text`.
[[noreturn]] void throwError(sqlite3 *db, const QString &text);

// The first column of the first row as text; nullopt when there is no row or it is NULL.
std::optional<QString> scalar(sqlite3 *db, const char *sql, std::initializer_list<QVariant> parameters = {});
// Every column of the first row as text (NULL as a null string); nullopt when there is no row.
std::optional<QStringList> firstRow(sqlite3 *db, const char *sql, std::initializer_list<QVariant> parameters = {});
// Runs a statement to its end.
void exec(sqlite3 *db, const char *sql, std::initializer_list<QVariant> parameters = {});

// Takes the database's write lock for a routine: BEGIN IMMEDIATE on a connection without a
// transaction (committed by commit()), a savepoint inside the caller's own transaction.
// Rolled back when not committed. Keep it short: every other writer waits meanwhile.
class WriteTransaction
{
public:
    explicit WriteTransaction(sqlite3 *db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit();

private:
    sqlite3 *m_db;
    bool m_own;
    bool m_done = false;
};

} // namespace SqliteStatements
