#include "courtprocess/records/fmLevyInfo.h"
#include "courtprocess/reports/ReportsFormFixture.h"
#include "support/MessageBoxRecorder.h"

#include <QApplication>
#include <QSqlQuery>

// The levy form over the whole demo suite: the generator's levies follow the program's money
// rules, so showing any of them (which stores the interest amounts it computes) changes no row.
class LevyFormDemoTest : public ReportsFormTest
{
protected:
    QList<DemoSampleStep> sampleSteps() const override { return demoSampleSteps(); }

    void SetUp() override
    {
        ReportsFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        module = createModule();
        dtmTamor = module.get();
        form = constructForm<TfrmLevyInfo>();
        form->setViewerSource([] {
            RecordFormViewer viewer;
            viewer.user = QStringLiteral("CLERK");
            return viewer;
        });
    }

    void TearDown() override
    {
        if (form && form->isVisible())
            form->close();
        form.reset();
        dtmTamor = nullptr;
        ReportsFormTest::TearDown();
    }

    // Every row of the writs, the levies and the levies' detail rows and debtors, as text.
    QStringList levyRows()
    {
        QStringList rows;
        const auto add = [&rows](const char *table, const QStringList &tableRows) {
            for (const QString &row : tableRows)
                rows << QLatin1String(table) + QLatin1Char(':') + row;
        };
        for (const char *table : {"dockets", "levy", "levyint", "levypay", "levydep", "levyexp"})
            add(table, tableRows(table));
        add("subjects", tableRows("subjects", QStringLiteral("role = 'D'")));
        return rows;
    }

    // Shows the levy as the execution form's View Levy does, read-only as the clerk first sees it.
    void showLevy(const QString &receiptNo, const QString &levyNo)
    {
        TdtmTamor &dm = *dtmTamor;
        dm.OpenExecution(receiptNo);
        dm.OpenExecutionLevies(receiptNo);
        ASSERT_TRUE(dm.tblLevy->locate(QStringLiteral("LevyNo"), levyNo)) << levyNo.toStdString();
        form->SetEditAccess(true);
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    std::unique_ptr<TfrmLevyInfo> form;
    MessageBoxRecorder boxes;
};

TEST_P(LevyFormDemoTest, ShowingEveryDemoLevyChangesNoRow)
{
    const QStringList before = levyRows();
    QList<std::pair<QString, QString>> levies;
    for (QSqlQuery levy = run(*tamor, QStringLiteral("SELECT receiptno, levyno FROM levy ORDER BY levyno"));
         levy.next();)
        levies.append({levy.value(0).toString(), levy.value(1).toString()});
    ASSERT_GT(levies.size(), 300);

    for (const auto &[receiptNo, levyNo] : std::as_const(levies)) {
        showLevy(receiptNo, levyNo);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(form->lblTotalInterest->text().contains(QStringLiteral("not saved"))) << levyNo.toStdString();
        form->close();
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();

    // The rows that differ, at most a few of each side.
    const QStringList after = levyRows();
    QStringList changed;
    for (const QString &row : before) {
        if (!after.contains(row) && changed.size() < 10)
            changed << QStringLiteral("was ") + row;
    }
    for (const QString &row : after) {
        if (!before.contains(row) && changed.size() < 20)
            changed << QStringLiteral("now ") + row;
    }
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1Char('\n')).toStdString();
}

TAMORIX_BOTH_ENGINES(LevyFormDemoTest);
