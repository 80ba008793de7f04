/*
 * Checks that reports read a live Dataset through DatasetPipeline and CurrentRowPipeline without
 * disturbing it. SetUp seeds one attorney and two receipts, opens a join over them and parks the
 * query on its last row. Each test then lays out a document list with layOutList, prints or
 * generates it, and checks the rendered texts, the pipeline totals and the query's position. Every
 * test ends by expecting the query still on row 2 in Browse state, or by showing how a null
 * current row drops the logo.
 */
#include "platform/dataset/Dataset.h"
#include "platform/report/CurrentRowPipeline.h"
#include "platform/report/DBCalc.h"
#include "platform/report/DBImage.h"
#include "platform/report/DBText.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/PipelineTotals.h"
#include "platform/report/RecordingOutput.h"
#include "platform/sql/SqlConnection.h"
#include "tests/platform/report/ReportFixture.h"
#include "support/DatabaseTest.h"

#include <QBuffer>
#include <QImage>
#include <QSqlQuery>

using namespace ReportFixture;

// A scratch query of the module's report SQL over the suite's own tables, read by reports on
// both engines, the program connected as the application role.
class DatasetPipelineTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // If the base SetUp skipped the suite or failed fatally, seeding would run with no usable
        // database, so the fixture stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("TAMOR"), QStringLiteral("CFG")});
        // Both receipts name attorney '7-15', so the join gives "Okonkwo" on each row. Their fees
        // of 0.10 and 0.20 add up to the 0.30 that the summary expects. Only the time part of
        // receivetime shows in print.
        execRaw(QStringLiteral("TAMOR"),
                {
                    QStringLiteral("INSERT INTO attorneys (uniquekey, attorneyid, lname, fmname, firmname) "
                                   "VALUES ('A1', '7-15', 'Okonkwo', 'ADA', 'HARLOW LEGAL AID')"),
                    QStringLiteral(
                        "INSERT INTO receipts (uniquekey, receiptno, category, status, receivedate, receivetime, "
                        "servicecost, attorneyid) VALUES ('R1', '100-15CLD', 'CLD', 'NOT SERVED', "
                        "'2015-03-05 00:00:00', '1899-12-30 09:05:00', 0.10, '7-15')"),
                    QStringLiteral(
                        "INSERT INTO receipts (uniquekey, receiptno, category, status, receivedate, receivetime, "
                        "servicecost, attorneyid) VALUES ('R2', '101-15CRI', 'CRI', 'NOT SERVED', "
                        "'2015-03-06 00:00:00', '1899-12-30 00:00:00', 0.20, '7-15')"),
                });
        tamor = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
        // cfg is used only by the logo test, which reads cfglogo through its own Dataset.
        cfg = SqlConnection::open(connectionString(QStringLiteral("CFG")));
        qryTamor.setConnection(tamor.get());
        qryTamor.setSql(QStringLiteral(
            "SELECT R.ReceiptNo, R.ReceiveDate, R.ReceiveTime, R.ServiceCost, A.LName AS AttLName\n"
            "FROM receipts R LEFT OUTER JOIN attorneys A ON A.AttorneyID = R.AttorneyID\nORDER BY R.ReceiptNo"));
        // Ordering by ReceiptNo puts 100-15CLD first and 101-15CRI second, so recNo 2 is the last
        // row that last() moves to.
        qryTamor.open();
        qryTamor.last(); // the form's current row, which printing must not move
    }

    void TearDown() override
    {
        qryTamor.close();
        // The query is closed before the connection it points to is released, because qryTamor
        // holds tamor.get() as a raw pointer.
        tamor.reset();
        cfg.reset();
        DatabaseTest::TearDown();
    }

    // A document list: the scratch query's rows with their dates, times, agent and fee total.
    void layOutList(Report &report, DatasetPipeline &pipeline)
    {
        report.setPipeline(&pipeline);
        // Four 3000-wide columns at x 0, 3000, 6000 and 9000 on one line-high detail strip.
        ReportStrip *line = report.detail()->addStrip(Line);
        line->add<DBText>(QStringLiteral("dbtReceiptNo"), QRect(0, 0, 3000, Line), QStringLiteral("ReceiptNo"));
        line->add<DBText>(QStringLiteral("dbtReceiveDate"), QRect(3000, 0, 3000, Line), QStringLiteral("ReceiveDate"));
        line->add<DBText>(QStringLiteral("dbtReceiveTime"), QRect(6000, 0, 3000, Line), QStringLiteral("ReceiveTime"));
        line->add<DBText>(QStringLiteral("dbtAgent"), QRect(9000, 0, 3000, Line), QStringLiteral("AttLName"));
        // The summary's Sum adds ServiceCost over every row the detail walked.
        report.summary()->addStrip(Line)->add<DBCalc>(QStringLiteral("clcServiceCost"), QRect(0, 0, 3000, Line),
                                                      DBCalc::Kind::Sum, QStringLiteral("ServiceCost"));
    }

    std::unique_ptr<SqlConnection> tamor;
    std::unique_ptr<SqlConnection> cfg;
    // qryTamor is declared after both connections, so it is destroyed before them.
    Dataset qryTamor;
};

