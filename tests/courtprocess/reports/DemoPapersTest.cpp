/*
 * Prints the demo suite through the reports form with a font-based measurer and checks the
 * recorded prints. The helpers in the anonymous namespace each scan one RenderedReport's pages and
 * items and return findings as strings of the form "report item (page n): ..."; summary() groups
 * those findings by the text before " (page". The fixture's print methods drive the Reports menu,
 * the document papers and the execution papers into the recorded prints. Each test then runs the
 * helpers over those prints or compares them. answer() plays the menu's option dialog and reads
 * documentStatus, which the second test sets for each status in turn.
 */
#include "courtprocess/data/DocumentPrintQueries.h"
#include "courtprocess/data/ExecutionPrintQueries.h"
#include "courtprocess/data/TamorMainRights.h"
#include "courtprocess/main/TamorReportMenu.h"
#include "courtprocess/reports/ReportsFormFixture.h"
#include "courtprocess/reports/TamorLedgers.h"
#include "framework/data/KvMSAccess.h"
#include "platform/report/FontMeasurer.h"
#include "platform/report/ReportDisplay.h"
#include "support/ReportPages.h"
#include "support/ReportSpecimens.h"

#include <QMap>
#include <climits>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using Entry = TamorReportMenu::Entry;

// The texts of the print that do not fit their frames, measured as the print measured them: a
// run past either side of its item, or (where the item clips) a line below its foot.
QStringList cutTexts(const RenderedReport &printed, const TextMeasurer &measurer)
{
    QStringList cut;
    for (int p = 0; p < printed.pages.size(); ++p) {
        for (const PageItem &item : printed.pages.at(p).items) {
            const PageText *text = item.text();
            // Items without text, or with only whitespace, are skipped, since blank text shows no
            // cut.
            if (!text || item.plainText().trimmed().isEmpty())
                continue;
            bool fits = true;
            for (const TextLine &line : text->lines) {
                for (const TextRun &run : line.runs) {
                    // The right edge uses the trimmed text's width, so surrounding spaces never
                    // count as overflow. Example: a run at x 10 whose ink measures 300 in an item
                    // 305 wide gives right 310, which is past 307, so the item is reported.
                    const double right = run.x + measurer.width(run.text.trimmed(), run.font);
                    fits = fits && run.x >= -2 && right <= item.rect.width() + 2;
                }
            }
            // Only clipping items are checked vertically: the last line's baseline must lie within
            // the item's height, while unclipped text may run below its foot.
            if (text->clip && !text->lines.isEmpty())
                fits = fits && text->lines.last().baseline <= item.rect.height();
            if (!fits)
                cut << QStringLiteral("%1 %2 (page %3): \"%4\"")
                           .arg(printed.name, item.name)
                           .arg(p + 1)
                           .arg(item.plainText());
        }
    }
    return cut;
}

// Texts of the print that touch or overlap another text on the same line: less than a millimetre
// of paper between the ink of two items.
QStringList touchingTexts(const RenderedReport &printed, const TextMeasurer &measurer)
{
    // One box per run of visible text in page coordinates, with its owning item, so that runs of
    // the same item are never compared with each other.
    struct Ink
    {
        QRect box;
        const PageItem *item;
    };
    QStringList touching;
    for (int p = 0; p < printed.pages.size(); ++p) {
        QList<Ink> inks;
        for (const PageItem &item : printed.pages.at(p).items) {
            const PageText *text = item.text();
            if (!text)
                continue;
            // top carries the previous line's bottom, so each run's box spans from there to its
            // own line's bottom.
            int top = 0;
            for (const TextLine &line : text->lines) {
                for (const TextRun &run : line.runs) {
                    const QString ink = run.text.trimmed();
                    if (ink.isEmpty())
                        continue;
                    // The box starts after the run's leading whitespace. For a run "  ABC",
                    // indexOf finds the ink at 2, so the width of the two spaces is added to the
                    // run's x.
                    const int left =
                        item.rect.x() + run.x + int(measurer.width(run.text.left(run.text.indexOf(ink)), run.font));
                    inks << Ink{QRect(left, item.rect.y() + top, int(measurer.width(ink, run.font)), line.bottom - top),
                                &item};
                }
                top = line.bottom;
            }
        }
        // Each unordered pair of boxes on a page is compared once (b > a).
        for (int a = 0; a < inks.size(); ++a) {
            for (int b = a + 1; b < inks.size(); ++b) {
                const QRect &first = inks.at(a).box;
                const QRect &second = inks.at(b).box;
                // A pair counts as sharing a line only when the boxes overlap vertically by more
                // than 100. Example: first y 0, height 250, and second y 200 give 250 <= 300, so
                // the pair is skipped.
                if (inks.at(a).item == inks.at(b).item || first.y() + first.height() <= second.y() + 100
                    || second.y() + second.height() <= first.y() + 100)
                    continue;
                // Widening the first box by 100 on each side makes any horizontal gap under 100,
                // or any overlap, count as touching.
                if (first.adjusted(-100, 0, 100, 0).intersects(second))
                    touching << QStringLiteral("%1 %2 touches %3 (page %4): \"%5\" \"%6\"")
                                    .arg(printed.name, inks.at(a).item->name, inks.at(b).item->name)
                                    .arg(p + 1)
                                    .arg(inks.at(a).item->plainText(), inks.at(b).item->plainText());
            }
        }
    }
    return touching;
}

