/*
 * Gives the first court-process records attachments. Receipt numbers are collected from receipts,
 * per category, and from dockets. For each one, inside one transaction, a generated PDF (via a
 * temporary file), a drawn JPEG and a URL are stored through the attachment store. The PDF is
 * assembled by hand as five numbered objects with a computed cross-reference table, and the image
 * is painted from shapes only. A single existing attachment row stops the whole step.
 */
#include "suite/DemoAttachmentSamples.h"

#include "attachments/store/dmAttachments.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/Exceptions.h"
#include "suite/DemoSuite.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Each category adds up to RecordsPerKind receipts, fewer when the table holds fewer.
const QStringList kCategories = {QStringLiteral("CLD"), QStringLiteral("CRI"), QStringLiteral("DVI"),
                                 QStringLiteral("ENF"), QStringLiteral("NON")};
constexpr int RecordsPerKind = 5;
// The demo clerk's employee number (DemoAccessSamples).
const char *const kClerkPerNo = "1001";

// Returns the first column of every result row as text, or an empty list when no row matches.
QStringList column(SqlConnection &connection, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(connection.database());
    if (!query.prepare(connection.prepareForStatement(sql)))
        throw EDatabaseError(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    QStringList result;
    while (query.next())
        result << query.value(0).toString();
    return result;
}

// The backslash is escaped first, so the backslashes added before parentheses are not doubled
// again. Characters outside Latin-1 do not survive toLatin1.
QByteArray pdfText(const QString &line)
{
    QByteArray text = line.toLatin1();
    text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return text;
}

// A one-page PDF with the lines in Helvetica (a font every reader has, so nothing is embedded).
QByteArray returnOfService(const QStringList &lines)
{
    // Text starts 72 points (one inch) from the left edge and 720 points up on a 612 × 792 page.
    // The leading is 16 points, so each T* moves down one line.
    QByteArray content = "BT /F1 12 Tf 72 720 Td 16 TL\n";
    for (const QString &line : lines)
        content += '(' + pdfText(line) + ") Tj T*\n";
    content += "ET\n";
    // Object numbers are the list positions plus one: catalog 1, pages 2, page 3, content stream
    // 4, font 5. The "n 0 R" references rely on that order. The stream's Length is the byte count
    // of content.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    // Each object's byte offset is recorded before it is appended, because the xref table lists
    // where each object starts.
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has objects.size() + 1 = 6 entries: the free entry 0 and one per object. Each
    // entry is exactly 20 bytes, with the offset padded to ten digits; offset 9, for example,
    // becomes 0000000009.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref points at the byte where the word xref begins.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A door with the paper posted on it, in shapes only: the generator runs without a GUI
// application, so without fonts.
QImage postingPhotograph(int seed)
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 640, 480);
    wall.setColorAt(0, QColor(196, 186, 160));
    wall.setColorAt(1, QColor(150, 140, 118));
    painter.fillRect(image.rect(), wall);
    // The seed turns the door's hue 37 degrees per picture. Seed 0 gives hue 20, seed 1 gives 57,
    // and seed 10 gives 390 % 360 = 30.
    const QColor door = QColor::fromHsv((20 + seed * 37) % 360, 120, 110);
    painter.setPen(QPen(door.darker(160), 6));
    painter.setBrush(door);
    painter.drawRect(200, 40, 240, 440);
    painter.setBrush(QColor(200, 170, 60));
    painter.drawEllipse(QPointF(410, 270), 10, 10);
    painter.setPen(QPen(QColor(120, 120, 120), 2));
    painter.setBrush(QColor(245, 245, 240));
    painter.drawRect(255, 110, 130, 170);
    painter.setPen(QPen(QColor(60, 60, 60), 3));
    for (int line = 0; line < 9; ++line)
        painter.drawLine(270, 135 + line * 16, 370 - (line * 13 + seed) % 40, 135 + line * 16);
    painter.end();
    return image;
}

} // namespace

// The database object connects as the TAMOR owner. Its connection serves the lookups and the
// transaction, and the same object is handed to the store.
void fillDemoAttachments(DemoSuite &suite)
{
    TKvSQLDatabase database;
    database.SetConnectString(suite.ownerConnectionString(QStringLiteral("TAMOR")));
    SqlConnection &connection = database.connection();
    // rowLimitClause(1) adds the dialect's way to ask for one row, which is enough to know the
    // table holds attachments.
    if (!column(connection,
                QStringLiteral("SELECT uniquekey FROM tamorattachments") + connection.dialect().rowLimitClause(1))
             .isEmpty())
        return;
    QStringList records;
    for (const QString &category : kCategories)
        records << column(connection,
                          QStringLiteral("SELECT receiptno FROM receipts WHERE category = ? ORDER BY receiptno")
                              + connection.dialect().rowLimitClause(RecordsPerKind),
                          {category});
    // Dockets follow the receipts in the list, so their pictures get the later seeds.
    records << column(connection, QStringLiteral("SELECT receiptno FROM dockets ORDER BY receiptno")
                                      + connection.dialect().rowLimitClause(RecordsPerKind));

    // The folder and the PDFs in it are removed when scratch goes out of scope, after the loop has
    // loaded every file.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw Exception(QStringLiteral("No temporary folder for the demo attachments: %1").arg(scratch.errorString()));
    TdtmAttachments store;
    store.SetConnection(&database);
    store.SetTableName(QStringLiteral("TamorAttachments"));
    store.SetAttachedToFKeyFields(QStringLiteral("ReceiptNo"));
    store.SetUserFKey(QString::fromLatin1(kClerkPerNo));
    // Every record's three attachments are written under this single transaction, which is
    // committed only after the last record.
    SqlTransaction transaction(connection);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString &receiptNo = records.at(i);
        store.SetAttachedToFKey(receiptNo);

        const QString pdf = scratch.filePath(QStringLiteral("Return of service %1.pdf").arg(receiptNo));
        QFile file(pdf);
        // A failed open, or a write returning −1, throws with the file's error text. Otherwise the
        // file is closed before the store reads it by name.
        if (!file.open(QIODevice::WriteOnly)
            || file.write(returnOfService({QStringLiteral("RETURN OF SERVICE"), QString(),
                                           QStringLiteral("Document %1").arg(receiptNo),
                                           QStringLiteral("Received and served by the Sheriff's Office."),
                                           QStringLiteral("Deputy: ______________________")}))
                   < 0)
            throw Exception(QStringLiteral("Cannot write '%1': %2").arg(pdf, file.errorString()));
        file.close();
        store.LoadAttachmentFromFile(store.CreateAttachmentRecord(), pdf);

        // The record's position is the seed, so neighbouring records' photographs differ in door
        // colour and line lengths.
        store.AddImageAttachment(postingPhotograph(int(i)), QStringLiteral("Posting %1.jpg").arg(receiptNo));
        store.AddURLAttachment(QStringLiteral("https://courts.example.org/docket/%1.html").arg(receiptNo));
    }
    transaction.commit();
}