TEST_P(DatasetPipelineTest, PrintsTheRowsWithoutMovingTheDataset)
{
    // PostgreSQL folds the unquoted alias to lower case.
    EXPECT_EQ(qryTamor.field(4).name(), isPostgres() ? QStringLiteral("attlname") : QStringLiteral("AttLName"));
    DatasetPipeline pipeTamor(QStringLiteral("pipeTamor"), &qryTamor);
    Report report(QStringLiteral("rptDocumentDesc"));
    layOutList(report, pipeTamor);

    const FixedPitchMeasurer measurer;
    RecordingOutput output;
    // Printing through RecordingOutput records each print job, and this report yields exactly one.
    ReportEngine::print(report, measurer, output);
    ASSERT_EQ(output.prints().size(), 1);
    const RenderedReport &rendered = output.prints().first().report;
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtReceiptNo")), (QStringList{"100-15CLD", "101-15CRI"}));
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtReceiveDate")), (QStringList{"3/5/2015", "3/6/2015"}));
    // Midnight prints as "12:00 AM", not as an empty or 24-hour value.
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtReceiveTime")), (QStringList{"9:05 AM", "12:00 AM"}));
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtAgent")), (QStringList{"Okonkwo", "Okonkwo"}));
    EXPECT_EQ(allTexts(rendered, QStringLiteral("clcServiceCost")), QStringList{"$0.30"});
    // The upper-case "SERVICECOST" and lower-case "attlname" both resolve on either engine, so
    // pipeline field lookup does not depend on the case the engine reports.
    EXPECT_EQ(sumOf(pipeTamor, QStringLiteral("SERVICECOST")),
              QVariant::fromValue(Currency::fromString(QStringLiteral("0.30"))));
    EXPECT_EQ(countDistinct(pipeTamor, QStringLiteral("attlname")), 1);
    // Both rows were printed, yet the query is back on row 2 in Browse state, as SetUp left it.
    EXPECT_EQ(qryTamor.recNo(), 2);
    EXPECT_EQ(qryTamor.state(), Dataset::State::Browse);
}

TEST_P(DatasetPipelineTest, AnUnknownFieldStopsThePrintAndNothingIsOutput)
{
    DatasetPipeline pipeTamor(QStringLiteral("pipeTamor"), &qryTamor);
    Report report(QStringLiteral("rptDocumentDesc"));
    layOutList(report, pipeTamor);
    // CourtDate is not a column of the query, so this field cannot be resolved.
    report.detail()->addStrip(Line)->add<DBText>(QStringLiteral("dbtCourtDate"), QRect(0, 0, 3000, Line),
                                                 QStringLiteral("CourtDate"));

    const FixedPitchMeasurer measurer;
    RecordingOutput output;
    try {
        // print must throw EReportFieldError. Returning normally is reported as a failure.
        ReportEngine::print(report, measurer, output);
        ADD_FAILURE() << "printed without the field";
    } catch (const EReportFieldError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Field 'CourtDate' not found in pipeline 'pipeTamor'."));
    }
    // The error aborts the job before anything reaches the output.
    EXPECT_TRUE(output.prints().isEmpty());
    EXPECT_EQ(qryTamor.recNo(), 2);
}