// Tokens of the wording left unmerged: a bracketed word, or the text an unknown token gives.
QStringList unmergedTokens(const RenderedReport &printed)
{
    // Matches an uppercase bracketed token such as "[NAME]", or the text UNKNOWN.
    static const QRegularExpression token(QStringLiteral("\\[[A-Z0-9_]+\\]|UNKNOWN"));
    QStringList found;
    for (const Page &page : printed.pages) {
        for (const PageItem &item : page.items) {
            if (item.text() && token.match(item.plainText()).hasMatch())
                found << printed.name + QLatin1Char(' ') + item.name + QStringLiteral(": ") + item.plainText();
        }
    }
    return found;
}

// A grouped list: each page holding one of its rows holds the headings of the row's groups.
struct GroupHeadings
{
    QString report;
    QString row; // an item of the innermost band that prints rows
    QStringList headings;
};

// For each list definition naming this report, every page that holds the row item must also hold
// each heading item. Pages with no row, such as a report's total page, are not checked.
QStringList pagesWithoutHeadings(const RenderedReport &printed, const QList<GroupHeadings> &lists)
{
    QStringList missing;
    for (const GroupHeadings &list : lists) {
        if (list.report != printed.name)
            continue;
        for (int p = 0; p < printed.pages.size(); ++p) {
            const Page &page = printed.pages.at(p);
            if (!findItem(page, list.row))
                continue;
            for (const QString &heading : list.headings) {
                if (!findItem(page, heading))
                    missing << QStringLiteral("%1: no %2 above %3 (page %4 of %5)")
                                   .arg(printed.name, heading, list.row)
                                   .arg(p + 1)
                                   .arg(printed.pages.size());
            }
        }
    }
    return missing;
}

// The papers and levies a list prints in more than one place: a number whose group comes back
// after another group's. The geography report lists a paper under each area of its subjects, so
// there a number counts within its area and district.
QStringList numbersPrintedApart(const RenderedReport &printed)
{
    QStringList apart;
    QSet<QString> seen;
    QHash<QString, QString> last; // by item name, the last key printed
    // The area and district carry forward from the latest geography labels, even across pages. On
    // reports without those labels they stay empty, so the key there is just the item and its
    // number.
    QString area;
    QString district;
    for (int p = 0; p < printed.pages.size(); ++p) {
        for (const PageItem &item : printed.pages.at(p).items) {
            if (item.name == QLatin1String("lblGeoArea"))
                area = item.plainText();
            else if (item.name == QLatin1String("lblGeoSub1"))
                district = item.plainText();
            if ((item.name != QLatin1String("dbtReceiptNo") && item.name != QLatin1String("dbtLevyNo"))
                || item.plainText().isEmpty())
                continue;
            // Example: a receipt number 1001 under area "Zone" and district "North" gives the key
            // "dbtReceiptNo Zone North 1001".
            const QString key = QStringList{item.name, area, district, item.plainText()}.join(QLatin1Char(' '));
            // Consecutive prints of the same number are rows of one paper, including across a page
            // break, so only the first of a run is taken; last is kept per item name, so receipt
            // and levy numbers are tracked apart.
            if (key == last.value(item.name))
                continue;
            last.insert(item.name, key);
            // seen spans the whole report, so a number reappearing after any other number of the
            // same item is reported.
            if (seen.contains(key))
                apart << QStringLiteral("%1 %2 again (page %3)").arg(printed.name, key).arg(p + 1);
            seen << key;
        }
    }
    return apart;
}

