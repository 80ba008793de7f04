/*
 * Builds a demo suite with three sample steps (employees, a small set of court-process records,
 * then their attachments) and checks the attachments in two ways. First it checks them by SQL on
 * the TAMOR database: how many PDFs each category has, three attachments per receipt number and a
 * single adder. Then it reads them through the attachment store the program uses on its own
 * connection, saving each one to a file and comparing the bytes with the recorded size and the
 * expected content. Last, it reruns the attachment step to show it adds no rows.
 */
#include "attachments/store/dmAttachments.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "suite/DemoAttachmentSamples.h"
#include "suite/DemoEmpMastSamples.h"
#include "suite/DemoSuite.h"
#include "suite/DemoTamorSamples.h"
#include "support/DatabaseTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>

// The demo suite's attachments: a few documents and writs carry a PDF, a JPEG and a URL that
// the program reads through its attachment store.
class DemoAttachmentSamplesTest : public DatabaseTest
{
protected:
    QList<DemoSampleStep> steps() const
    {
        return {{QStringLiteral("Employee master"), fillDemoEmployees},
                {QStringLiteral("Court-process records"),
                 [](DemoSuite &suite) {
                     fillDemoTamor(suite, {300, 40, 10});
                 }},
                {QStringLiteral("Attachments of court-process records"), fillDemoAttachments}};
    }

    // Runs the query and returns the first column of every row as text. A failing statement is
    // reported with the driver's error, but the test goes on with an empty list.
    QStringList rows(SqlConnection &connection, const QString &sql)
    {
        QSqlQuery query(connection.database());
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        QStringList result;
        while (query.next())
            result << query.value(0).toString();
        return result;
    }
};

TEST_P(DemoAttachmentSamplesTest, FiveDocumentsPerCategoryAndFiveWritsCarryAttachments)
{
    DemoSuite suite(dataFolder() + QStringLiteral("/demo"), isPostgres() ? ownerServerConnectionString() : QString());
    suite.create(steps());
    auto tamor = suite.open(QStringLiteral("TAMOR"));
    // Writs have no receipts row, so the LEFT JOIN leaves their category NULL and COALESCE turns
    // it into EXEC. Sorted, the expected list is five each of CLD, CRI, DVI, ENF, EXEC and NON,
    // which makes 30 PDFs.
    const QStringList categories = rows(
        *tamor,
        QStringLiteral(
            "SELECT COALESCE(r.category, 'EXEC') FROM tamorattachments a LEFT JOIN receipts r ON r.receiptno = a.receiptno "
            "WHERE a.filename LIKE '%.pdf' ORDER BY 1"));
    QStringList expected;
    for (const char *category : {"CLD", "CRI", "DVI", "ENF", "EXEC", "NON"})
        expected << QStringList(5, QString::fromLatin1(category));
    EXPECT_EQ(categories, expected);
    // Any row returned is a receipt number with a count other than three.
    EXPECT_EQ(
        rows(*tamor, QStringLiteral("SELECT count(*) FROM tamorattachments GROUP BY receiptno HAVING count(*) <> 3")),
        QStringList());
    EXPECT_EQ(rows(*tamor, QStringLiteral("SELECT DISTINCT addedbyfkey FROM tamorattachments")),
              QStringList{QStringLiteral("1001")});

    // As the program reads them, on the program's connection.
    TKvSQLDatabase database;
    database.SetConnectString(suite.connectionString(QStringLiteral("TAMOR")));
    TdtmAttachments store;
    store.SetConnection(&database);
    store.SetTableName(QStringLiteral("TamorAttachments"));
    store.SetAttachedToFKeyFields(QStringLiteral("ReceiptNo"));
    // The lowest receipt number gives a fixed choice, and the same number is then expected inside
    // the PDF and the URL.
    const QString receiptNo = rows(*tamor, QStringLiteral("SELECT min(receiptno) FROM tamorattachments")).value(0);
    store.SetAttachedToFKey(receiptNo);
    // Asserting the count stops the test before the loop can walk a short list.
    ASSERT_EQ(store.AttachmentList().Count(), 3);
    QStringList names;
    for (const TKvAttachmentInfo *info : store.AttachmentList()) {
        names << QFileInfo(info->FileName()).suffix();
        // Naming each copy by its suffix keeps the three saved files from overwriting one another.
        const QString copy = QDir(dataFolder()).filePath(QStringLiteral("copy.") + names.last());
        ASSERT_TRUE(store.SaveAttachmentToFile(info->UniqueKey(), copy));
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.size(), info->Size());
        if (names.last() == u"pdf") {
            EXPECT_TRUE(bytes.startsWith("%PDF-1.4\n") && bytes.endsWith("%%EOF\n"));
            EXPECT_TRUE(bytes.contains(receiptNo.toLatin1()));
        } else if (names.last() == u"jpg") {
            EXPECT_EQ(QImage::fromData(bytes, "JPEG").size(), QSize(640, 480));
        } else {
            // The shortcut text uses CRLF line ends and has no trailing newline, so the comparison
            // is byte for byte.
            EXPECT_EQ(bytes, QStringLiteral("[InternetShortcut]\r\nURL=https://courts.example.org/docket/%1.html")
                                 .arg(receiptNo)
                                 .toUtf8());
        }
    }
    // The store lists the attachments in the order url, jpg, pdf.
    EXPECT_EQ(names, (QStringList{QStringLiteral("url"), QStringLiteral("jpg"), QStringLiteral("pdf")}));

    // A second run adds nothing.
    fillDemoAttachments(suite);
    // The 30 attached records times three attachments give 90 rows, and the rerun keeps that
    // count.
    EXPECT_EQ(rows(*tamor, QStringLiteral("SELECT count(*) FROM tamorattachments")), QStringList{QStringLiteral("90")});
}

TAMORIX_BOTH_ENGINES(DemoAttachmentSamplesTest);
