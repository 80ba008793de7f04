/*
 * Checks that search text with broken Unicode, huge lengths, quotes, backslashes, NULs and SQL
 * fragments neither errors nor alters data on either engine. SetUp seeds five documents and five
 * executions and gives each pair one plaintiff from kPlaintiffs. The bar test pastes each case
 * into each bar's plaintiff edit, expects no error or message box, and compares the grid's receipt
 * numbers with the expected ones. It also checks that every table row is unchanged at the end. The
 * second test feeds a saved search an overlong value.
 */
#include "SearchFixture.h"

#include "courtprocess/main/fraTMRDocsSearch.h"
#include "courtprocess/main/fraTMRExecsSearch.h"
#include "framework/search/KvSearchLib.h"
#include "support/MessageBoxRecorder.h"
#include "support/Components.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>

namespace {

// Lone surrogates are invalid UTF-16 on their own; kReplaced is the stored plaintiff that the
// middle and end cases expect to match.
const QChar kHighSurrogate(0xD800);
const QChar kLowSurrogate(0xDC00);
const QString kReplaced = QStringLiteral("X") + QChar(QChar::ReplacementCharacter) + QStringLiteral("Y");

// The plaintiffs of the documents and of the executions, one record each.
const QStringList kPlaintiffs = {QStringLiteral("SMITH"), QStringLiteral("O'BRIEN"), QStringLiteral("BACK\\SLASH"),
                                 kReplaced, QStringLiteral("ZED")};

// Messages for a failure report, cut short: an engine's error may quote a statement of 100,000
// characters.
std::string brief(const QStringList &messages)
{
    const QString text = messages.join(QLatin1Char('\n'));
    // A 100,000-character message comes back as its first 400 characters plus "...", 403 in all.
    return (text.size() > 400 ? text.left(400) + QStringLiteral("...") : text).toStdString();
}

} // namespace