// One line per kind of finding (the text before " (page"): how often, and its first instance.
std::string summary(const QStringList &findings)
{
    QMap<QString, std::pair<int, QString>> kinds;
    for (const QString &finding : findings) {
        // indexOf gives -1 for a finding without " (page", and left(-1) returns the whole string,
        // so such a finding forms a kind of its own.
        auto &kind = kinds[finding.left(finding.indexOf(QStringLiteral(" (page")))];
        // The count is post-incremented, so only the first finding of each kind is kept as its
        // example.
        if (kind.first++ == 0)
            kind.second = finding;
    }
    QString text = QString::number(findings.size()) + QStringLiteral(" found:");
    // QMap iterates kinds in key order, so the summary lists them alphabetically.
    for (const auto &[count, first] : std::as_const(kinds))
        text += QStringLiteral("\n%1x %2").arg(count).arg(first);
    return text.toStdString();
}

} // namespace

// The demo suite printed whole in the program's fonts: every entry of the Reports menu over all
// its dates, the papers of documents of every category (the child-support returns of each kind
// too), of writs and levies, and the ledgers.
class DemoPapersTest : public ReportsFormTest
{
protected:
    QList<DemoSampleStep> sampleSteps() const override { return demoSampleSteps(); }

    void createForm()
    {
        ReportsFormTest::createForm();
        // Prints are laid out with font-measured widths, the same measurer class the checks use,
        // so layout and checks agree on each text's width.
        reports->setMeasurer(std::make_unique<FontMeasurer>());
        // Fills the officer lookup that the Officer option reads its first name from.
        module->qryEmpMastLookup->setSql(OfficerListQuery::build(true, {}).sql);
        module->qryEmpMastLookup->open();
    }

    // The option dialog: the whole demo period and the first row of the mode's list.
    bool answer(const QString &mode, QString &from, QString &to, QString &option) const
    {
        from = QStringLiteral("01/01/2000");
        to = QStringLiteral("12/31/2030");
        // Opens the list when it is closed and leaves its cursor on the first row, whose field
        // becomes the option.
        const auto first = [&](Dataset &list, const char *field) {
            if (!list.isActive())
                list.open();
            list.first();
            option = list.fieldByName(QLatin1String(field)).asString();
        };
        // For RecStatus, a set documentStatus is used only if locate finds it in the status table;
        // otherwise the option is empty. With no documentStatus set, the first status is used.
        if (mode == QLatin1String("Officer"))
            first(*module->qryEmpMastLookup, "Name");
        else if (mode == QLatin1String("Clerk"))
            first(*module->qryUsers, "USERNAME");
        else if (mode == QLatin1String("RecStatus") && !documentStatus.isEmpty())
            option = module->tblRecStatus->locate(QStringLiteral("Name"), documentStatus) ? documentStatus : QString();
        else if (mode == QLatin1String("RecStatus"))
            first(*module->tblRecStatus, "Name");
        else if (mode == QLatin1String("ExecStatus"))
            first(*module->tblExecStatus, "Name");
        return true;
    }

    void printMenuReports()
    {
        TamorReportMenu menu(*module, *reports,
                             [this](const QString &mode, QString &from, QString &to, QString &option) {
                                 return answer(mode, from, to, option);
                             });
        // A fixed today keeps date-dependent output the same on every run, which the comparison of
        // two prints relies on.
        menu.Today = [] { return QDate(2026, 1, 15); };
        menu.geoAreaCaption = QStringLiteral("Zone");
        menu.geoSub1Caption = QStringLiteral("District");
        // Runs every entry whose integer value lies from ActivityReport through GeoArea, one after
        // another on the same menu.
        for (int entry = int(Entry::ActivityReport); entry <= int(Entry::GeoArea); ++entry)
            menu.Run(Entry(entry));
    }

