#pragma once

#include "attachments/store/dmAttachments.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/FileAssociations.h"
#include "support/DatabaseTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <memory>

// The desktop as the store sees it: every type has an icon (but the types listed in noIcon),
// every file and address opens (unless refuse); what was asked is recorded.
class FakeAssociations : public FileAssociations
{
public:
    QIcon typeIcon(const QString &fileName) override
    {
        asked << fileName;
        if (noIcon.contains(QFileInfo(fileName).suffix().toLower()))
            return QIcon();
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        return QIcon(pixmap);
    }
    bool open(const QUrl &url) override
    {
        opened << url;
        return !refuse;
    }

    QStringList asked;
    QStringList noIcon;
    QList<QUrl> opened;
    bool refuse = false;
};

// The suite's TAMOR database (and the record locks' KVADMIN) and a store over its
// TamorAttachments on a program connection as the application role, for documents keyed by
// ReceiptNo and added by the employee "1001".
class AttachmentStoreTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("TAMOR"), QStringLiteral("KVADMIN")});
        database.SetConnectString(connectionString(QStringLiteral("TAMOR")));
        store = newStore();
    }

    void TearDown() override
    {
        store.reset();
        database.Disconnect();
        DatabaseTest::TearDown();
    }

    std::unique_ptr<TdtmAttachments> newStore()
    {
        auto made = std::make_unique<TdtmAttachments>(associations);
        made->SetConnection(&database);
        made->SetTableName(QStringLiteral("TamorAttachments"));
        made->SetAttachedToFKeyFields(QStringLiteral("ReceiptNo"));
        made->SetUserFKey(QStringLiteral("1001"));
        return made;
    }

    SqlConnection &connection() { return database.connection(); }

    static QByteArray randomBytes(qint64 size)
    {
        QByteArray data(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            data[i] = char(QRandomGenerator::global()->bounded(256));
        return data;
    }

    QString writeFile(const QString &name, const QByteArray &data)
    {
        const QString path = QDir(dataFolder()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(data);
        return path;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Adds a file as the attachments frame does: a new row and its bytes in one transaction.
    QString addFile(const QString &path, const TKvProgressEvent &progress = {})
    {
        SqlTransaction transaction(connection());
        const QString key = store->CreateAttachmentRecord();
        EXPECT_TRUE(store->LoadAttachmentFromFile(key, path, progress));
        transaction.commit();
        return key;
    }

    // Statements as the suite's owner, checked apart from the code under test.
    QSqlQuery owner(const QString &sql, const QVariantList &values = {})
    {
        return run(rawConnection(QStringLiteral("TAMOR")), sql, values);
    }
    QVariant ownerValue(const QString &sql, const QVariantList &values = {})
    {
        return scalar(rawConnection(QStringLiteral("TAMOR")), sql, values);
    }
    int rowCount(const QString &table) { return ownerValue(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
    // The stored chunks' lengths in chunk order.
    QList<int> chunkLengths(const QString &key)
    {
        QSqlQuery query = owner(QStringLiteral("SELECT chunkno, length(data) FROM tamorattachmentchunks "
                                               "WHERE attachmentkey = ? ORDER BY chunkno"),
                                {key});
        QList<int> lengths;
        for (int number = 1; query.next(); ++number) {
            EXPECT_EQ(query.value(0).toInt(), number);
            lengths << query.value(1).toInt();
        }
        return lengths;
    }
    // A row written as the owner, with its bytes in one chunk (none when empty).
    void storeRow(const QString &key, const QString &receiptNo, const QString &fileName,
                  const QByteArray &data = QByteArray())
    {
        owner(QStringLiteral("INSERT INTO tamorattachments (uniquekey, receiptno, filename, dateadded, addedbyfkey) "
                             "VALUES (?, ?, ?, '2015-03-05 10:00:00', '1001')"),
              {key, receiptNo, fileName});
        if (!data.isEmpty())
            owner(QStringLiteral("INSERT INTO tamorattachmentchunks (attachmentkey, chunkno, data) VALUES (?, 1, ?)"),
                  {key, data});
    }

    std::shared_ptr<FakeAssociations> associations = std::make_shared<FakeAssociations>();
    TKvSQLDatabase database;
    std::unique_ptr<TdtmAttachments> store;
};

// One call of a progress event.
struct ProgressCall
{
    QObject *sender;
    int percent;
    QString message;
    bool operator==(const ProgressCall &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const ProgressCall &call)
{
    return out << call.percent << " \"" << call.message.toStdString() << "\"";
}