// Text an attacker (or a careless paste) puts into a search field: it never reaches the engine
// in a form that breaks the statement or passes the engine's limits, changes nothing, and
// finds the same rows on both engines.
class HostileSearchTextTest : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        // A skipped engine or a failed fixture SetUp leaves nothing to seed.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int i = 0; i < kPlaintiffs.size(); ++i) {
            // For i = 0 this gives AB15TMR000001CLD, and AB15TMR000001EXEC on the next line;
            // recordsOf builds the same numbers.
            const QString document = QStringLiteral("AB15TMR%1CLD").arg(i + 1, 6, 10, QLatin1Char('0'));
            const QString execution = QStringLiteral("AB15TMR%1EXEC").arg(i + 1, 6, 10, QLatin1Char('0'));
            addDocument(document, QStringLiteral("NOT SERVED"), QStringLiteral("Subject %1").arg(i), {});
            addExecution(execution, QStringLiteral("NOT SATISFIED"));
            // Plaintiffs are written straight into the tables, so stored names never pass through
            // the search edits.
            exec(QStringLiteral("TAMOR"), QStringLiteral("UPDATE receipts SET plaintiff = ? WHERE receiptno = ?"),
                 {kPlaintiffs.at(i), document});
            exec(QStringLiteral("TAMOR"), QStringLiteral("UPDATE dockets SET plaintiff = ? WHERE receiptno = ?"),
                 {kPlaintiffs.at(i), execution});
        }
    }

    // Every value of the tables a search could touch, in key order.
    QStringList tableContents()
    {
        QStringList rows;
        for (const char *table : {"receipts", "subjects", "dockets"}) {
            QSqlQuery query(rawConnection(QStringLiteral("TAMOR")));
            // Ordering by uniquekey makes the before and after lists comparable element by
            // element.
            EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY uniquekey").arg(QLatin1String(table))));
            while (query.next()) {
                QStringList values;
                for (int c = 0; c < query.record().count(); ++c)
                    values << query.value(c).toString();
                // Each row is all its columns joined with '|', so any changed value shows up.
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    // Pastes the text over the plaintiff edit's contents with real keys, then presses Enter.
    void pasteAndSearch(QWidget &frame, const QString &text)
    {
        auto *pages = component<QTabWidget>(frame, "pcSearch");
        ASSERT_TRUE(pages);
        // If several tabs start with "Complainants", the last one is left current.
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->tabText(i).startsWith(QLatin1String("Complainants")))
                pages->setCurrentIndex(i);
        }
        auto *edit = component<QLineEdit>(frame, "edtPlaintiff");
        ASSERT_TRUE(edit);
        edit->setFocus();
        QGuiApplication::clipboard()->setText(text);
        // Ctrl+A then Ctrl+V replaces the edit's contents through its own paste handling rather
        // than setText.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The record numbers of the plaintiffs, in number order.
    static QStringList recordsOf(const QStringList &plaintiffs, const char *suffix)
    {
        QStringList numbers;
        for (int i = 0; i < kPlaintiffs.size(); ++i) {
            // Walking kPlaintiffs in index order yields ascending numbers; {"O'BRIEN"} with "CLD"
            // gives AB15TMR000002CLD.
            if (plaintiffs.contains(kPlaintiffs.at(i)))
                numbers << QStringLiteral("AB15TMR%1").arg(i + 1, 6, 10, QLatin1Char('0')) + QLatin1String(suffix);
        }
        return numbers;
    }

    // Records message boxes for the whole test; each case clears it first.
    MessageBoxRecorder boxes;
};

TEST_P(HostileSearchTextTest, DocumentsAndExecutionsSearchBars)
{
    // found lists the plaintiffs a case must match: quotes and backslashes count literally, % and
    // _ still match anything, and the NUL case must still find SMITH.
    const struct
    {
        const char *what;
        QString pasted;
        QStringList found;
    } cases[] = {
        {"unpaired surrogate at the start", kHighSurrogate + QStringLiteral("SMITH"), {}},
        {"unpaired surrogate in the middle", QStringLiteral("X") + kLowSurrogate + QStringLiteral("Y"), {kReplaced}},
        {"unpaired surrogate at the end", QStringLiteral("X") + kHighSurrogate, {kReplaced}},
        {"30,000 letters", QString(30000, QLatin1Char('A')), {}},
        {"100,000 backslashes", QString(100000, QLatin1Char('\\')), {}},
        {"a backslash", QStringLiteral("BACK\\"), {QStringLiteral("BACK\\SLASH")}},
        {"a quote", QStringLiteral("O'B"), {QStringLiteral("O'BRIEN")}},
        {"a statement after a quote", QStringLiteral("x'); DELETE FROM receipts; --"), {}},
        {"a NUL", QStringLiteral("SM") + QChar(0) + QStringLiteral("ITH"), {QStringLiteral("SMITH")}},
        {"percent and underscore stay wildcards", QStringLiteral("%BRI_N"), {QStringLiteral("O'BRIEN")}},
    };
    // Snapshot taken before either bar is built, for the final comparison.
    const QStringList before = tableContents();
    ErrorBoxRecorder errors;
    TfraTMRDocsSearch documents(docsSources());
    TfraTMRExecsSearch executions(execsSources());
    const struct
    {
        QWidget *frame;
        Dataset *grid;
        const char *numberSuffix;
    } bars[] = {{&documents, tblDocMain.get(), "CLD"}, {&executions, tblExecMain.get(), "EXEC"}};
    for (const auto &bar : bars) {
        SCOPED_TRACE(bar.frame->objectName().toStdString());
        bar.frame->show();
        // The frame must be the active window so the simulated keys reach its edit.
        QApplication::setActiveWindow(bar.frame);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            // Clearing both recorders judges each case only by its own messages.
            boxes.messages.clear();
            errors.messages.clear();
            pasteAndSearch(*bar.frame, c.pasted);
            EXPECT_TRUE(errors.messages.isEmpty()) << brief(errors.messages);
            EXPECT_TRUE(boxes.messages.isEmpty()) << brief(boxes.messages);
            // An inactive grid ends the whole test here, so the later bars and the table
            // comparison do not run.
            ASSERT_TRUE(bar.grid->isActive());
            EXPECT_EQ(column(*bar.grid, QStringLiteral("RECEIPTNO")), recordsOf(c.found, bar.numberSuffix));
        }
        bar.frame->hide();
    }
    // The DELETE-after-quote case among the others must have left all three tables exactly as
    // seeded.
    EXPECT_EQ(tableContents(), before);
}

// A saved search holding a value longer than its field: the edit takes what fits, the search
// runs on that, and nothing reaches the engine's limits.
TEST_P(HostileSearchTextTest, SavedSearchWithAnOverlongValue)
{
    ErrorBoxRecorder errors;
    TfraTMRDocsSearch documents(docsSources());
    documents.show();
    QApplication::setActiveWindow(&documents);
    pasteAndSearch(documents, QStringLiteral("SMITH"));
    const QString saved = documents.SearchString();
    // The serialized search state holds the plaintiff value as FieldString=SMITH, which the next
    // step swaps out.
    ASSERT_TRUE(saved.contains(QStringLiteral("FieldString=SMITH")));
    const QString overlong = QString(30000, QLatin1Char('S'));
    documents.SetSearchString(
        QString(saved).replace(QStringLiteral("FieldString=SMITH"), QStringLiteral("FieldString=") + overlong));
    EXPECT_TRUE(boxes.messages.isEmpty()) << brief(boxes.messages);
    EXPECT_TRUE(errors.messages.isEmpty()) << brief(errors.messages);
    const QString kept = component<QLineEdit>(documents, "edtPlaintiff")->text();
    // Only the first 255 characters are kept, so kept is a prefix of overlong and no seeded
    // plaintiff matches it.
    EXPECT_EQ(kept.size(), 255);
    EXPECT_TRUE(overlong.startsWith(kept));
    EXPECT_TRUE(tblDocMain->isActive());
    EXPECT_EQ(tblDocMain->recordCount(), 0);
}

// Instantiates both tests once per database engine.
TAMORIX_BOTH_ENGINES(HostileSearchTextTest);