    // The first documents of each category, each paper for its first subject; a child-support
    // document's returns of every kind.
    void printDocumentPapers()
    {
        // The join yields one row per subject with role R, so a receipt number repeats. Ordering
        // by category, then receipt, then subject makes the cap take each category's first
        // documents, and each document's first subject key.
        QSqlQuery documents =
            run(*tamor, QStringLiteral("SELECT R.receiptno, R.category, S.uniquekey FROM receipts R "
                                       "JOIN subjects S ON S.receiptno = R.receiptno AND S.role = 'R' "
                                       "ORDER BY R.category, R.receiptno, S.uniquekey"));
        QHash<QString, int> perCategory;
        QSet<QString> printed;
        while (documents.next()) {
            const QString receiptNo = documents.value(0).toString();
            const QString category = documents.value(1).toString();
            // A document already printed for its first subject is skipped, and each category stops
            // after four documents.
            if (printed.contains(receiptNo) || perCategory[category] >= 4)
                continue;
            printed << receiptNo;
            ++perCategory[category];
            const QString key = documents.value(2).toString();
            module->OpenDocument(receiptNo);
            // The process type is copied into the report context before printing, since the papers
            // read it from there.
            context->processType = module->tblDocView->fieldByName(QStringLiteral("TypeWrit")).asString();
            DocumentPrintQueries::OpenReceipt(*module, receiptNo);
            reports->Print(QStringLiteral("rptDocReceipt"), QStringLiteral("Screen"));
            DocumentPrintQueries::OpenWorksheet(*module, receiptNo);
            reports->Print(QStringLiteral("rptDocWkSht"), QStringLiteral("Screen"));
            // Every document prints a return with the type "None"; child-support documents (CLD)
            // also print the five other kinds.
            QStringList returnTypes{QStringLiteral("None")};
            if (category == QLatin1String("CLD"))
                returnTypes << QStringLiteral("Confinement") << QStringLiteral("Enforceable")
                            << QStringLiteral("FeesEarned") << QStringLiteral("Purge") << QStringLiteral("Other");
            for (const QString &type : std::as_const(returnTypes)) {
                context->documentType = type;
                DocumentPrintQueries::OpenReturnOfService(*module, receiptNo, key);
                reports->Print(QStringLiteral("rptDocRtnSvc"), QStringLiteral("Screen"));
                // The flag lives in the fixture, so only the first confinement return of the whole
                // test is written as a specimen.
                if (type == QLatin1String("Confinement") && !childSupportSpecimen) {
                    childSupportSpecimen = true;
                    writeSpecimen(prints.last().report, engine() + QStringLiteral("-confinement"));
                }
            }
            DocumentPrintQueries::OpenServiceCategories(*module);
            QStringList categories;
            // The first field of each qryTamor2 row becomes a category, and all of them are passed
            // to the reports before the combined sheet prints.
            for (module->qryTamor2->first(); !module->qryTamor2->eof(); module->qryTamor2->next())
                categories << module->qryTamor2->fields().at(0)->asString();
            reports->SetCategories(categories);
            DocumentPrintQueries::OpenWorksheetReturn(*module, receiptNo);
            reports->Print(QStringLiteral("rptDocCombo"), QStringLiteral("Screen"));
        }
    }

    // The papers of the first levies that have debtors, with their writs, and their ledgers.
    void printExecutionPapers()
    {
        QSqlQuery levies = run(*tamor, QStringLiteral("SELECT L.levyno, L.receiptno FROM levy L WHERE EXISTS "
                                                      "(SELECT 1 FROM subjects S WHERE S.levyno = L.levyno) "
                                                      "ORDER BY L.levyno"));
        // Prints at most six levies and stops early when the query has fewer.
        for (int count = 0; count < 6 && levies.next(); ++count) {
            const QString levyNo = levies.value(0).toString();
            const QString receiptNo = levies.value(1).toString();
            module->OpenExecution(receiptNo);
            module->OpenExecutionLevies(receiptNo);
            // Moves the levy table onto this levy's row before its papers are opened and printed.
            module->tblLevy->locate(QStringLiteral("LevyNo"), levyNo);
            const QList<std::pair<QString, std::function<void()>>> papers = executionPapers(receiptNo, levyNo);
            // Each paper's function opens its data first, then the named report prints from it.
            for (const auto &[report, open] : papers) {
                open();
                reports->Print(report, QStringLiteral("Screen"));
            }
            TamorLedgers::PrintAccountLedger(*module, *reports, levyNo, receiptNo, QStringLiteral("Screen"));
        }
    }

