// A second program for the record-lock tests: holds locks and edits rows on its own connection,
// driven line by line on stdin, one reply line per command on stdout.
//
//   lock <table> <key>      LOCKED | REFUSED <message> | ERROR <message>
//   unlock <table> <key>    UNLOCKED
//   race <table> <key> <n>  RACED <refusals> <unnamed> [<first unnamed message>]: takes and
//                           releases the lock until it has held it n times, counting the
//                           refusals and those that did not name their holder
//   open <select>           OPEN <rows>
//   edit <key>              EDITING | REFUSED <message> | ERROR <message>
//   set <field> <value>     SET
//   post | cancel | delete  POSTED | CANCELLED | DELETED (or ERROR <message>)
//   state                   STATE Browse|Edit|Insert|Inactive
//   begin | commit          BEGUN | COMMITTED: a write transaction (on SQLite it holds the
//                           database's write lock until it ends)
//
// Messages are percent-encoded so that their CR LF stay on one line.

#include "framework/data/KvMSAccess.h"
#include "platform/sql/SqlConnection.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

QString encoded(const QString &message)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(message));
}

class LockHolder
{
public:
    explicit LockHolder(const QString &connectionString)
        : m_connection(SqlConnection::open(connectionString))
        , m_query(std::make_unique<TKvMSQuery>())
    {
        m_query->setConnection(m_connection.get());
    }

    QString run(const QString &line)
    {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        try {
            return dispatch(command, rest);
        } catch (const EKvDBLockError &error) {
            return QStringLiteral("REFUSED ") + encoded(error.message());
        } catch (const Exception &error) {
            return QStringLiteral("ERROR ") + encoded(error.message());
        }
    }

private:
    QString dispatch(const QString &command, const QString &rest)
    {
        const QString first = rest.section(QLatin1Char(' '), 0, 0);
        const QString second = rest.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("lock")) {
            RecordLocks::of(*m_connection)->lock(this, m_connection->suiteDatabase(), first, second);
            return QStringLiteral("LOCKED");
        }
        if (command == QLatin1String("unlock")) {
            RecordLocks::of(*m_connection)->unlock(this, recordLockName(m_connection->suiteDatabase(), first, second));
            return QStringLiteral("UNLOCKED");
        }
        if (command == QLatin1String("race"))
            return race(first, second.section(QLatin1Char(' '), 0, 0), second.section(QLatin1Char(' '), 1).toInt());
        if (command == QLatin1String("open")) {
            m_query->close();
            m_query->setSql(rest);
            m_query->open();
            return QStringLiteral("OPEN %1").arg(m_query->recordCount());
        }
        if (command == QLatin1String("edit")) {
            if (!m_query->locate(QStringLiteral("UniqueKey"), rest))
                return QStringLiteral("ERROR no%20such%20row");
            m_query->edit();
            return QStringLiteral("EDITING");
        }
        if (command == QLatin1String("set")) {
            m_query->fieldByName(first).setValue(second);
            return QStringLiteral("SET");
        }
        if (command == QLatin1String("post")) {
            m_query->post();
            return QStringLiteral("POSTED");
        }
        if (command == QLatin1String("cancel")) {
            m_query->cancel();
            return QStringLiteral("CANCELLED");
        }
        if (command == QLatin1String("delete")) {
            m_query->deleteRecord();
            return QStringLiteral("DELETED");
        }
        if (command == QLatin1String("begin")) {
            m_connection->beginTransaction(true);
            return QStringLiteral("BEGUN");
        }
        if (command == QLatin1String("commit")) {
            m_connection->commit();
            return QStringLiteral("COMMITTED");
        }
        if (command == QLatin1String("state"))
            return QStringLiteral("STATE ")
                   + QString::fromLatin1(QMetaEnum::fromType<Dataset::State>().valueToKey(int(m_query->state())));
        return QStringLiteral("ERROR unknown%20command");
    }

    QString race(const QString &table, const QString &key, int holds)
    {
        const auto locks = RecordLocks::of(*m_connection);
        int refusals = 0;
        int unnamed = 0;
        QString firstUnnamed;
        for (int held = 0; held < holds;) {
            try {
                const QString name = locks->lock(this, m_connection->suiteDatabase(), table, key);
                QThread::usleep(500);
                locks->unlock(this, name);
                ++held;
            } catch (const EKvDBLockError &error) {
                ++refusals;
                if (error.UserName().isEmpty()) {
                    if (unnamed++ == 0)
                        firstUnnamed = error.message();
                }
            }
            QThread::usleep(200);
        }
        return QStringLiteral("RACED %1 %2 %3").arg(refusals).arg(unnamed).arg(encoded(firstUnnamed));
    }

    std::unique_ptr<SqlConnection> m_connection;
    std::unique_ptr<TKvMSQuery> m_query;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " <connection string>\n";
        return 2;
    }
    std::unique_ptr<LockHolder> holder;
    try {
        holder = std::make_unique<LockHolder>(QString::fromLocal8Bit(argv[1]));
    } catch (const Exception &error) {
        std::cout << "ERROR " << encoded(error.message()).toStdString() << std::endl;
        return 1;
    }
    std::cout << "READY" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromStdString(line).trimmed();
        if (text == QLatin1String("quit"))
            break;
        std::cout << holder->run(text).toStdString() << std::endl;
    }
    return 0;
}