// The agency logo comes from the configuration's current row: without a logo row every field
// reads as null and the page prints without it.
TEST_P(DatasetPipelineTest, ACurrentRowPipelineOverNoRowsPrintsWithoutTheLogo)
{
    Dataset dtsCFGLOGO;
    dtsCFGLOGO.setConnection(cfg.get());
    dtsCFGLOGO.setSql(QStringLiteral("SELECT * FROM cfglogo WHERE agency = 'AGENCY1'"));
    dtsCFGLOGO.open();
    CurrentRowPipeline ppCFGLOGO(QStringLiteral("CFGLOGO"), &dtsCFGLOGO);
    // With no rows, known fields read as null whatever their case, while an unknown name such as
    // "Logo" still throws.
    EXPECT_EQ(ppCFGLOGO.rowCount(), 0);
    EXPECT_TRUE(ppCFGLOGO.current(QStringLiteral("AGENCYLOGO")).isNull());
    EXPECT_TRUE(ppCFGLOGO.current(QStringLiteral("Agency")).isNull());
    EXPECT_THROW(ppCFGLOGO.current(QStringLiteral("Logo")), EReportFieldError);

    DatasetPipeline pipeTamor(QStringLiteral("pipeTamor"), &qryTamor);
    Report report(QStringLiteral("rptDocReceipt"));
    layOutList(report, pipeTamor);
    // The image reads from ppCFGLOGO, not from the report's own pipeline. It sits on a title strip
    // 2000 high.
    report.title()->addStrip(2000)->add<DBImage>(QStringLiteral("imgLogoLeft"), QRect(0, 0, 2000, 2000),
                                                 QStringLiteral("AGENCYLOGO"), &ppCFGLOGO);
    RenderedReport rendered = generate(report);
    ASSERT_EQ(rendered.pages.size(), 1);
    // A null logo field leaves no imgLogoLeft item at all, and both detail rows still print.
    EXPECT_EQ(findItem(rendered.pages.first(), QStringLiteral("imgLogoLeft")), nullptr);
    EXPECT_EQ(allTexts(rendered, QStringLiteral("dbtReceiptNo")).size(), 2);

    // With the agency's logo row the same report prints it.
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A 200x100 JPEG encoded in memory to serve as the logo's bytes.
    logo.save(&buffer, "JPEG");
    QSqlQuery insert(rawConnection(QStringLiteral("CFG")));
    ASSERT_TRUE(insert.prepare(
        QStringLiteral("INSERT INTO cfglogo (uniquekey, agency, agencylogo) VALUES ('L1', 'AGENCY1', ?)")));
    insert.addBindValue(bytes);
    ASSERT_TRUE(insert.exec());
    // The row was inserted outside the Dataset, so refresh re-runs the query before the pipeline
    // can see it.
    dtsCFGLOGO.refresh();
    EXPECT_EQ(ppCFGLOGO.rowCount(), 1);
    rendered = generate(report);
    const PageItem *image = findItem(rendered.pages.first(), QStringLiteral("imgLogoLeft"));
    ASSERT_NE(image, nullptr);
    // The 200x100 image keeps its 2:1 ratio inside the 2000x2000 box: it is 2000 wide and 1000
    // high, centred vertically with (2000-1000)/2 = 500 above it, at the left margin x 1270.
    EXPECT_EQ(std::get<PageImage>(image->content).target, QRect(1270, Top + 500, 2000, 1000));
}

TAMORIX_BOTH_ENGINES(DatasetPipelineTest);