    // Tags specimen names with the engine, so each engine's specimens carry their own name.
    QString engine() const { return isPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"); }

    // The specimens to look at as PNG pages: the first print of each of these reports.
    void writeSpecimens(const QStringList &names) const
    {
        // prints is in recording order, and written lets only the first print of each named report
        // through.
        QSet<QString> written;
        for (const RecordingOutput::Print &print : std::as_const(prints)) {
            const QString name = print.report.name;
            if (!names.contains(name) || written.contains(name))
                continue;
            written << name;
            writeSpecimen(print.report, engine(), 8); // the first pages: the geography report has many
        }
    }

    // The list "Documents by Status" prints when set; else the first of the list.
    QString documentStatus;
    // Set once the first child-support confinement return has been written, so later ones are not.
    bool childSupportSpecimen = false;
};

TEST_P(DemoPapersTest, EveryPaperAndReportPrintsEachValueWholeMergedAndUnderItsGroup)
{
    createForm();
    printMenuReports();
    printDocumentPapers();
    printExecutionPapers();

    // Each entry names a report, the item printed on each row, and the heading items every page
    // with that row must hold. The ledger has one entry per kind of row, each with the heading of
    // its own section.
    const QList<GroupHeadings> lists{
        {QStringLiteral("rptGeoArea"),
         QStringLiteral("dbtName"),
         {QStringLiteral("lblGeoArea"), QStringLiteral("lblGeoSub1"), QStringLiteral("lblReceiptNo")}},
        {QStringLiteral("rptDocumentDesc"),
         QStringLiteral("dbtName"),
         {QStringLiteral("lblCategoryDescription"), QStringLiteral("lblReceiptNo")}},
        {QStringLiteral("rptUnserved"), QStringLiteral("dbtName"), {QStringLiteral("lblReceiptNo")}},
        {QStringLiteral("rptLevyDesc"), QStringLiteral("dbtLevyNo"), {QStringLiteral("lblReceiptNo")}},
        {QStringLiteral("rptDOR"),
         QStringLiteral("dbtReceiptNo"),
         {QStringLiteral("lblCategoryDescription"), QStringLiteral("lblColumn0")}},
        {QStringLiteral("rptLedger"), QStringLiteral("dbtDocReceiptNo"), {QStringLiteral("lblDocumentsHeading2100")}},
        {QStringLiteral("rptLedger"), QStringLiteral("dbtExecReceiptNo"), {QStringLiteral("lblExecutionsHeading2100")}},
        {QStringLiteral("rptLedger"), QStringLiteral("dbtCostDepReceiptNo"), {QStringLiteral("lblLeviesHeading2100")}},
        {QStringLiteral("rptLedger"), QStringLiteral("dbtAddlDepReceiptNo"), {QStringLiteral("lblLeviesHeading2100")}},
        {QStringLiteral("rptLedger"), QStringLiteral("dbtPaymentReceiptNo"), {QStringLiteral("lblLeviesHeading2100")}},
    };
    // A second measurer of the same class as the one set in createForm(), so the checks measure
    // each text as the print did.
    const FontMeasurer measurer;
    QStringList cut;
    QStringList touching;
    QStringList tokens;
    QStringList headings;
    QSet<QString> names;
    // prints holds every report recorded by the three print methods above, in order.
    for (const RecordingOutput::Print &print : std::as_const(prints)) {
        names << print.report.name;
        cut << cutTexts(print.report, measurer);
        touching << touchingTexts(print.report, measurer);
        tokens << unmergedTokens(print.report);
        headings << pagesWithoutHeadings(print.report, lists);
    }
    // Every report and paper of the module printed.
    for (const char *name : {"rptLedger",        "rptAgents",        "rptDocumentDesc",
                             "rptDOR",           "rptExecutionDesc", "rptExecutionFinancialHistory",
                             "rptLevyDesc",      "rptProcessCounts", "rptUnserved",
                             "rptGeoArea",       "rptDocReceipt",    "rptDocWkSht",
                             "rptDocRtnSvc",     "rptDocCombo",      "rptExecReceipt",
                             "rptExecRtnSvc",    "rptLevyReceipt",   "rptLevyWkSht",
                             "rptSaleRtnSvc",    "rptSaleNotice",    "rptNoticeOfLevy",
                             "rptReleaseOfLevy", "rptAccountLedger"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    EXPECT_TRUE(cut.isEmpty()) << "texts cut off by their frames: " << summary(cut);
    // The same report printed for several documents repeats identical findings, so each is counted
    // once.
    touching.removeDuplicates();
    EXPECT_TRUE(touching.isEmpty()) << "texts touching on a line: " << summary(touching);
    // Unmerged tokens are listed in full rather than summarized.
    EXPECT_TRUE(tokens.isEmpty()) << tokens.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(headings.isEmpty()) << "pages without their group's heading: " << summary(headings);

    // The specimens are written after the checks; EXPECT does not stop the test, so they are
    // written even when a check fails.
    writeSpecimens({QStringLiteral("rptDOR"), QStringLiteral("rptExecutionDesc"), QStringLiteral("rptGeoArea"),
                    QStringLiteral("rptLedger"), QStringLiteral("rptDocumentDesc"), QStringLiteral("rptDocWkSht")});
}

// Every entry of the Reports menu over the whole demo period, and "Documents by Status" for each
// status: each list prints a paper's rows (and a levy's) together in one place, and the same
// data prints the same pages again.
TEST_P(DemoPapersTest, EveryListPrintsEachPaperInOnePlaceAndTheSamePagesEachTime)
{
    createForm();
    QStringList statuses;
    // Reads every status name, opening the table first if it is closed; at least two are needed so
    // the per-status prints differ.
    Dataset &statusList = *module->tblRecStatus;
    if (!statusList.isActive())
        statusList.open();
    for (statusList.first(); !statusList.eof(); statusList.next())
        statuses << statusList.fieldByName(QStringLiteral("Name")).asString();
    ASSERT_GE(statuses.size(), 2);
    // Clears the recorded prints, runs all menu entries, then "Documents by Status" once for each
    // status through documentStatus, which answer() reads. Clearing documentStatus afterwards
    // returns answer() to the first row. The lambda returns the prints of this pass.
    const auto printAll = [&] {
        prints.clear();
        printMenuReports();
        TamorReportMenu menu(*module, *reports,
                             [this](const QString &mode, QString &from, QString &to, QString &option) {
                                 return answer(mode, from, to, option);
                             });
        for (const QString &status : std::as_const(statuses)) {
            documentStatus = status;
            menu.Run(Entry::DocumentsByStatus);
        }
        documentStatus.clear();
        return prints;
    };
    const QList<RecordingOutput::Print> first = printAll();
    const QList<RecordingOutput::Print> second = printAll();

    // Both passes must record the same number of prints, so index i pairs up the same report in
    // each.
    ASSERT_EQ(first.size(), second.size());
    QStringList apart;
    QSet<QString> lists;
    for (int i = 0; i < first.size(); ++i) {
        const RenderedReport &printed = first.at(i).report;
        // Compares the dumps of the same report from the two passes.
        EXPECT_TRUE(dump(printed) == dump(second.at(i).report))
            << printed.documentName.toStdString() << ": other pages on the second print";
        apart << numbersPrintedApart(printed);
        if (printed.documentName == QLatin1String("DOCUMENTS BY DATE RECEIVED"))
            writeSpecimen(printed, engine() + QStringLiteral("-by-date-received"), 3);
        // Only titles printed on more than one page are collected, since only those can split a
        // paper.
        if (printed.pages.size() > 1)
            lists << printed.documentName;
    }
    EXPECT_TRUE(apart.isEmpty()) << "printed in two places: " << summary(apart);
    // The demo's lists run over pages, so a paper can be split.
    for (const char *title :
         {"DOCUMENTS BY DATE RECEIVED", "DOCUMENTS BY CATEGORY", "UNSERVED PAPERS", "LEVIES BY DATE RECEIVED"})
        EXPECT_TRUE(lists.contains(QLatin1String(title))) << title;
    // At least one status list must also run over pages.
    EXPECT_TRUE(std::any_of(lists.cbegin(), lists.cend(), [](const QString &title) {
        return title.startsWith(QStringLiteral("DOCUMENTS BY STATUS: "));
    }));
}

// The combined sheet of every demo paper with two subjects, every service category chosen:
// each subject's first page goes on from "as marked below:" with wordings (a list longer than
// the rest of the page splits between two wordings), and each wording prints once for each
// subject. The sheet whose first page holds the fewest wordings is kept as a specimen.
TEST_P(DemoPapersTest, TheCombinedSheetOfEveryCategoryWordsFromEachSubjectsFirstPage)
{
    createForm();
    QStringList papers;
    // Receipts with exactly two subjects of role R; at least 100 are needed for the check to cover
    // the demo widely.
    QSqlQuery found = run(*tamor, QStringLiteral("SELECT receiptno FROM subjects WHERE role = 'R' GROUP BY receiptno "
                                                 "HAVING COUNT(*) = 2 ORDER BY receiptno"));
    while (found.next())
        papers << found.value(0).toString();
    ASSERT_GE(papers.size(), 100);
    // The categories are set once before the loop, so every sheet prints with every service
    // category chosen.
    DocumentPrintQueries::OpenServiceCategories(*module);
    QStringList categories;
    for (module->qryTamor2->first(); !module->qryTamor2->eof(); module->qryTamor2->next())
        categories << module->qryTamor2->fields().at(0)->asString();
    reports->SetCategories(categories);

    QStringList unworded;
    int fewest = INT_MAX;
    for (const QString &receiptNo : std::as_const(papers)) {
        module->OpenDocument(receiptNo);
        context->processType = module->tblDocView->fieldByName(QStringLiteral("TypeWrit")).asString();
        DocumentPrintQueries::OpenWorksheetReturn(*module, receiptNo);
        reports->Print(QStringLiteral("rptDocCombo"), QStringLiteral("Screen"));
        // The sheet just printed is the last recorded print.
        const RenderedReport &combo = prints.last().report;

        QMap<QString, int> wordings;
        int firstPages = 0;
        for (int p = 0; p < combo.pages.size(); ++p) {
            const Page &page = combo.pages.at(p);
            int worded = 0;
            for (const PageItem &item : page.items) {
                // A wording counts when its item name starts with memServiceWording and its text
                // starts with "___ ". It is counted both for this page and for its name across the
                // whole sheet.
                if (item.name.startsWith(QLatin1String("memServiceWording"))
                    && item.plainText().startsWith(QLatin1String("___ "))) {
                    ++worded;
                    ++wordings[item.name];
                }
            }
            // A page holding memHeader is a subject's first page; the wording and specimen checks
            // apply only to those pages.
            if (!findItem(page, QStringLiteral("memHeader")))
                continue;
            ++firstPages;
            EXPECT_TRUE(
                textOf(page, QStringLiteral("memHeader")).simplified().endsWith(QStringLiteral("as marked below:")))
                << receiptNo.toStdString();
            if (worded == 0)
                unworded << QStringLiteral("%1 page %2 of %3").arg(receiptNo).arg(p + 1).arg(combo.pages.size());
            // Each new, strictly lower minimum writes the specimen again, so the last one written
            // is the first page with the fewest wordings.
            if (worded < fewest) {
                fewest = worded;
                writeSpecimen(combo, engine() + QStringLiteral("-all-categories"));
            }
        }
        // Exactly two first pages, one for each of the two subjects.
        EXPECT_EQ(firstPages, 2) << receiptNo.toStdString();
        EXPECT_FALSE(wordings.isEmpty()) << receiptNo.toStdString();
        // Each wording must print twice, once for each subject.
        for (auto wording = wordings.cbegin(); wording != wordings.cend(); ++wording)
            EXPECT_EQ(wording.value(), 2) << receiptNo.toStdString() << " " << wording.key().toStdString();
    }
    EXPECT_TRUE(unworded.isEmpty()) << "first pages without a wording: "
                                    << unworded.join(QStringLiteral(", ")).toStdString();
}

// Phrases built from parts print without the parts that are empty, names are not doubled and
// money totals print as money, on the demo suite's own rows.
TEST_P(DemoPapersTest, BuiltPhrasesLeaveOutEmptyPartsAndTotalsPrintAsMoney)
{
    createForm();
    // Returns the first row's first two columns; EXPECT lets the test go on with empty values when
    // no row matches.
    const auto firstRow = [this](const QString &sql) {
        QSqlQuery query = run(*tamor, sql);
        EXPECT_TRUE(query.next()) << sql.toStdString();
        return std::pair{query.value(0).toString(), query.value(1).toString()};
    };
    // Prints the return of service for a document and subject with the type "None", and gives the
    // first page's served-by line.
    const auto printReturn = [this](const std::pair<QString, QString> &subject) {
        module->OpenDocument(subject.first);
        context->documentType = QStringLiteral("None");
        DocumentPrintQueries::OpenReturnOfService(*module, subject.first, subject.second);
        reports->Print(QStringLiteral("rptDocRtnSvc"), QStringLiteral("Screen"));
        return textOf(prints.last().report.pages.at(0), QStringLiteral("lblServedBy"));
    };
    // A subject served in county 'I' with neither a server nor a title recorded, so its served-by
    // line must come out empty.
    const auto unserved =
        firstRow(QStringLiteral("SELECT receiptno, uniquekey FROM subjects WHERE role = 'R' AND svccounty = 'I' AND "
                                "COALESCE(servedby, '') = '' AND COALESCE(title, '') = '' ORDER BY receiptno"));
    const auto served =
        firstRow(QStringLiteral("SELECT receiptno, uniquekey FROM subjects WHERE role = 'R' AND svccounty = 'I' AND "
                                "COALESCE(servedby, '') <> '' AND COALESCE(title, '') <> '' ORDER BY receiptno"));
    const QString servedTitle =
        scalar(*tamor, QStringLiteral("SELECT title FROM subjects WHERE uniquekey = ?"), {served.second})
            .toString()
            .trimmed();
    const QString servedBy =
        scalar(*tamor, QStringLiteral("SELECT servedby FROM subjects WHERE uniquekey = ?"), {served.second}).toString();
    // The served deputy's names come from empmast by personnel number. The expected line is the
    // first initial, ". ", the last name, ", " and the title, for example "A. Lee, Deputy".
    const QString first =
        scalar(*empmast, QStringLiteral("SELECT fname FROM empmast WHERE perno = ?"), {servedBy}).toString().trimmed();
    const QString last =
        scalar(*empmast, QStringLiteral("SELECT lname FROM empmast WHERE perno = ?"), {servedBy}).toString().trimmed();
    // A levy whose court name already ends in " COURT", so a line that appended COURT again would
    // fail the check.
    const auto levy =
        firstRow(QStringLiteral("SELECT L.levyno, X.courtname FROM levy L JOIN dockets X ON X.receiptno = L.receiptno "
                                "WHERE UPPER(X.courtname) LIKE '% COURT' ORDER BY L.levyno"));
    const auto printNotice = [this](const QString &levyNo) {
        ExecutionPrintQueries::OpenNoticeOfLevy(*module, levyNo);
        reports->Print(QStringLiteral("rptNoticeOfLevy"), QStringLiteral("Screen"));
        return textOf(prints.last().report.pages.at(0), QStringLiteral("lblCourt"));
    };

    // The DOR billing over the whole demo: each category's total is its rows' sum as money.
    const auto billingTotals = [this] {
        TamorReportMenu menu(*module, *reports, [](const QString &, QString &from, QString &to, QString &) {
            from = QStringLiteral("01/01/2000");
            to = QStringLiteral("12/31/2030");
            return true;
        });
        menu.Run(Entry::DorBilling);
        return allTexts(prints.last().report, QStringLiteral("dbcTotalRevenue")).join(QLatin1Char('|'));
    };
    // Walks qryTamor as the DOR billing left it and sums ServiceCost over each run of rows with
    // the same Category. It relies on rows of one category being consecutive. The initial category
    // is null, so the first row starts a sum instead of emitting an empty total, while an empty
    // category name is not null and still counts as a category.
    const auto summedTotals = [this] {
        QStringList totals;
        QString category;
        Currency sum;
        Dataset &rows = *module->qryTamor;
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString rowCategory = rows.fieldByName(QStringLiteral("Category")).asString();
            if (rowCategory != category && !category.isNull()) {
                // Each total is formatted with the same mask the report uses, so the two strings
                // compare as printed money.
                totals << ReportDisplay::text(QStringLiteral("$#,##0.00"), QVariant::fromValue(sum));
                sum = Currency();
            }
            category = rowCategory;
            sum = sum + rows.fieldByName(QStringLiteral("ServiceCost")).asCurrency();
        }
        if (!category.isNull())
            totals << ReportDisplay::text(QStringLiteral("$#,##0.00"), QVariant::fromValue(sum));
        return totals.join(QLatin1Char('|'));
    };

    struct Case
    {
        const char *what;
        std::function<QString()> printed;
        std::function<QString()> expected;
    };
    const Case cases[] = {
        {"an unserved return names no server", [&] { return printReturn(unserved); }, [] { return QString(); }},
        {"a served return names the deputy and title", [&] { return printReturn(served); },
         [&] { return first.left(1) + QStringLiteral(". ") + last + QStringLiteral(", ") + servedTitle; }},
        {"the notice of levy's court line says COURT once", [&] { return printNotice(levy.first); },
         [&] { return levy.second.trimmed() + QStringLiteral(" IN AND FOR"); }},
        {"the DOR billing totals print as money", billingTotals, summedTotals},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // printed() runs before expected(), so the billing print has already filled qryTamor when
        // summedTotals reads it.
        const QString printed = c.printed();
        EXPECT_EQ(printed, c.expected());
        // A dropped empty part would leave ". ,", and an appended court word would leave "COURT
        // COURT", so either shows a built phrase went wrong.
        EXPECT_FALSE(printed.contains(QStringLiteral(". ,")) || printed.contains(QStringLiteral("COURT COURT")));
    }
}

TAMORIX_BOTH_ENGINES(DemoPapersTest);
