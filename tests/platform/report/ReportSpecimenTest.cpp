/*
 * Runs a full report against the demo suite's database on each engine, checks it from its rendered
 * pages, then writes it as PDF and PNG for a look. SetUp creates the demo data and opens the TAMOR
 * and CFG connections; the test opens four datasets on them, wraps them in pipelines and builds a
 * title with logos, agents grouped by firm with a per-firm count, a kept-together summary with a
 * crosstab and the notice wording, and a page-set footer. Expected counts come from SQL run on the
 * same data, so the checks hold whatever the demo rows are. TearDown closes the datasets before
 * dropping the connections they point to.
 */
#include "platform/dataset/Dataset.h"
#include "platform/report/Crosstab.h"
#include "platform/report/CurrentRowPipeline.h"
#include "platform/report/DBCalc.h"
#include "platform/report/DBImage.h"
#include "platform/report/DBText.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/FontMeasurer.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/PipelineTotals.h"
#include "platform/report/RecordingOutput.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportSystemVariable.h"
#include "platform/report/RichText.h"
#include "platform/sql/SqlConnection.h"
#include "suite/DemoSuite.h"
#include "suite/routines/SuiteRoutines.h"
#include "tests/platform/report/ReportFixture.h"
#include "support/DatabaseTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>

using namespace ReportFixture;

namespace {

// The wrapping the notice of levy puts around its stored wording.
const QString NoticePrefix = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil Tahoma;}}"
    "\\viewkind4\\uc1\\pard\\f0\\fs24");
// The prefix ends with \fs24, which RTF reads in half-points, so the stored wording starts as
// 12-point text in font f0, Arial; the suffix switches fonts and closes the group after it.
const QString NoticeSuffix = QStringLiteral("\\f1\\par}");

ReportFont font(double points, bool bold = false)
{
    // Sets only size and weight, leaving the other font fields at their defaults.
    ReportFont result;
    result.points = points;
    result.bold = bold;
    return result;
}

// The share of a picture's pixels that are not near white.
double inkedShare(const QImage &image, const QRect &area)
{
    // Counts pixels with a grey level under 200 of 255 over the inclusive rectangle; QRect's width
    // and height match that inclusive span, so the share runs from 0 to 1.
    int inked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            inked += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    }
    return double(inked) / (area.width() * area.height());
}

} // namespace

// A report over the demo suite with the platform's data-aware items, written to PDF and turned
// into PNG pages (build/tests/specimens/) for a look: the agency logo, agents grouped by firm,
// open papers by status and category, and the stored notice-of-levy wording.
class ReportSpecimenTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skipped engine or a failed base setup leaves no database, so nothing else is created.
        if (IsSkipped() || HasFatalFailure())
            return;
        installSuiteRoutines();
        // On Postgres the suite is built through the owner's server connection; otherwise the
        // string is empty and the data lives under the demo folder.
        suite = std::make_unique<DemoSuite>(dataFolder() + QStringLiteral("/demo"),
                                            isPostgres() ? ownerServerConnectionString() : QString());
        suite->create();
        tamor = SqlConnection::open(suite->connectionString(QStringLiteral("TAMOR")));
        cfg = SqlConnection::open(suite->connectionString(QStringLiteral("CFG")));
    }

    void TearDown() override
    {
        // Datasets are closed first because each holds a pointer to a connection that is reset
        // just after.
        for (Dataset *dataset : {&dtsCFGLOGO, &qryTamor, &qryTamor3, &tblTemplates})
            dataset->close();
        tamor.reset();
        cfg.reset();
        suite.reset();
        DatabaseTest::TearDown();
    }

    void open(Dataset &dataset, SqlConnection &connection, const QString &sql)
    {
        // The dataset keeps the connection's address, so the connection must outlive it while it
        // is open.
        dataset.setConnection(&connection);
        dataset.setSql(sql);
        dataset.open();
    }

    static QString specimenFolder()
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/specimens");
        // Next to the test executable; mkpath also succeeds when the folder already exists.
        QDir().mkpath(folder);
        return folder;
    }

    std::unique_ptr<DemoSuite> suite;
    std::unique_ptr<SqlConnection> tamor;
    std::unique_ptr<SqlConnection> cfg;
    Dataset dtsCFGLOGO;
    Dataset qryTamor;
    Dataset qryTamor3;
    Dataset tblTemplates;
};

