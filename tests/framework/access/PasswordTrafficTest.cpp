#include "AccessSuiteTest.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <future>
#include <thread>

namespace {

// A session of its own on another thread: holds the write lock on the password tables, so the
// module's next statement that writes them waits, reads what pg_stat_activity shows of the
// other sessions meanwhile, and lets go once the statement calling the given routine waits (or
// after 30 s). Waiting for that very statement, not any, keeps a write from another of the
// module's sessions from ending the watch before the routine's statement is seen.
class ActivityWatcher
{
public:
    ActivityWatcher(const TestPgServer &server, const QString &database, const QString &routine)
        : m_routine(routine)
    {
        std::promise<QString> holding;
        m_holding = holding.get_future();
        m_thread = std::thread(
            [this, server, database, holding = std::move(holding)]() mutable { watch(server, database, holding); });
    }
    ~ActivityWatcher() { finish(); }

    // Empty when the lock is held; else why not.
    QString waitUntilHolding() { return m_holding.get(); }
    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // After finish().
    const QStringList &statementsSeen() const { return m_seen; }
    bool sawTheRoutineWait() const { return m_sawWaiting; }

private:
    void watch(const TestPgServer &server, const QString &database, std::promise<QString> &holding)
    {
        static std::atomic<int> counter{0};
        const QString name = QStringLiteral("activity_watcher_%1").arg(++counter);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setUserName(server.user);
            db.setDatabaseName(database);
            QSqlQuery query(db);
            if (!db.open() || !query.exec(QStringLiteral("BEGIN"))
                || !query.exec(QStringLiteral("LOCK TABLE empmast.users, empmast.loginhistory, empmast.loginfailures "
                                              "IN EXCLUSIVE MODE"))) {
                holding.set_value(db.lastError().text() + query.lastError().text());
            } else {
                holding.set_value(QString());
                readActivity(query);
                query.exec(QStringLiteral("COMMIT"));
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

    void readActivity(QSqlQuery &query)
    {
        const QDeadlineTimer deadline(30000);
        while (!m_sawWaiting && !deadline.hasExpired()) {
            // Inside a transaction the view keeps its first snapshot unless told otherwise.
            if (!query.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"))
                || !query.exec(QStringLiteral("SELECT query, wait_event_type FROM pg_stat_activity "
                                              "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                              "AND backend_type = 'client backend'")))
                return;
            while (query.next()) {
                if (!m_seen.contains(query.value(0).toString()))
                    m_seen << query.value(0).toString();
                m_sawWaiting = m_sawWaiting
                               || (query.value(1).toString() == QLatin1String("Lock")
                                   && query.value(0).toString().contains(m_routine, Qt::CaseInsensitive));
            }
        }
    }

    const QString m_routine;
    std::thread m_thread;
    std::future<QString> m_holding;
    QStringList m_seen;
    bool m_sawWaiting = false;
};

} // namespace

// What another session of the same server can read while the module works with passwords.
class PasswordTrafficTest : public AccessSuiteTest
{
protected:
    // Runs the call while a watcher holds the password tables until the statement calling the
    // routine waits; returns what the watcher saw.
    QStringList watched(const char *routine, const std::function<void()> &call)
    {
        ActivityWatcher watcher(pgServer(), pgDatabaseName(), QLatin1String(routine));
        const QString error = watcher.waitUntilHolding();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        call();
        watcher.finish();
        EXPECT_TRUE(watcher.sawTheRoutineWait())
            << "the statement calling " << routine << " never waited for the watcher's lock; seen:\n"
            << QStringList(watcher.statementsSeen()).join(QLatin1Char('\n')).toStdString();
        return watcher.statementsSeen();
    }

    static void expectNoneContains(const QStringList &statements, const QString &secret, const char *routine)
    {
        bool routineSeen = false;
        for (const QString &statement : statements) {
            EXPECT_FALSE(statement.contains(secret)) << statement.toStdString();
            routineSeen = routineSeen || statement.contains(QLatin1String(routine), Qt::CaseInsensitive);
        }
        EXPECT_TRUE(routineSeen) << "the watcher never saw " << routine;
    }
};

TEST_P(PasswordTrafficTest, PasswordsNeverShowInTheServersActivityView)
{
    TdtmAccess &access = createModule();

    loginAnswers = {{true, QStringLiteral("CLERK"), QStringLiteral("TAMOR2024")}};
    QString user;
    const QStringList login =
        watched("kvsp_login", [&] { user = access.Login(QStringLiteral("Tamor Process"), true); });
    EXPECT_EQ(user, QStringLiteral("CLERK"));
    expectNoneContains(login, QStringLiteral("TAMOR2024"), "kvsp_login");

    bool valid = true;
    const QStringList check = watched("fnkv_checkpassword", [&] {
        valid = access.CheckUserPassWord(QStringLiteral("CLERK"), QStringLiteral("ZQXWRONG1"));
    });
    EXPECT_FALSE(valid);
    expectNoneContains(check, QStringLiteral("ZQXWRONG1"), "fnkv_checkpassword");

    QString message;
    bool changed = false;
    const QStringList change = watched("fnkv_encryptpassword", [&] {
        changed = access.UpdateUserPassword(QStringLiteral("CLERK"), QStringLiteral("ZQXNEWPW1"), message);
    });
    EXPECT_TRUE(changed) << message.toStdString();
    expectNoneContains(change, QStringLiteral("ZQXNEWPW1"), "fnkv_encryptpassword");
    EXPECT_TRUE(access.CheckUserPassWord(QStringLiteral("CLERK"), QStringLiteral("ZQXNEWPW1")));
}

// Only PostgreSQL has other sessions that could read a statement's text.
INSTANTIATE_TEST_SUITE_P(Engines, PasswordTrafficTest, ::testing::Values(TestEngine::PostgreSQL), testEngineName);