TEST_P(ReportSpecimenTest, AgentsOpenPapersAndTheNoticeWording)
{
    // Only the primary agency is selected; the left join keeps it even without a logo row, and
    // primary is quoted because it is a reserved SQL word.
    open(dtsCFGLOGO, *cfg,
         QStringLiteral("SELECT A.org AS Agency, L.agencylogo AS AgencyLogo FROM cfgagncy A "
                        "LEFT OUTER JOIN cfglogo L ON L.agency = A.uniquekey WHERE A.\"primary\" = 1"));
    // Ordered by firm first, with a null firm as '' so those agents sort together, because the
    // FirmName group starts a new header each time the value changes.
    open(qryTamor, *tamor,
         QStringLiteral(
             "SELECT FirmName, LName, FMName, City, Phone FROM attorneys ORDER BY COALESCE(FirmName, ''), LName"));
    // One row per status and category of papers not yet served or expired; these feed the
    // crosstab.
    open(qryTamor3, *tamor,
         QStringLiteral("SELECT Status, Category, count(*) AS RecCount FROM receipts "
                        "WHERE Status NOT IN ('SERVED', 'EXPIRED') GROUP BY Status, Category"));
    open(tblTemplates, *tamor, QStringLiteral("SELECT LevyNotice FROM templates"));
    CurrentRowPipeline ppCFGLOGO(QStringLiteral("CFGLOGO"), &dtsCFGLOGO);
    DatasetPipeline pipeTamor(QStringLiteral("pipeTamor"), &qryTamor);
    DatasetPipeline pipeTamor3(QStringLiteral("pipeTamor3"), &qryTamor3);
    CurrentRowPipeline pipeTemplates(QStringLiteral("pipeTemplates"), &tblTemplates);

    Report report(QStringLiteral("rptSpecimen"));
    // pipeTamor drives the detail rows; the other three pipelines are read only by individual
    // items and code.
    report.setPipeline(&pipeTamor);
    // A fixed clock keeps any date or time the report prints the same on every run.
    report.setClock([] { return QDateTime(QDate(2015, 3, 5), QTime(9, 5)); });
    ReportStrip *heading = report.title()->addStrip(2600);
    heading->add<DBImage>(QStringLiteral("imgLogoLeft"), QRect(0, 0, 2500, 2500), QStringLiteral("AgencyLogo"),
                          &ppCFGLOGO);
    // The right logo ends at 16550 + 2500 = 19050, the width the summary's crosstab and wording
    // also span; the agency and title sit between them, from 3000 to 16050.
    heading->add<DBImage>(QStringLiteral("imgLogoRight"), QRect(16550, 0, 2500, 2500), QStringLiteral("AgencyLogo"),
                          &ppCFGLOGO);
    auto *agency = heading->add<DBText>(QStringLiteral("dbtAgency"), QRect(3000, 300, 13050, 700),
                                        QStringLiteral("Agency"), &ppCFGLOGO);
    agency->setFont(font(14, true));
    agency->setAlignment(Qt::AlignHCenter);
    auto *title =
        heading->add<ReportLabel>(QStringLiteral("lblTitle"), QRect(3000, 1300, 13050, 600), QStringLiteral("AGENTS"));
    title->setFont(font(12, true));
    title->setAlignment(Qt::AlignHCenter);

    ReportGroup *firm = report.addGroup(QStringLiteral("FirmName"));
    auto *firmName = firm->header()->addStrip(700)->add<DBText>(QStringLiteral("dbtFirmName"),
                                                                QRect(0, 200, 12000, 500), QStringLiteral("FirmName"));
    firmName->setFont(font(10, true));
    // Agents without a firm get a header reading "(no firm)" instead of a blank.
    firmName->setBlankText(QStringLiteral("(no firm)"));
    ReportStrip *line = report.detail()->addStrip(450);
    line->add<DBText>(QStringLiteral("dbtLName"), QRect(500, 0, 4000, 450), QStringLiteral("LName"));
    line->add<DBText>(QStringLiteral("dbtFMName"), QRect(4600, 0, 4000, 450), QStringLiteral("FMName"));
    line->add<DBText>(QStringLiteral("dbtCity"), QRect(8700, 0, 4000, 450), QStringLiteral("City"));
    line->add<DBText>(QStringLiteral("dbtPhone"), QRect(12800, 0, 3000, 450), QStringLiteral("Phone"));
    ReportStrip *firmFoot = firm->footer()->addStrip(500);
    firmFoot->add<ReportLabel>(QStringLiteral("lblAgents"), QRect(500, 0, 2000, 450), QStringLiteral("Agents:"));
    // Counts LName values and resets at each firm, so each footer shows that firm's agents; the
    // test adds these back up to the table's total.
    firmFoot
        ->add<DBCalc>(QStringLiteral("clcAgents"), QRect(2500, 0, 1000, 450), DBCalc::Kind::Count,
                      QStringLiteral("LName"))
        ->setResetGroup(report, *firm);

    // The heading with its crosstab, kept on one page.
    ReportBand *summary = report.summary()->addChild(QStringLiteral("ChildDocuments"));
    summary->setKeepTogether(true);
    summary->addStrip(900)
        ->add<ReportLabel>(QStringLiteral("lblDocuments"), QRect(0, 300, 10000, 500),
                           QStringLiteral("Open papers by status and category"))
        ->setFont(font(11, true));
    auto *crosstab =
        summary->addStrip(500)->add<Crosstab>(QStringLiteral("xtbDocuments"), QRect(0, 0, 19050, 500), &pipeTamor3);
    crosstab->setColumnField(QStringLiteral("Status"));
    crosstab->setRowField(QStringLiteral("Category"));
    crosstab->setValueField(QStringLiteral("RecCount"));
    // Captions are rewritten in place: the value caption becomes 15 spaces, "Grand Total" becomes
    // "Total", which the test checks, and the column field's caption becomes "Paper Status".
    crosstab->setCaptionProvider([](QString &caption) {
        if (caption == QLatin1String("Sum of RecCount"))
            caption = QString(15, QLatin1Char(' '));
        else if (caption == QLatin1String("Grand Total"))
            caption = QStringLiteral("Total");
        else if (caption == QLatin1String("Status"))
            caption = QStringLiteral("Paper Status");
    });
    summary->addStrip(900)
        ->add<ReportLabel>(QStringLiteral("lblNotice"), QRect(0, 300, 10000, 500), QStringLiteral("NOTICE OF LEVY"))
        ->setFont(font(11, true));
    auto *wording = summary->addStrip(500)->add<RichText>(QStringLiteral("rtfWording"), QRect(0, 0, 19050, 500));
    // Runs when the print starts, so the wording comes from the templates row current at that
    // moment; the lambda holds references to locals that outlive the print call below.
    report.setBeforePrint([&] {
        wording->setRichText(NoticePrefix + pipeTemplates.current(QStringLiteral("LevyNotice")).toString()
                             + NoticeSuffix);
    });
    auto *pages = report.pageFooter()->addStrip(500)->add<ReportSystemVariable>(
        QStringLiteral("sysPageSet"), QRect(14050, 0, 5000, 500), ReportSystemVariable::Kind::PageSetDesc);
    pages->setAlignment(Qt::AlignRight);

    const FontMeasurer measurer;
    RecordingOutput recording;
    // RecordingOutput keeps the rendered report instead of printing it, so its pages can be
    // inspected.
    ReportEngine::print(report, measurer, recording);
    ASSERT_EQ(recording.prints().size(), 1);
    const RenderedReport rendered = recording.prints().first().report;
    ASSERT_GE(rendered.pages.size(), 2);

    // The logo twice on the first page, the agency's name between.
    const Page &first = rendered.pages.first();
    ASSERT_NE(findItem(first, QStringLiteral("imgLogoLeft")), nullptr) << dump(first).toStdString();
    ASSERT_NE(findItem(first, QStringLiteral("imgLogoRight")), nullptr);
    EXPECT_FALSE(textOf(first, QStringLiteral("dbtAgency")).isEmpty());
    // Every agent once, each firm's count after its agents.
    const int agents = scalar(*tamor, QStringLiteral("SELECT count(*) FROM attorneys")).toInt();
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtLName")).size(), agents);
    int counted = 0;
    for (const QString &count : allTexts(rendered, QStringLiteral("clcAgents")))
        counted += count.toInt();
    EXPECT_EQ(counted, agents);
    // One firm header per distinct firm, with null and empty firms counted as one, matching the
    // COALESCE in the report's ordering.
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtFirmName")).size(),
              scalar(*tamor, QStringLiteral("SELECT count(DISTINCT COALESCE(FirmName, '')) FROM attorneys")).toInt());
    // The crosstab's grand total is the number of open papers.
    const Page &last = rendered.pages.last();
    const int open =
        scalar(*tamor, QStringLiteral("SELECT count(*) FROM receipts WHERE Status NOT IN ('SERVED', 'EXPIRED')"))
            .toInt();
    ASSERT_GT(open, 0);
    // Distinct values from the crosstab's own pipeline locate its last row and column.
    const int categories = countDistinct(pipeTamor3, QStringLiteral("Category"));
    const int statuses = countDistinct(pipeTamor3, QStringLiteral("Status"));
    // The grand total sits at row 2 + categories and column 1 + statuses; with 3 categories and 2
    // statuses that is "xtbDocuments.5.3".
    const QString grandTotal = QStringLiteral("xtbDocuments.%1.%2").arg(2 + categories).arg(1 + statuses);
    EXPECT_EQ(allTexts(rendered, grandTotal), QStringList{QString::number(open)}) << dump(last).toStdString();
    // Row 1 of that column holds its caption, renamed to "Total" by the caption provider.
    EXPECT_EQ(allTexts(rendered, QStringLiteral("xtbDocuments.1.%1").arg(1 + statuses)), QStringList{"Total"});
    // The wording in 12-point Arial, its token in bold.
    const PageItem *notice = findItem(last, QStringLiteral("rtfWording"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->plainText().startsWith(QLatin1String("TO [DEFENDANT] AND ALL OTHERS")))
        << notice->plainText().toStdString();
    bool boldToken = false;
    for (const TextLine &wordingLine : notice->text()->lines) {
        for (const TextRun &run : wordingLine.runs) {
            // Every run keeps the prefix's 12-point size, and at least one bold run holds the
            // [LEVYDATE] token.
            EXPECT_EQ(run.font.points, 12);
            boldToken = boldToken || (run.font.bold && run.text.contains(QLatin1String("[LEVYDATE]")));
        }
    }
    EXPECT_TRUE(boldToken);
    // The footer on the last page shows the full page count as both page and total.
    EXPECT_EQ(textOf(last, QStringLiteral("sysPageSet")), QStringLiteral("Page %1 of %1").arg(rendered.pages.size()));

    // Written to PDF and turned into pictures of its pages.
    const QString engine = isPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite");
    const QString pdf = specimenFolder() + QStringLiteral("/rptSpecimen-%1.pdf").arg(engine);
    PdfOutput(pdf).output(rendered);
    const QString pngBase = specimenFolder() + QStringLiteral("/rptSpecimen-%1").arg(engine);
    QProcess pdftoppm;
    // pdftoppm renders each page at 60 dpi to PNG files named from pngBase; page one is read back
    // below.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf, pngBase});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000) && pdftoppm.exitCode() == 0)
        << "pdftoppm (poppler-utils) failed: " << pdftoppm.readAllStandardError().toStdString();
    const QImage page1(pngBase + QStringLiteral("-1.png"));
    ASSERT_FALSE(page1.isNull());
    // At 60 dpi the left logo fills the page's top-left corner inside the margin.
    const QRect logoArea(int(12.7 / 25.4 * 60) + 2, int(12.7 / 25.4 * 60) + 2, 50, 50);
    // The 12.7 mm margin is 30 pixels at 60 dpi, so the sample is a 50-pixel square from (32, 32);
    // over 5 % dark there means the logo was drawn, and over 0.5 % of the whole page means the
    // page is not blank.
    EXPECT_GT(inkedShare(page1, logoArea), 0.05);
    EXPECT_GT(inkedShare(page1, page1.rect()), 0.005);
}

TAMORIX_BOTH_ENGINES(ReportSpecimenTest);
