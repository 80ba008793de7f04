/*
 * GoogleTest cases for the levy form, run through TAMORIX_BOTH_ENGINES, that drive it with keys,
 * mouse clicks and scripted modal dialogs, then check its labels, grids, message boxes and the
 * rows it stores. Each test first writes its own rows: a writ in dockets, one levy, and whatever
 * interest, payment, deposit, expense or debtor rows it needs. It then calls show(), which
 * positions the shared data module the way the execution form does and opens the form read-only or
 * with edit access. The data module is reached through the global dtmTamor, and some tests also
 * set the global frmLevyInfo for the reports code and clear it again. A second module (other)
 * stands in for another user who holds a row, and MessageBoxRecorder records every message instead
 * of showing it.
 */
#include "courtprocess/main/TamorFormsReportContext.h"
#include "courtprocess/records/fmExecutionInfo.h"
#include "courtprocess/records/fmLevyInfo.h"
#include "courtprocess/reports/ReportsFormFixture.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvRecordLock.h"
#include "framework/data/KvUniqueID.h"
#include "framework/reference/dmMNI.h"
#include "framework/reference/dmMastCfg.h"
#include "framework/reference/fmGeoValidation.h"
#include "framework/reference/utMNILink.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "platform/report/RenderedReport.h"
#include "platform/report/ReportOutput.h"
#include "platform/widgets/DbCodeCombo.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/RecordViewDialog.h"
#include "support/FakeIndexLink.h"
#include "support/GridTexts.h"
#include "support/KeyInput.h"
#include "support/MnemonicKeys.h"
#include "support/ModalDialogSteps.h"
#include "support/RecordViewInput.h"
#include "support/ReportPages.h"

#include <QApplication>
#include <QScopeGuard>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

namespace {

// Receipt number of the one writ each test writes. The levy's receiptno and the expected window
// titles and debtor rows repeat it.
const QString Execution = QStringLiteral("HC19TMR000001EXEC");
// Levy number of the single levy. Every detail row inserted by the helpers points at it, so the
// form finds them when it opens this levy.
const QString Levy = QStringLiteral("19-000001-1");

// One column/value pair for insert(). The column name is spliced into the SQL text, while the
// value is bound as a parameter.
struct Row
{
    // Points at a string literal, so it must outlive the call to insert(), which literals do.
    const char *column;
    // Bound as given. addInterest() passes a default-constructed QVariant when no amount is given,
    // and interestAmounts() then reports that row as "NULL" until the form stores an amount.
    QVariant value;
};

} // namespace

// The levy form over the module data module and a suite holding the execution and levy each
// test writes; the caller's part (positioning the levy, the edit state) is done as the execution
// form does it.
class LevyFormTest : public ReportsFormTest
{
protected:
    // No sample rows: the tests write what they show.
    QList<DemoSampleStep> sampleSteps() const override { return {}; }

    // The config choices are written before the module and the form exist, so they are in place
    // from the form's first query of the levy-type list.
    void SetUp() override
    {
        // The base fixture can skip, for an engine that is not available, or fail fatally. Either
        // way the rest of the setup must not run against a missing suite.
        ReportsFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The choices live in the CFG database, not in the tamor connection that the other rows go
        // to.
        auto cfg = suite->open(QStringLiteral("CFG"));
        // shortdescr and choiceid both receive choiceId; only longdescr carries the text the list
        // displays.
        const auto choice = [&](const char *group, int priority, const char *longDescr, const char *choiceId) {
            run(*cfg,
                QStringLiteral("INSERT INTO cfgchoices (uniquekey, groupid, priority, shortdescr, longdescr, choiceid) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {NewUniqueKey(), QLatin1String(group), priority, QLatin1String(choiceId), QLatin1String(longDescr),
                 QLatin1String(choiceId)});
        };
        // Group "54" holds the levy types. Priority 2 puts PERSONAL PROPERTY after REAL PROPERTY,
        // giving the LT-REAL, LT-PERS order that the levy-type test expects.
        choice("54", 2, "PERSONAL PROPERTY", "LT-PERS");
        choice("54", 1, "REAL PROPERTY", "LT-REAL");
        // A choice of another group. The levy-type list must leave it out, and the
        // duplicate-ChoiceID check adds its row to this group.
        choice("HAIR", 1, "BROWN", "HAIR-BRO");
        // The form reads the data module through the global dtmTamor, so the pointer is set before
        // the form is constructed. TearDown clears it after the form is gone.
        module = createModule();
        dtmTamor = module.get();
        form = constructForm<TfrmLevyInfo>();
        // Every showing takes its viewer from this source. "CLERK" appears again in the index-link
        // calls, and the four captions name the geography fields.
        form->setViewerSource([] {
            RecordFormViewer viewer;
            viewer.user = QStringLiteral("CLERK");
            viewer.geographyCaptions = {"Zone", "District", "Grid", "Beat"};
            return viewer;
        });
    }

    // The form is closed and destroyed while the data module still exists, and only then is the
    // global pointer cleared. Resetting other ends that module's edit, so no lock outlives the
    // test.
    void TearDown() override
    {
        if (form && form->isVisible())
            form->close();
        form.reset();
        dtmTamor = nullptr;
        other.reset();
        ReportsFormTest::TearDown();
    }

    // Gives every row a fresh uniquekey as its first column and builds one "?" per column, so the
    // placeholders always match the bound values in number and order.
    void insert(const char *table, const QList<Row> &rows)
    {
        QStringList columns{QStringLiteral("uniquekey")};
        QVariantList values{NewUniqueKey()};
        for (const Row &row : rows) {
            columns << QLatin1String(row.column);
            values << row.value;
        }
        run(*tamor,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QLatin1String(table), columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            values);
    }
    // The writ carries a 12.00 certification fee and no docket fee. That 12.00 appears in every
    // sheriff's-fees and total-due figure below. The extra levy columns follow levyno and
    // receiptno.
    void addLevy(const QList<Row> &columns = {})
    {
        insert("dockets", {{"receiptno", Execution}, {"certificationfee", "12.00"}, {"docketfee", 0}});
        insert("levy", QList<Row>{{"levyno", Levy}, {"receiptno", Execution}} + columns);
    }
    // Dates are passed as text, in the same format the other rows use. Leaving out the amount
    // writes a row with no stored amount, which the form computes on opening.
    void addInterest(const char *from, const char *to, const char *rate, const QVariant &amount = QVariant())
    {
        insert("levyint", {{"levyno", Levy},
                           {"datefrom", QLatin1String(from)},
                           {"dateto", QLatin1String(to)},
                           {"rate", QLatin1String(rate)},
                           {"amount", amount}});
    }
    // Adds one payment on the levy. The receipt number is left empty.
    void addPayment(const char *date, const char *amount)
    {
        insert("levypay", {{"levyno", Levy}, {"paydate", QLatin1String(date)}, {"amount", QLatin1String(amount)}});
    }
    // The worked example of the money rules: fees, one interest row split by two payments,
    // one expense, one additional deposit.
    void addWorkedExample()
    {
        // Option B counts the judgement and the pre-judgement interest, 10,500.00 here. The five
        // levy fees (50 + 10 + 25 + 100 + 20 = 205.00) plus the writ's 12.00 give the 217.00
        // sheriff's fees the calculations test expects.
        addLevy({{"judgementamount", "10000.00"},
                 {"preinterest", "500.00"},
                 {"intoption", "B"},
                 {"levyfee", "50.00"},
                 {"recordfee", "10.00"},
                 {"satisfaction", "25.00"},
                 {"advertisementfee", "100.00"},
                 {"billofsalefee", "20.00"},
                 {"liquidationamount", "150.00"},
                 {"salemoney", "2000.00"},
                 {"depositamount", "500.00"},
                 {"levytype", "LT-REAL"}});
        // A single interest row across the whole year, with no stored amount, so the first showing
        // computes and stores it.
        addInterest("2019-07-01 00:00:00", "2020-06-30 00:00:00", "6");
        // Both payments fall inside the interest row's dates, which is what splits that row in the
        // calculation.
        addPayment("2019-10-15 00:00:00", "1000.00");
        addPayment("2020-03-01 00:00:00", "500.00");
        // The one expense becomes the 300.00 costs to levy.
        insert("levyexp",
               {{"levyno", Levy}, {"expdate", "2019-08-01 00:00:00"}, {"type", "TOWING"}, {"amount", "300.00"}});
        // The one additional deposit is 250.00, which together with the levy's 500.00 cost deposit
        // gives the 750.00 total deposit.
        insert("levydep", {{"levyno", Levy}, {"depdate", "2019-08-02 00:00:00"}, {"amount", "250.00"}});
    }

    // Positions the levy and its execution as the execution form does, then shows the form.
    void show(bool editAccess = true)
    {
        // Copies the sequence the execution form uses before it opens a levy: the execution view
        // is reopened on the receipt, the levy tables are opened, and the levy is located.
        TdtmTamor &dm = *dtmTamor;
        // The execution view supplies the writ's columns, such as the 12.00 certification fee, so
        // it must point at this receipt before the levy tables open.
        SetParamsAndReopenQuery(*dm.tblExecView, QStringLiteral("RECEIPTNO"), Execution);
        // Read afresh, as the execution form's next levy would be.
        for (Dataset *table : {static_cast<Dataset *>(dm.tblLevy), static_cast<Dataset *>(dm.tblLevyLookup)})
            table->close();
        // Reopening after the close above makes the tables read the rows the test has just
        // written, or changed with a direct UPDATE, since the last showing.
        dm.OpenLevyTables();
        // Without this locate, the form would open on whatever levy row happened to be current.
        ASSERT_TRUE(dm.tblLevy->locate(QStringLiteral("LevyNo"), Levy));
        // When false, the form opens as a viewer: Edit stays disabled and the page keys do nothing
        // (see the end of the page test).
        form->SetEditAccess(editAccess);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    // Sends the key to the widget that has the focus. Before anything on the form takes the focus
    // it goes to the form itself, so page keys such as F3 still arrive.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A null focus widget would make keyClick meaningless, so the form is the fallback target.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // Types over an edit's text and leaves it with Tab.
    void typeOver(QWidget *edit, const QString &text)
    {
        // A tab-reason focus makes a money edit show its plain value with all of it selected (see
        // the money test). The typed text therefore replaces the old value instead of being
        // appended to it.
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, text);
        // Leaving with Tab is what validates, rounds and posts the edit's value.
        key(Qt::Key_Tab);
    }
    // Amounts of every interest row, oldest first. Stored text is normalised through Currency to
    // two decimals, so "7.77" and, say, "7.7700" compare equal on both engines.
    QStringList interestAmounts()
    {
        QStringList amounts;
        // Ordering by datefrom keeps the list in the same order as the rows the tests add.
        QSqlQuery rows = run(*tamor, QStringLiteral("SELECT amount FROM levyint ORDER BY datefrom"));
        while (rows.next())
            amounts << (rows.value(0).isNull() ? QStringLiteral("NULL")
                                               : Currency::fromString(rows.value(0).toString()).toString(2));
        return amounts;
    }
    // Each row's values joined by "|", as stored (an empty text for NULL).
    QStringList column(SqlConnection &connection, const QString &sql)
    {
        QStringList texts;
        QSqlQuery query = run(connection, sql);
        while (query.next()) {
            QStringList row;
            // The count is taken from the query's record, so one helper serves any SELECT list.
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i).toString();
            texts << row.join(QLatin1Char('|'));
        }
        return texts;
    }
    // The column name is spliced in as text, and only the levy number is bound.
    QVariant levyColumn(const char *column)
    {
        return scalar(*tamor, QStringLiteral("SELECT %1 FROM levy WHERE levyno = ?").arg(QLatin1String(column)),
                      {Levy});
    }
    // Another user of the module with the levy's interest row of that position open for edit.
    void otherUserEditsInterestRow(int row)
    {
        // A separate module has its own tables, so its edit is a hold taken by another user rather
        // than a second cursor on the form's own tables.
        other = createModule();
        other->OpenLevyTables();
        ASSERT_TRUE(other->tblLevy->locate(QStringLiteral("LevyNo"), Levy));
        // Picks which interest row is held. The tests use 1 and 2, and the expected outcomes
        // depend on which row needs a new amount.
        other->tblLevyInt->setRecNo(row);
        other->tblLevyInt->edit();
    }
    // Only the error-kind messages; warnings, information and questions are read through
    // boxes.shown or messagesOf.
    QStringList errors() const { return boxes.messagesOf(MessageBoxes::Kind::Error); }
    // Pairs each calculations label's objectName with its text, in the order the expected list
    // uses. A wrong label and a wrong figure therefore both show up in the comparison.
    QStringList calculationLabels() const
    {
        QStringList texts;
        for (const QLabel *label :
             {form->lblInterest,     form->lblSheriffsFees,      form->lblCostsToLevy,  form->lblLiquidatedExpenses,
              form->lblTotalDue,     form->lblPayments,          form->lblBalanceDue,   form->lblApplyPayments,
              form->lblBalance1,     form->lblApplySheriffsFees, form->lblBalance2,     form->lblApplyCosts,
              form->lblBalance3,     form->lblApplyLiquidated,   form->lblBalance4,     form->lblAmountToApply,
              form->lblBalance5,     form->lblCostDeposit,       form->lblAddlDeposits, form->lblTotalDeposit,
              form->lblTotalInterest})
            texts << label->objectName() + QLatin1Char('=') + label->text();
        return texts;
    }

    // Null except in the tests that simulate another user. TearDown resets it before the base
    // teardown runs.
    std::unique_ptr<TdtmTamor> other;
    std::unique_ptr<TfrmLevyInfo> form;
    // Records every message box instead of showing it. Its answer field decides what a question
    // returns.
    MessageBoxRecorder boxes;
};

// Every Alt key of the form reaches one control, on every page, read-only and in Edit, its menus
// included.
TEST_P(LevyFormTest, NoTwoControlsOfAPageShareAnAltKey)
{
    // The worked example fills every page, so the grids and detail buttons that only appear with
    // rows are included in the check.
    addWorkedExample();
    show();
    // Menu accelerators are checked once, since the menus do not change with the edit state.
    EXPECT_EQ(clashingMenuKeys(form.get()), QStringList());
    EXPECT_EQ(clashingAltKeysOnEveryPage(form.get()), QStringList()) << "read-only";
    // Edit enables the pages, which changes which controls are reachable, so the check is
    // repeated.
    QTest::mouseClick(form->bbEdit, Qt::LeftButton);
    EXPECT_EQ(clashingAltKeysOnEveryPage(form.get()), QStringList()) << "in Edit";
    // The checks themselves must not raise an error.
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
}

TEST_P(LevyFormTest, TheWorkedExampleShowsEveryFigureOfTheCalculationsPageAndStoresItsInterest)
{
    // The levy's interest row starts without a stored amount, so opening the form has to compute
    // the figures and store them.
    addWorkedExample();
    show();
    // The title joins the execution receipt number and the levy number.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Execution No: HC19TMR000001EXEC, Levy No: 19-000001-1"));
    // The fixed figures add up as follows. Total due is 10,000.00 + 500.00 + 578.45 + 217.00 +
    // 300.00 + 150.00 = 11,745.45, and less the 1,500.00 in payments that leaves 10,245.45. The
    // 2,000.00 sale money plus 1,500.00 gives 3,500.00. Taking off 217.00, 300.00 and 150.00 in
    // turn leaves 3,283.00, 2,983.00 and 2,833.00. Applying 2,833.00 leaves 0.00. Deposits are
    // 500.00 + 250.00 = 750.00.
    EXPECT_EQ(calculationLabels(),
              QStringList({"lblInterest=$578.45",           "lblSheriffsFees=$217.00",    "lblCostsToLevy=$300.00",
                           "lblLiquidatedExpenses=$150.00", "lblTotalDue=$11,745.45",     "lblPayments=$1,500.00",
                           "lblBalanceDue=$10,245.45",      "lblApplyPayments=$1,500.00", "lblBalance1=$3,500.00",
                           "lblApplySheriffsFees=$217.00",  "lblBalance2=$3,283.00",      "lblApplyCosts=$300.00",
                           "lblBalance3=$2,983.00",         "lblApplyLiquidated=$150.00", "lblBalance4=$2,833.00",
                           "lblAmountToApply=$2,833.00",    "lblBalance5=$0.00",          "lblCostDeposit=$500.00",
                           "lblAddlDeposits=$250.00",       "lblTotalDeposit=$750.00",    "lblTotalInterest=$578.45"}));
    // The form's public totals must agree with its labels, because the report context reads them
    // (see below).
    EXPECT_EQ(form->xdTotalInterest, Currency::fromString(QStringLiteral("578.45")));
    EXPECT_EQ(form->xdApplyAmount, Currency());
    // The unit's amount is the one stored.
    EXPECT_EQ(interestAmounts(), QStringList({"578.45"}));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();

    // The reports read the levy form's report type and recomputed interest.
    TamorFormsReportContext context;
    // The report context finds the levy form only through this global. It is cleared at the end of
    // the test so no later code reaches a form that TearDown destroys.
    frmLevyInfo = form.get();
    // Set directly, as the report menu would set it. levyReportType() must return it unchanged.
    form->xsReportType = QStringLiteral("SaleRtn");
    EXPECT_EQ(context.levyReportType(), QStringLiteral("SaleRtn"));
    EXPECT_EQ(context.totalInterest(), Currency::fromString(QStringLiteral("578.45")));
    frmLevyInfo = nullptr;
}

TEST_P(LevyFormTest, OpeningStoresOnlyTheInterestAmountsThatDifferAndNothingWhileAnotherUserHoldsOne)
{
    // Option J counts the judgement alone, here 1,000.00.
    addLevy({{"judgementamount", "1000.00"}, {"intoption", "J"}});
    // Each row is given the amount the form itself would compute, so the first showing finds
    // nothing to store.
    addInterest("2021-01-01 00:00:00", "2021-01-02 00:00:00", "10", "0.55");
    addInterest("2021-02-01 00:00:00", "2021-02-01 00:00:00", "10", "0.00");

    // Amounts already right: no lock is asked, so a row held elsewhere goes unnoticed.
    otherUserEditsInterestRow(1);
    // Row 1 is held, but since no amount differs, no lock is requested and no message appears.
    show();
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(interestAmounts(), QStringList({"0.55", "0.00"}));
    form->close();
    // Releasing the other module before the next step leaves only the stale amount to test.
    other.reset();

    // One stale amount is corrected; the other row is left as it was.
    run(*tamor, QStringLiteral("UPDATE levyint SET amount = 9.99 WHERE amount = 0"));
    show();
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    // The stale row goes back to 0.00 and the other row is untouched. Both were free, so the store
    // succeeded silently.
    EXPECT_EQ(interestAmounts(), QStringList({"0.55", "0.00"}));
    form->close();

    // Two stale amounts, one of them held by another user: nothing is stored, one message is
    // shown, and the grid and the totals agree on the amounts the rows hold, the total saying
    // that the new ones are not saved.
    run(*tamor, QStringLiteral("UPDATE levyint SET amount = 7.77"));
    // With one of the two stale rows held, the form stores neither of them.
    otherUserEditsInterestRow(2);
    show();
    // Exactly one message for the whole attempt, not one per row.
    ASSERT_EQ(errors().size(), 1) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxes.shown.size(), 1);
    // Neither row was written, so the database still holds 7.77 twice.
    EXPECT_EQ(interestAmounts(), QStringList({"7.77", "7.77"}));
    EXPECT_EQ(columnTexts(form->dbgrInterest, QStringLiteral("Amount")), QStringList({"$7.77", "$7.77"}));
    // The total shows the stored amounts, 7.77 × 2 = 15.54, rather than the computed ones, and
    // carries the suffix that the LevyFormDemoTest looks for.
    EXPECT_EQ(form->lblTotalInterest->text(), QStringLiteral("$15.54 (new amounts not saved)"));
    EXPECT_EQ(form->lblInterest->text(), QStringLiteral("$15.54"));
    // 1,000.00 + 15.54 + 12.00 = 1,027.54.
    EXPECT_EQ(form->lblTotalDue->text(), QStringLiteral("$1,027.54")); // with the writ's 12.00 fee
    form->close();

    // Once the other user lets go, the next opening stores both.
    other.reset();
    show();
    EXPECT_EQ(interestAmounts(), QStringList({"0.55", "0.00"}));
}

TEST_P(LevyFormTest, LeavingPreJudgementInterestRecomputesTheInterestRowsAtOnce)
{
    // Option B counts 10,000.00 + 500.00 = 10,500.00.
    addLevy({{"judgementamount", "10000.00"}, {"preinterest", "500.00"}, {"intoption", "B"}});
    addInterest("2019-07-01 00:00:00", "2019-10-15 00:00:00", "6");
    show();
    // 10,500.00 × 6 % × 107 / 365 = 184.68, computed and stored at the first showing.
    EXPECT_EQ(interestAmounts(), QStringList({"184.68"}));
    // F3 moves to the calculations page and puts the focus on the levy fee, which the next
    // assertion checks.
    key(Qt::Key_F3);
    ASSERT_TRUE(form->dbedLevyFee->hasFocus());
    // 107 days on 11,000.00 at 6 %.
    typeOver(form->dbedPreInterest, QStringLiteral("1000"));
    EXPECT_EQ(form->lblTotalInterest->text(), QStringLiteral("$193.48"));
    EXPECT_EQ(form->lblInterest->text(), QStringLiteral("$193.48"));
    EXPECT_EQ(interestAmounts(), QStringList({"193.48"}));
    // 10,000.00 + 1,000.00 + 193.48 + 12.00 = 11,205.48.
    EXPECT_EQ(form->lblTotalDue->text(), QStringLiteral("$11,205.48"));

    // A change of "Calculate On:" runs the same chain: the judgement alone.
    // "Judgement & Pre-Interest" is the last choice; two keys up reach "Judgement Amount".
    form->dbcbIntOption->setFocus(Qt::TabFocusReason);
    // Each Up changes the combo's choice, which recalculates straight away.
    key(Qt::Key_Up);
    EXPECT_EQ(form->lblTotalInterest->text(), QStringLiteral("$17.59")); // 107 days on 1,000.00
    key(Qt::Key_Up);
    // 10,000.00 × 6 % × 107 / 365 = 175.89.
    EXPECT_EQ(form->lblTotalInterest->text(), QStringLiteral("$175.89"));
    // The new amount is stored as well as shown.
    EXPECT_EQ(interestAmounts(), QStringList({"175.89"}));
    // None of the recalculations shows a message.
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

// Money shows as money, and as its plain value while its edit has the focus; what is typed over
// it is stored and counted.
TEST_P(LevyFormTest, MoneyShowsAsMoneyAndPlainWhileItsEditHasTheFocus)
{
    addWorkedExample();
    // The refunds are text: a number shows as money, other text as typed.
    run(*tamor, QStringLiteral("UPDATE levy SET plainreturn = '125.5', defendreturn = 'NONE'"));
    show();
    // Edit moves the focus into the form. The money edits still show money until they receive the
    // focus themselves.
    form->bbEdit->click();
    EXPECT_EQ(form->dbedPlainReturn->text(), QStringLiteral("$125.50"));
    EXPECT_EQ(form->dbedDefendReturn->text(), QStringLiteral("NONE"));
    EXPECT_EQ(form->dbedJudgementAmount->text(), QStringLiteral("$10,000.00"));
    EXPECT_EQ(form->dbedPreInterest->text(), QStringLiteral("$500.00"));
    EXPECT_EQ(form->dbedLevyFee->text(), QStringLiteral("$50.00"));
    EXPECT_EQ(form->dbedLiquidationAmount->text(), QStringLiteral("$150.00"));
    EXPECT_EQ(form->dbedSaleMoney->text(), QStringLiteral("$2,000.00"));
    EXPECT_EQ(form->dbedDepositAmount->text(), QStringLiteral("$500.00"));
    // A NULL fee shows as empty text, not as $0.00.
    EXPECT_EQ(form->dbedHoldingSaleFee->text(), QString()) << "no fee stored";
    // The certification fee comes from the writ row, through the execution view.
    EXPECT_EQ(form->dbedCertificationFee->text(), QStringLiteral("$12.00"));
    EXPECT_EQ(columnTexts(form->dbgrInterest, QStringLiteral("Amount")), QStringList({"$578.45"}));
    EXPECT_EQ(columnTexts(form->dbgrPayments, QStringLiteral("Amount")), QStringList({"$1,000.00", "$500.00"}));
    EXPECT_EQ(columnTexts(form->dbgrDeposits, QStringLiteral("Amount")), QStringList({"$250.00"}));
    EXPECT_EQ(columnTexts(form->dbgrExpenses, QStringLiteral("Amount")), QStringList({"$300.00"}));

    key(Qt::Key_F3);
    ASSERT_TRUE(form->dbedLevyFee->hasFocus());
    // With the focus, the edit shows its plain stored value, "50" rather than "50.00" or "$50.00".
    EXPECT_EQ(form->dbedLevyFee->text(), QStringLiteral("50"));
    // All of it is selected, so the next keys replace it.
    EXPECT_EQ(form->dbedLevyFee->selectedText(), QStringLiteral("50"));
    typeKeys(form->dbedLevyFee, QStringLiteral("25"));
    key(Qt::Key_Tab);
    EXPECT_FALSE(form->dbedLevyFee->hasFocus());
    EXPECT_EQ(form->dbedLevyFee->text(), QStringLiteral("$25.00"));
    // The record buffer already holds the new fee when Tab leaves the edit, before any posting.
    EXPECT_EQ(dtmTamor->tblLevy->fieldByName(QStringLiteral("LevyFee")).asCurrency(), Currency::fromUnits(25));
    // 217.00 − 50.00 + 25.00 = 192.00, recalculated at once.
    EXPECT_EQ(form->lblSheriffsFees->text(), QStringLiteral("$192.00"));
    // The next money edit shows its plain value, selected.
    auto *next = qobject_cast<DbEdit *>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), next->selectedText());
    EXPECT_FALSE(next->text().startsWith(QLatin1Char('$'))) << next->objectName().toStdString();

    // The record-view dialog's amount: money until entered, plain while edited.
    form->dbedPlainReturn->setFocus(Qt::TabFocusReason);
    // The stored text "125.5" is shown as typed, not as "125.50".
    EXPECT_EQ(form->dbedPlainReturn->selectedText(), QStringLiteral("125.5"));
    typeKeys(form->dbedPlainReturn, QStringLiteral("25"));
    key(Qt::Key_Tab);
    EXPECT_EQ(form->dbedPlainReturn->text(), QStringLiteral("$25.00"));

    // Another page posts the levy.
    key(Qt::Key_F4);
    EXPECT_EQ(Currency::fromString(levyColumn("levyfee").toString()), Currency::fromUnits(25));
    EXPECT_EQ(levyColumn("plainreturn").toString(), QStringLiteral("25.00")); // money text, to the cent
    // This step runs when the payment dialog opens modally; the click at 508 triggers it.
    ModalDialogSteps<RecordViewDialog> payment{[](RecordViewDialog *dialog) {
        auto *amount = qobject_cast<DbEdit *>(fieldEditor(dialog, "Amount"));
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->text(), QStringLiteral("$1,000.00"));
        amount->setFocus(Qt::TabFocusReason);
        // The focused amount shows its plain value, "1000" from the stored 1,000.00.
        EXPECT_EQ(amount->text(), QStringLiteral("1000"));
        typeInto(dialog, "Amount", QStringLiteral("25"));
        // After typeInto the amount shows as money again, rounded to the cent.
        EXPECT_EQ(amount->text(), QStringLiteral("$25.00"));
        pressButton(dialog, QDialogButtonBox::Ok);
    }};
    // Edit opens on the current payment, which is the 1,000.00 one, so 25.00 replaces it and the
    // 500.00 payment remains.
    QTest::mouseClick(form->btnEditPayment, Qt::LeftButton);
    // Zero pending means the dialog opened and the step ran; if it had not, the step would still
    // be waiting.
    EXPECT_EQ(payment.pending(), 0);
    EXPECT_EQ(columnTexts(form->dbgrPayments, QStringLiteral("Amount")), QStringList({"$25.00", "$500.00"}));
    // Still two rows: an edit never adds one.
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT amount FROM levypay ORDER BY paydate")).size(), 2);
    // 25.00 + 500.00 = 525.00, and the payments label follows the stored total.
    EXPECT_EQ(Currency::fromString(scalar(*tamor, QStringLiteral("SELECT sum(amount) FROM levypay")).toString()),
              Currency::fromUnits(525));
    EXPECT_EQ(form->lblPayments->text(), QStringLiteral("$525.00"));
    EXPECT_EQ(errors(), QStringList());
}

// The key numbers are designed read-only and stay so through Edit, typing and page changes: a
// changed levy number would leave its payments, deposits, expenses and interest rows behind.
TEST_P(LevyFormTest, TheLevyAndExecutionNumbersCannotBeTypedOver)
{
    addLevy();
    addPayment("2019-10-15 00:00:00", "100.00");
    show();
    form->bbEdit->click();
    // Two rounds, so the read-only state is checked again after a post and a return to the first
    // page.
    for (int round = 0; round < 2; ++round) {
        for (DbEdit *number : {form->dbedLevyNo, form->dbedReceiptNo}) {
            SCOPED_TRACE(number->objectName().toStdString());
            // This is checked on every round, because a page change or an edit-state change could
            // reset the flag.
            EXPECT_TRUE(number->isReadOnly());
            const QString shown = number->text();
            number->setFocus(Qt::TabFocusReason);
            // End, a digit, then Backspace, sent to the focus widget.
            key(Qt::Key_End);
            QTest::keyClicks(number, QStringLiteral("9"));
            key(Qt::Key_Backspace);
            EXPECT_EQ(number->text(), shown);
        }
        key(Qt::Key_F3); // a page change posts the levy
        key(Qt::Key_F1);
    }
    form->close();
    // The levy row keeps both of its numbers.
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT levyno, receiptno FROM levy")),
              QStringList({Levy + QLatin1Char('|') + Execution}));
    // The payment still belongs to the levy.
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT levyno FROM levypay")), QStringList({Levy}));
    EXPECT_EQ(errors(), QStringList());
}

// What is typed into a money edit is rounded to the cent when the edit is left: the edit shows
// what is stored, and the sheriff's fees add up what the edits show.
TEST_P(LevyFormTest, TypedMoneyIsStoredToTheCentAsItIsShown)
{
    addLevy();
    show();
    form->bbEdit->click();
    // One row per input, giving the stored value, the text shown, and the sheriff's fees that
    // result.
    const struct
    {
        const char *typed;
        const char *stored;
        const char *shown;
        const char *sheriffsFees; // with the writ's 12.00 certification fee
    } cases[] = {
        {"12.345", "12.35", "$12.35", "$24.35"},
        {"1,234.565", "1234.57", "$1,234.57", "$1,246.57"},
        {"10.004", "10.00", "$10.00", "$22.00"},
        {"10.005", "10.01", "$10.01", "$22.01"},
        {"-0.005", "-0.01", "-$0.01", "$11.99"},
        {"25", "25.00", "$25.00", "$37.00"},
        {"$1,234.50", "1234.50", "$1,234.50", "$1,246.50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each round starts from F3, which puts the focus on the levy fee again and selects its
        // plain value, so the previous case's value is replaced.
        key(Qt::Key_F3);
        ASSERT_TRUE(form->dbedLevyFee->hasFocus());
        typeKeys(form->dbedLevyFee, QLatin1String(c.typed)); // over the selected value
        key(Qt::Key_Tab);
        EXPECT_EQ(form->dbedLevyFee->text(), QLatin1String(c.shown));
        EXPECT_EQ(form->lblSheriffsFees->text(), QLatin1String(c.sheriffsFees));
        key(Qt::Key_F4); // posts the levy
        // The comparison goes through Currency, so the engine's text form of the stored value does
        // not matter.
        EXPECT_EQ(Currency::fromString(levyColumn("levyfee").toString()),
                  Currency::fromString(QLatin1String(c.stored)));
    }

    // The refunds are text columns that take money alone, rounded alike.
    key(Qt::Key_F3);
    // Text that is not money is refused when Tab leaves the edit.
    typeOver(form->dbedPlainReturn, QStringLiteral("ten dollars"));
    // The message names the field by its caption, "Amount", and quotes the refused text.
    EXPECT_EQ(errors(), QStringList({"Amount: 'ten dollars' is not a valid currency value."}));
    // The focus stays on the edit and the text stays as typed, so the user can correct it in
    // place.
    EXPECT_TRUE(form->dbedPlainReturn->hasFocus());
    EXPECT_EQ(form->dbedPlainReturn->text(), QStringLiteral("ten dollars"));
    // The refused text is not replaced by a plain value, so it is selected explicitly before the
    // correct value is typed.
    form->dbedPlainReturn->selectAll();
    typeKeys(form->dbedPlainReturn, QStringLiteral("12.345"));
    key(Qt::Key_Tab);
    EXPECT_EQ(form->dbedPlainReturn->text(), QStringLiteral("$12.35"));
    key(Qt::Key_F4);
    // The text column receives money text to the cent.
    EXPECT_EQ(levyColumn("plainreturn").toString(), QStringLiteral("12.35"));
    // The later valid entry adds no message.
    EXPECT_EQ(errors().size(), 1);
}

// A value its field refuses keeps the record-view dialog open with the focus on it; nothing is
// posted until it is mended, and a payment needs an amount.
TEST_P(LevyFormTest, ARefusedValueKeepsItsDialogOpenAndStoresNothing)
{
    // Option J with one 6 % interest row for 2021.
    addLevy({{"judgementamount", "1000.00"}, {"intoption", "J"}});
    addInterest("2021-01-01 00:00:00", "2021-12-31 00:00:00", "6");
    show();
    form->bbEdit->click();
    // F4 opens the payments page, where the Add Payment button is.
    key(Qt::Key_F4);
    // The lambda captures this so it can read the recorder from inside the modal dialog.
    ModalDialogSteps<RecordViewDialog> payment{[this](RecordViewDialog *dialog) {
        auto *amount = qobject_cast<DbEdit *>(fieldEditor(dialog, "Amount"));
        ASSERT_NE(amount, nullptr);
        // typeInto leaves the field, and leaving it refuses the text at once with the field's
        // caption.
        typeInto(dialog, "Amount", QStringLiteral("1000x"));
        EXPECT_EQ(errors(), QStringList({"Amount: '1000x' is not a valid currency value."}));
        EXPECT_TRUE(amount->hasFocus());
        EXPECT_EQ(amount->text(), QStringLiteral("1000x"));
        // Return must not accept the dialog while a value is refused.
        sendKey(amount, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(amount->hasFocus());
        // Emptied, it is refused as missing.
        sendKey(amount, Qt::Key_A, QString(), Qt::ControlModifier);
        sendKey(amount, Qt::Key_Delete);
        sendKey(amount, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(boxes.messagesOf(MessageBoxes::Kind::Warning), QStringList({"Amount must have a value."}));
        EXPECT_TRUE(amount->hasFocus());
        typeInto(dialog, "Amount", QStringLiteral("12.345"));
        sendKey(amount, Qt::Key_Return);
    }};
    QTest::mouseClick(form->btnAddPayment, Qt::LeftButton);
    EXPECT_EQ(payment.pending(), 0);
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT amount FROM levypay")).size(), 1);
    EXPECT_EQ(Currency::fromString(scalar(*tamor, QStringLiteral("SELECT amount FROM levypay")).toString()),
              Currency::fromString(QStringLiteral("12.35")));
    EXPECT_EQ(columnTexts(form->dbgrPayments, QStringLiteral("Amount")), QStringList({"$12.35"}));

    // The interest rate: "7x" in a new row, "seven" over 6.
    QApplication::setActiveWindow(form.get());
    key(Qt::Key_F3);
    // Messages from the payment part are cleared, so the interest checks see only their own.
    boxes.clear();
    ModalDialogSteps<RecordViewDialog> interest{[this](RecordViewDialog *dialog) {
        typeInto(dialog, "DateFrom", QStringLiteral("1/1/2022"));
        typeInto(dialog, "DateTo", QStringLiteral("12/31/2022"));
        typeInto(dialog, "Rate", QStringLiteral("7x"));
        // The rate is a number, not money, and its message says so.
        EXPECT_EQ(errors(), QStringList({"Rate (%): '7x' is not a valid number."}));
        EXPECT_TRUE(fieldEditor(dialog, "Rate")->hasFocus());
        // OK is refused while the rate is invalid, and the dialog stays open.
        pressButton(dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog->isVisible());
        typeInto(dialog, "Rate", QStringLiteral("7"));
        pressButton(dialog, QDialogButtonBox::Ok);
    }};
    // The add-interest button lives on the calculations page. It must be visible and enabled
    // there, or the click would do nothing.
    ASSERT_TRUE(form->btnAddInterest->isVisible() && form->btnAddInterest->isEnabled());
    QTest::mouseClick(form->btnAddInterest, Qt::LeftButton);
    EXPECT_EQ(interest.pending(), 0) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    // The rates are compared as numbers, so whether an engine stores "6" or "6.0" does not matter.
    const auto rates = [this] {
        QList<double> stored;
        for (const QString &rate : column(*tamor, QStringLiteral("SELECT rate FROM levyint ORDER BY datefrom")))
            stored << rate.toDouble();
        return stored;
    };
    // 6 from the fixture row and 7 from the dialog, ordered by datefrom: 2021 before 2022.
    EXPECT_EQ(rates(), QList<double>({6.0, 7.0}));

    boxes.clear();
    // Makes the 6 % row current, so Edit opens on it.
    dtmTamor->tblLevyInt->first();
    ModalDialogSteps<RecordViewDialog> edit{[this](RecordViewDialog *dialog) {
        typeInto(dialog, "Rate", QStringLiteral("seven"));
        EXPECT_EQ(errors(), QStringList({"Rate (%): 'seven' is not a valid number."}));
        sendKey(fieldEditor(dialog, "Rate"), Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        // Escape cancels the dialog, and the 6 stays as it was.
        sendKey(fieldEditor(dialog, "Rate"), Qt::Key_Escape);
    }};
    QTest::mouseClick(form->btnEditInterest, Qt::LeftButton);
    EXPECT_EQ(edit.pending(), 0);
    EXPECT_EQ(rates(), QList<double>({6.0, 7.0}));
}

// An impossible date is refused when its edit is left, named by its caption; the focus stays
// and no page change is taken while it stands.
TEST_P(LevyFormTest, AnImpossibleDateStopsAtItsField)
{
    // The stored date is 1 February 2026; it must survive the refused edit.
    addLevy({{"receivedate", "2026-02-01 00:00:00"}});
    show();
    form->bbEdit->click();
    // Edit puts the focus on the receive date, the first field of the first page.
    ASSERT_TRUE(form->dbdtReceiveDate->hasFocus());
    // Ctrl+A selects the whole date, so the typed text replaces it.
    sendKey(form->dbdtReceiveDate, Qt::Key_A, QString(), Qt::ControlModifier);
    // 30 February is not a date.
    typeKeys(form->dbdtReceiveDate, QStringLiteral("2/30/2026"));
    key(Qt::Key_Tab);
    const QString refused = QStringLiteral("Receive Date: '2/30/2026' is not a valid date.");
    EXPECT_EQ(errors(), QStringList({refused}));
    EXPECT_TRUE(form->dbdtReceiveDate->hasFocus());
    QApplication::processEvents(); // the user reads the message: a new action follows
    // The page change is refused while the date stands. The check repeats and shows the same
    // message a second time.
    key(Qt::Key_F3);
    EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsDescription);
    EXPECT_TRUE(form->tbsDescription->isEnabled());
    EXPECT_TRUE(form->dbdtReceiveDate->hasFocus());
    EXPECT_EQ(form->dbdtReceiveDate->text(), QStringLiteral("2/30/2026"));
    EXPECT_EQ(errors(), QStringList({refused, refused}));
    // Nothing was posted; the stored date is unchanged.
    EXPECT_EQ(levyColumn("receivedate").toDateTime().date(), QDate(2026, 2, 1));

    // Mended, the page change posts it.
    sendKey(form->dbdtReceiveDate, Qt::Key_A, QString(), Qt::ControlModifier);
    typeKeys(form->dbdtReceiveDate, QStringLiteral("3/1/2026"));
    // With a valid date, F3 validates, posts the levy and changes the page.
    key(Qt::Key_F3);
    EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsCalculations);
    EXPECT_EQ(levyColumn("receivedate").toDateTime().date(), QDate(2026, 3, 1));
    // The valid date adds no message to the two earlier ones.
    EXPECT_EQ(errors().size(), 2);
}

// Without an interest option there is no principal: a payment inside an interest row must not
// give negative interest, on screen or stored.
TEST_P(LevyFormTest, WithoutAnInterestOptionEveryInterestRowEarnsNothing)
{
    // No intoption, so there is no principal to earn interest on.
    addLevy({{"judgementamount", "10000.00"}});
    // A stale 1.00, which the opening must overwrite.
    addInterest("2021-01-01 00:00:00", "2021-12-31 00:00:00", "6", "1.00");
    // The 4,000.00 payment falls inside the interest row. It must not drive the interest below
    // zero.
    addPayment("2021-07-02 00:00:00", "4000.00");
    show();
    // The stale 1.00 is replaced by 0.00 when the form opens.
    EXPECT_EQ(interestAmounts(), QStringList({"0.00"}));
    EXPECT_EQ(columnTexts(form->dbgrInterest, QStringLiteral("Amount")), QStringList({"$0.00"}));
    EXPECT_EQ(form->lblTotalInterest->text(), QStringLiteral("$0.00"));
    // The public total is a zero Currency, which is what the reports read.
    EXPECT_EQ(form->xdTotalInterest, Currency());
    EXPECT_EQ(errors(), QStringList());
}

TEST_P(LevyFormTest, ReceiptNumbersComeFromTheCounterWhereTheAmountIsPositive)
{
    addLevy();
    show();
    form->bbEdit->click();
    // Edit puts the focus on the first field, so the typeOver calls below start from a known
    // place.
    ASSERT_TRUE(form->dbdtReceiveDate->hasFocus());

    // The cost deposit: posted with its number.
    typeOver(form->dbedDepositAmount, QStringLiteral("100.00"));
    // Leaving the cost-deposit edit posts the levy, and a positive amount draws the first number
    // from the counter.
    EXPECT_EQ(levyColumn("depositreceipt").toString(), QStringLiteral("1-15-L"));
    EXPECT_EQ(Currency::fromString(levyColumn("depositamount").toString()), Currency::fromUnits(100));
    // The post has ended the edit state of the levy table.
    EXPECT_EQ(dtmTamor->tblLevy->state(), Dataset::State::Browse);
    EXPECT_EQ(form->lblTotalDeposit->text(), QStringLiteral("$100.00"));
    // A number once present stays.
    typeOver(form->dbedDepositAmount, QStringLiteral("120.00"));
    EXPECT_EQ(levyColumn("depositreceipt").toString(), QStringLiteral("1-15-L"));

    // F4 opens the payments page, where the deposit and payment buttons are.
    key(Qt::Key_F4);
    // Opens an add dialog through the given button, types an amount, and then either accepts or
    // cancels the dialog.
    const auto addRow = [this](QPushButton *add, const QString &amount, bool keep) {
        ModalDialogSteps<RecordViewDialog> steps{[amount, keep](RecordViewDialog *dialog) {
            typeInto(dialog, "Amount", amount);
            if (keep) {
                pressButton(dialog, QDialogButtonBox::Ok);
            } else {
                // Cancelling asks first; the recorder answers yes.
                pressButton(dialog, QDialogButtonBox::Cancel);
            }
        }};
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(steps.pending(), 0);
    };
    // Questions, including the one asked when a dialog is cancelled, are answered yes.
    boxes.answer = true;
    // A zero deposit is stored without a number; the counter is used only for positive amounts.
    addRow(form->btnAddDeposit, QStringLiteral("0"), true);
    // This deposit draws the second number, 2-15-A.
    addRow(form->btnAddDeposit, QStringLiteral("50.00"), true);
    // Enter in Amount posts without leaving it: the payment gets its number all the same.
    ModalDialogSteps<RecordViewDialog> payment{[](RecordViewDialog *dialog) {
        QWidget *amount = fieldEditor(dialog, "Amount");
        amount->setFocus();
        typeKeys(amount, QStringLiteral("75.00"));
        sendKey(amount, Qt::Key_Return);
    }};
    QTest::mouseClick(form->btnAddPayment, Qt::LeftButton);
    EXPECT_EQ(payment.pending(), 0);
    // Ordering by amount puts the zero deposit, which has no number, first.
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT receiptno FROM levydep ORDER BY amount")),
              QStringList({"", "2-15-A"}));
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT receiptno FROM levypay")), QStringList({"3-15-P"}));

    // A dialog cancelled after its number was drawn leaves no row; the deposits are recomputed
    // all the same, and their totals are unchanged.
    form->lblTotalDeposit->setText(QStringLiteral("stale"));
    // Cancelling after the amount was typed still consumes a number, which the counter check below
    // confirms.
    addRow(form->btnAddDeposit, QStringLiteral("60.00"), false);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM levydep")).toInt(), 2);
    // 120.00 cost deposit + 50.00 + 0.00 additional = 170.00.
    EXPECT_EQ(form->lblTotalDeposit->text(), QStringLiteral("$170.00"));
    EXPECT_EQ(form->lblAddlDeposits->text(), QStringLiteral("$50.00"));
    // Four numbers were drawn: the cost deposit, the 50.00 deposit, the payment and the cancelled
    // deposit. The counter therefore stands at 5.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = 'RECEIPT'")).toInt(), 5);
    EXPECT_EQ(errors(), QStringList());
}

// No button of the form is ever the default: Enter in a field or a list of any page presses none
// (it would add a debtor or a payment, or open a receipt button's pop-up menu), also after tabbing
// over a button.

// Another program saving while a number is drawn: each money row ends stored with its number,
// or with nothing stored, never without it.
TEST_P(LevyFormTest, ABusyDatabaseDuringTheDrawEndsWithTheNumberOrWithNothingStored)
{
    // The message each refused save shows while another program holds saving.
    const QString busy = QStringLiteral("Another user is saving; try again in a moment.");
    addLevy();
    show();
    form->bbEdit->click();

    // The cost deposit: the number is drawn when the levy is next posted (a change of page).
    holdSaving(*dtmTamor);
    typeOver(form->dbedDepositAmount, QStringLiteral("100.00"));
    EXPECT_EQ(errors(), QStringList{busy});
    // Neither the amount nor a number reached the database.
    EXPECT_TRUE(levyColumn("depositamount").isNull());
    EXPECT_TRUE(levyColumn("depositreceipt").isNull());
    // Once saving is released, the next post goes through.
    releaseSaving();
    // F4 both posts and changes page. The post takes the first number, since the refused attempt
    // stored none.
    key(Qt::Key_F4);
    EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsPayments);
    EXPECT_EQ(levyColumn("depositreceipt").toString(), QStringLiteral("1-15-L"));
    EXPECT_EQ(Currency::fromString(levyColumn("depositamount").toString()), Currency::fromUnits(100));

    // An additional deposit and a payment: OK while the other program saves is refused with
    // nothing stored and the dialog kept; OK once it is done stores the row with its number.
    struct Case
    {
        QPushButton *add;
        const char *table;
        const char *amount;
        const char *stored;
    };
    // Each case names the add button, its table, the amount typed, and the row expected as
    // amount|receipt.
    const Case cases[] = {
        {form->btnAddDeposit, "levydep", "25.00", "25.00|2-15-A"},
        {form->btnAddPayment, "levypay", "44.44", "44.44|3-15-P"},
    };
    for (const Case &c : cases) {
        const QString rows = QStringLiteral("SELECT amount, receiptno FROM %1").arg(QLatin1String(c.table));
        boxes.clear();
        // The steps capture by reference, because they use c and rows from this loop iteration.
        ModalDialogSteps<RecordViewDialog> steps{[&](RecordViewDialog *dialog) {
            // Holding inside the dialog affects only its OK; typing is not affected.
            holdSaving(*dtmTamor);
            typeInto(dialog, "Amount", QLatin1String(c.amount));
            pressButton(dialog, QDialogButtonBox::Ok);
            // The refused OK keeps the dialog open with the typed amount.
            EXPECT_TRUE(dialog->isVisible()) << c.table;
            // After the refused OK the table is still empty.
            EXPECT_EQ(column(*tamor, rows), QStringList()) << c.table;
            releaseSaving();
            // The second OK stores the row together with its number.
            pressButton(dialog, QDialogButtonBox::Ok);
        }};
        QTest::mouseClick(c.add, Qt::LeftButton);
        EXPECT_EQ(steps.pending(), 0) << c.table;
        // After the clear, exactly two busy messages are recorded for each case.
        EXPECT_EQ(errors(), QStringList(2, busy)) << c.table;
        // Amounts are normalised through Currency to two decimals before the comparison; the
        // receipt part stays as stored.
        QStringList stored = column(*tamor, rows);
        for (QString &row : stored)
            row = Currency::fromString(row.section(QLatin1Char('|'), 0, 0)).toString(2) + QLatin1Char('|')
                  + row.section(QLatin1Char('|'), 1);
        EXPECT_EQ(stored, QStringList{QLatin1String(c.stored)}) << c.table;
    }
    // Only the three stored rows drew numbers, so the counter stands at 4. The refused attempts
    // consumed none.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = 'RECEIPT'")).toInt(), 4);
}
TEST_P(LevyFormTest, EnterInAFieldOrAListPressesNoButton)
{
    addLevy();
    show();
    form->bbEdit->click();
    // The three buttons that open receipt menus, checked for the default flag as the focus moves.
    const QList<QPushButton *> receiptButtons{form->btnCostDepositReceipt, form->btnDepositReceipt,
                                              form->btnPaymentReceipt};
    // The single-shot timer is queued before Return. If a menu opens and runs its own event loop,
    // the timer fires inside it, records the menu's name and closes it, so the test never blocks.
    const auto enterOpensAMenu = [this] {
        QString opened;
        QTimer::singleShot(0, [&opened] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                opened = popup->objectName();
                popup->close();
            }
        });
        key(Qt::Key_Return);
        // Lets the timer run when no menu opened. In that case nothing is recorded.
        QApplication::processEvents();
        return opened;
    };
    // The names of any receipt button that has become the default button. The expected result is
    // always an empty list.
    const auto defaultReceiptButtons = [&receiptButtons] {
        QStringList names;
        for (const QPushButton *button : receiptButtons)
            if (button->isDefault())
                names << button->objectName();
        return names;
    };

    // Tab from the check number reaches the deposit receipt edit, as the next assertion requires.
    form->dbedDepositCheckNo->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    ASSERT_TRUE(form->dbedDepositReceipt->hasFocus());
    EXPECT_EQ(defaultReceiptButtons(), QStringList());
    EXPECT_EQ(enterOpensAMenu(), QString());

    // Two more tabs land on a receipt button. Having the focus must not make it the default.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_TRUE(form->btnCostDepositReceipt->hasFocus());
    EXPECT_EQ(defaultReceiptButtons(), QStringList());
    // At most ten tabs, so a tab order that never reaches the title fails at the assertion instead
    // of looping.
    for (int tabs = 0; tabs < 10 && !form->dbedTitle->hasFocus(); ++tabs)
        key(Qt::Key_Tab);
    ASSERT_TRUE(form->dbedTitle->hasFocus());
    EXPECT_EQ(defaultReceiptButtons(), QStringList());
    EXPECT_EQ(enterOpensAMenu(), QString());

    // Every button's pressed signal is recorded, so any button that Return presses is named in the
    // failure.
    QStringList pressed;
    for (QPushButton *button : form->findChildren<QPushButton *>())
        QObject::connect(button, &QPushButton::pressed, form.get(),
                         [&pressed, button] { pressed << button->objectName(); });
    // Each entry pairs a page key with an edit or grid on that page.
    const std::pair<int, QWidget *> fields[] = {
        {Qt::Key_F1, form->dbedDepositAmount}, {Qt::Key_F2, form->dbgrDebtors},  {Qt::Key_F2, form->dbedStreetNu},
        {Qt::Key_F3, form->dbedLevyFee},       {Qt::Key_F3, form->dbgrInterest}, {Qt::Key_F4, form->dbgrPayments},
        {Qt::Key_F4, form->dbgrDeposits},      {Qt::Key_F4, form->dbgrExpenses}};
    for (const auto &[page, field] : fields) {
        key(page);
        // On the debtors page a Tab and a Backtab pass over a button first, covering the case
        // described in the comment before the busy-database test.
        if (page == Qt::Key_F2) {
            key(Qt::Key_Tab); // over a button first
            key(Qt::Key_Backtab);
        }
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
        EXPECT_EQ(enterOpensAMenu(), QString()) << field->objectName().toStdString();
        EXPECT_EQ(pressed, QStringList()) << field->objectName().toStdString();
        pressed.clear();
        // After each Return no button of the form may have become the default.
        for (const QPushButton *button : form->findChildren<QPushButton *>())
            EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(errors(), QStringList());
}

TEST_P(LevyFormTest, AddressExitsRightJustifyAndAnEmptyAreaStaysEmpty)
{
    addLevy();
    // The debtor starts with geoarea Z1, which the test then clears.
    insert("subjects", {{"receiptno", Execution},
                        {"levyno", Levy},
                        {"role", "D"},
                        {"subjecttype", "P"},
                        {"name", "DOE, JOHN"},
                        {"geoarea", "Z1"}});
    show();
    // F2 opens the debtors page with the focus on Add Debtor.
    key(Qt::Key_F2);
    ASSERT_TRUE(form->btnAddDebtor->hasFocus());
    typeOver(form->dbedStreetNu, QStringLiteral("12"));
    typeOver(form->dbedAppt, QStringLiteral("4"));
    // Delete in the geo-area edit empties it, and the following Tab posts the debtor row.
    form->dbedGeoArea->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Delete);
    key(Qt::Key_Tab);
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT streetnu, appt, geoarea FROM subjects")),
              QStringList({"    12|         4|"}));
    // The post has ended the debtor table's edit state.
    EXPECT_EQ(dtmTamor->tblDebtors->state(), Dataset::State::Browse);
}

TEST_P(LevyFormTest, EnterInStreetValidatesWithTheApartmentAndZipAtFullWidth)
{
    addLevy();
    insert("subjects", {{"receiptno", Execution},
                        {"levyno", Levy},
                        {"role", "D"},
                        {"name", "DOE, JOHN"},
                        {"appt", "UNIT 1204B"},
                        {"zip", "32301-1234"}});
    // Keeps a copy of the address the form passes to the validator.
    GeoAddress passed;
    bool accept = false;
    // The validator receives the address by reference. The form uses the validator's changes only
    // when it returns true.
    form->setGeoValidator([&](GeoAddress &address) {
        passed = address;
        if (accept) {
            address.houseNumber = QStringLiteral("100");
            address.street = QStringLiteral("MAIN ST");
            address.city = QStringLiteral("MILLBROOK");
            address.primaryArea = QStringLiteral("  Z1");
        }
        return accept;
    });
    show();
    key(Qt::Key_F2);
    form->dbedStreetNu->setFocus(Qt::TabFocusReason);
    // keyClicks without Tab, so only Return in the street edit triggers the validation.
    QTest::keyClicks(form->dbedStreetNu, QStringLiteral("100"));
    form->dbedStreet->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->dbedStreet, QStringLiteral("main"));
    // Return in the street edit calls the validator with the full address.
    key(Qt::Key_Return);
    // The house number is right-justified to 8 characters and the street upper-cased and
    // left-justified to 30. The apartment and zip are passed as stored.
    EXPECT_EQ(passed.houseNumber, QStringLiteral("     100"));
    EXPECT_EQ(passed.street, QStringLiteral("MAIN").leftJustified(30));
    EXPECT_EQ(passed.apartment, QStringLiteral("UNIT 1204B"));
    EXPECT_EQ(passed.zip, QStringLiteral("32301-1234"));
    // An empty primary area reaches the validator as four spaces.
    EXPECT_EQ(passed.primaryArea, QStringLiteral("    "));
    // The refused address leaves the focus in the street edit.
    EXPECT_TRUE(form->dbedStreet->hasFocus());

    accept = true;
    // When accepted, the focus moves to the apartment edit and the validator's street replaces the
    // typed one.
    key(Qt::Key_Return);
    EXPECT_TRUE(form->dbedAppt->hasFocus());
    EXPECT_EQ(form->dbedStreet->text(), QStringLiteral("MAIN ST"));
    // The area "  Z1" the validator returned is stored. The trim is there because the assertion
    // compares the value without its padding.
    EXPECT_EQ(dtmTamor->tblDebtors->fieldByName(QStringLiteral("GeoArea")).asString().trimmed(), QStringLiteral("Z1"));
}

TEST_P(LevyFormTest, PagesAreDisabledAtEachShowingAndAPageChangePostsTheLevyAndDebtors)
{
    addLevy();
    insert("subjects", {{"receiptno", Execution}, {"levyno", Levy}, {"role", "D"}, {"name", "DOE, JOHN"}});
    // Enabled flags of the four pages, in tab order.
    const auto pagesEnabled = [this] {
        QList<bool> enabled;
        for (const QWidget *page : {form->tbsDescription, form->tbsDebtors, form->tbsCalculations, form->tbsPayments})
            enabled << page->isEnabled();
        return enabled;
    };
    // Shown twice: the pages are disabled again at the second showing, even though Edit enabled
    // them during the first.
    for (int showing = 0; showing < 2; ++showing) {
        show();
        EXPECT_EQ(pagesEnabled(), QList<bool>({false, false, false, false})) << showing;
        EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsDescription);
        form->bbEdit->click();
        EXPECT_EQ(pagesEnabled(), QList<bool>({true, true, true, true}));
        form->close();
    }

    show();
    // A read-only page key enables only the page it opens.
    key(Qt::Key_F3);
    EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsCalculations);
    EXPECT_EQ(pagesEnabled(), QList<bool>({false, false, true, false}));
    EXPECT_TRUE(form->dbedLevyFee->hasFocus());
    form->dbedPlainReturnTo->setFocus(Qt::TabFocusReason);
    // Typed in lower case and upper-cased when posted, as the stored "FIRST BANK" shows.
    QTest::keyClicks(form->dbedPlainReturnTo, QStringLiteral("first bank"));
    // The page change posts the levy.
    key(Qt::Key_F2);
    EXPECT_EQ(levyColumn("plainreturnto").toString(), QStringLiteral("FIRST BANK"));
    form->dbedCity->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->dbedCity, QStringLiteral("millbrook"));
    // F1 posts the debtor's city, and the focus lands on the receive date.
    key(Qt::Key_F1);
    EXPECT_TRUE(form->dbdtReceiveDate->hasFocus());
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT city FROM subjects")), QStringList({"MILLBROOK"}));
    // After these posts no record lock remains on the levy connection.
    EXPECT_EQ(RecordLocks::of(*dtmTamor->tblLevy->connection())->count(), 0);

    // A viewer's page keys do nothing.
    form->close();
    // With edit access false the form is a viewer.
    show(false);
    key(Qt::Key_F3);
    EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsDescription);
    EXPECT_FALSE(form->bbEdit->isEnabled());
    EXPECT_EQ(pagesEnabled(), QList<bool>({false, false, false, false}));
}

// The database goes away between typing a payment and OK (the server ends the session; on
// SQLite another user holds the write lock): the OK is refused, the dialog keeps what was typed
// on its own row, and the next OK writes that row alone: one row added, or the edited row
// changed by its key. No other row changes, in any column.
TEST_P(LevyFormTest, APaymentDialogWritesOnlyItsOwnRowAfterTheDatabaseWentAway)
{
    addLevy();
    // The first payment has no receipt number. The second has one that the edit further down must
    // leave alone.
    insert("levypay", {{"levyno", Levy}, {"paydate", "2026-11-02"}, {"amount", "10.00"}, {"checkno", "H2CHK0"}});
    insert("levypay", {{"levyno", Levy},
                       {"paydate", "2026-12-01"},
                       {"amount", "55.55"},
                       {"checkno", "H2CHK1"},
                       {"receiptno", "3333-26-P"}});
    show();
    form->bbEdit->click();
    // Returns the date (first 10 characters), the amount to two decimals and the levy for the
    // payment with that check number, or an empty string if there is none.
    const auto payment = [this](const char *checkNo) {
        QSqlQuery row = run(*tamor, QStringLiteral("SELECT paydate, amount, levyno FROM levypay WHERE checkno = ?"),
                            {QLatin1String(checkNo)});
        if (!row.next())
            return QString();
        return QStringList{row.value(0).toString().left(10), Currency::fromString(row.value(1).toString()).toString(2),
                           row.value(2).toString()}
            .join(QLatin1Char('|'));
    };
    // Reads the editor's "text" property, so the helper works whatever the editor's widget class.
    const auto editorText = [](RecordViewDialog *dialog, const char *field) {
        return fieldEditor(dialog, field)->property("text").toString();
    };

    QStringList before = tableRows("levypay");
    // The first step runs on the dialog as it opens, and the second runs on the next dialog that
    // is shown.
    ModalDialogSteps<RecordViewDialog> add{[this](RecordViewDialog *dialog) {
                                               typeInto(dialog, "PayDate", QStringLiteral("12/2/2026"));
                                               typeInto(dialog, "Amount", QStringLiteral("66.66"));
                                               typeInto(dialog, "CheckNo", QStringLiteral("h2chk2"));
                                               // The outage covers only the OK, and ends before the
                                               // second step saves.
                                               startOutage(*dtmTamor);
                                               pressButton(dialog, QDialogButtonBox::Ok);
                                               endOutage();
                                           },
                                           [&](RecordViewDialog *dialog) {
                                               EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Payment"));
                                               // The dialog keeps the typed values. The check
                                               // number reads back upper-cased.
                                               EXPECT_EQ(editorText(dialog, "PayDate"), QStringLiteral("12/2/2026"));
                                               EXPECT_EQ(editorText(dialog, "Amount"), QStringLiteral("$66.66"));
                                               EXPECT_EQ(editorText(dialog, "CheckNo"), QStringLiteral("H2CHK2"));
                                               // The clerk corrects the check number, and saves.
                                               typeInto(dialog, "CheckNo", QStringLiteral("h2chk3"));
                                               pressButton(dialog, QDialogButtonBox::Ok);
                                           }};
    QTest::mouseClick(form->btnAddPayment, Qt::LeftButton);
    EXPECT_EQ(add.pending(), 0);
    EXPECT_FALSE(QApplication::activeModalWidget());
    // One error, from the refused OK.
    EXPECT_EQ(errors().size(), 1) << errors().join(QLatin1Char('\n')).toStdString();
    // Exactly one row was added, and no existing row changed.
    const RowChanges added = changedRows("levypay", before);
    EXPECT_EQ(added.before, QStringList());
    EXPECT_EQ(added.after.size(), 1);
    // Only H2CHK3 is stored; H2CHK2 never reached the table.
    EXPECT_EQ(payment("H2CHK3"), QStringLiteral("2026-12-02|66.66|") + Levy);

    // An edit changes the payment it opened on.
    boxes.clear();
    before = tableRows("levypay");
    Dataset &payments = *dtmTamor->tblLevyPay;
    // Makes H2CHK1 the current payment, so Edit opens on it.
    ASSERT_TRUE(payments.locate(QStringLiteral("CheckNo"), QStringLiteral("H2CHK1")));
    // The key identifies the row before and after, proving the edit changed this row rather than
    // adding one.
    const QString key = payments.fieldByName(QStringLiteral("UniqueKey")).asString();
    ModalDialogSteps<RecordViewDialog> edit{[this](RecordViewDialog *dialog) {
                                                typeInto(dialog, "Amount", QStringLiteral("77.77"));
                                                startOutage(*dtmTamor);
                                                pressButton(dialog, QDialogButtonBox::Ok);
                                                endOutage();
                                            },
                                            [&](RecordViewDialog *dialog) {
                                                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Payment"));
                                                EXPECT_EQ(editorText(dialog, "Amount"), QStringLiteral("$77.77"));
                                                EXPECT_EQ(editorText(dialog, "CheckNo"), QStringLiteral("H2CHK1"));
                                                pressButton(dialog, QDialogButtonBox::Ok);
                                            }};
    QTest::mouseClick(form->btnEditPayment, Qt::LeftButton);
    EXPECT_EQ(edit.pending(), 0);
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_EQ(errors().size(), 1) << errors().join(QLatin1Char('\n')).toStdString();
    const RowChanges edited = changedRows("levypay", before);
    ASSERT_EQ(edited.before.size(), 1);
    ASSERT_EQ(edited.after.size(), 1);
    // The single changed row is the same row, identified by its key, before and after.
    EXPECT_TRUE(edited.before.first().contains(key)) << edited.before.first().toStdString();
    EXPECT_TRUE(edited.after.first().contains(key)) << edited.after.first().toStdString();
    EXPECT_EQ(payment("H2CHK1"), QStringLiteral("2026-12-01|77.77|") + Levy);
    // The receipt number, which the dialog never showed, is unchanged.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT receiptno FROM levypay WHERE uniquekey = ?"), {key}).toString(),
              QStringLiteral("3333-26-P"));
}

// A payment another user deleted while the server had ended the session is not taken up again:
// the dialog says nothing was saved, and closes; no row is written.
TEST_P(LevyFormTest, AnEditDialogWhoseRowWentAwayDuringAnOutageClosesSayingNothingWasSaved)
{
    // Only PostgreSQL can lose the dialog's row during an outage, so the test is skipped on other
    // engines.
    if (!isPostgres())
        GTEST_SKIP() << "a busy SQLite database never takes the dialog's row away";
    addLevy();
    insert("levypay", {{"levyno", Levy}, {"paydate", "2026-11-02"}, {"amount", "10.00"}, {"checkno", "H2CHK0"}});
    insert("levypay", {{"levyno", Levy}, {"paydate", "2026-12-01"}, {"amount", "55.55"}, {"checkno", "H2CHK1"}});
    show();
    form->bbEdit->click();
    const QStringList before = tableRows("levypay");
    ASSERT_TRUE(dtmTamor->tblLevyPay->locate(QStringLiteral("CheckNo"), QStringLiteral("H2CHK1")));
    ModalDialogSteps<RecordViewDialog> gone{[this](RecordViewDialog *dialog) {
        typeInto(dialog, "Amount", QStringLiteral("88.88"));
        startOutage(*dtmTamor);
        // The row is deleted through the test's own connection while the form's session is down.
        run(*tamor, QStringLiteral("DELETE FROM levypay WHERE checkno = 'H2CHK1'"));
        pressButton(dialog, QDialogButtonBox::Ok);
        // Runs after the dialog's own queued work: a dialog still open on another row fails here.
        QTimer::singleShot(0, dialog, [dialog] {
            if (!dialog->isVisible())
                return;
            ADD_FAILURE() << "the dialog stayed open";
            // Closes the stray dialog so that the test can finish.
            dialog->done(QDialog::Rejected);
        });
    }};
    QTest::mouseClick(form->btnEditPayment, Qt::LeftButton);
    EXPECT_EQ(gone.pending(), 0);
    EXPECT_FALSE(QApplication::activeModalWidget());
    // A single warning says that nothing was saved.
    EXPECT_EQ(
        boxes.messagesOf(MessageBoxes::Kind::Warning),
        QStringList({"Nothing was saved.\n\nThe record was not found: another user may have changed or deleted it."}));
    const RowChanges deleted = changedRows("levypay", before);
    // The deleted row is gone and no row was written in its place.
    EXPECT_EQ(deleted.before.size(), 1);
    EXPECT_EQ(deleted.after, QStringList());
}

TEST_P(LevyFormTest, TheDetailTablesSayTheirOwnMessagesAndConfirmations)
{
    addLevy();
    show();
    form->bbEdit->click();
    // One entry per detail table on the payments and calculations pages.
    struct DetailCase
    {
        QPushButton *edit;
        QPushButton *remove;
        const char *editEmpty; // "" when nothing is said
        const char *deleteEmpty;
        QPushButton *add;
        const char *addCaption;
        const char *dialogName;
        const char *deleteQuestion;
    };
    const DetailCase cases[] = {
        {form->btnEditExpense, form->btnDeleteExpense, "There are no expenses to edit.",
         "There are no expenses to delete.", form->btnAddExpense, "Add Expense", "dlgExpenses", "Delete Expense?"},
        {form->btnEditDeposit, form->btnDeleteDeposit, "There are no deposits to edit.",
         "There are no deposits to delete.", form->btnAddDeposit, "Add Deposit", "dlgDeposits", "Delete Deposit?"},
        {form->btnEditPayment, form->btnDeletePayment, "There are no payments to edit.",
         "There are no payments to delete.", form->btnAddPayment, "Add Payment", "dlgPayments", "Delete Payment?"},
        {form->btnEditInterest, form->btnDeleteInterest, "", "", form->btnAddInterest, "Add Interest Record",
         "dlgInterest", "Delete Interest Record?"},
    };
    // Questions are answered no, so the delete question refuses and the row stays.
    boxes.answer = false;
    for (const DetailCase &c : cases) {
        boxes.clear();
        // With no rows, Edit and Delete either explain that there is nothing to act on or say
        // nothing; the interest table says nothing.
        QTest::mouseClick(c.edit, Qt::LeftButton);
        QTest::mouseClick(c.remove, Qt::LeftButton);
        QStringList expected;
        for (const char *text : {c.editEmpty, c.deleteEmpty}) {
            // An empty text means that button shows no message, so nothing is expected for it.
            if (*text)
                expected << QStringLiteral("information: ") + QLatin1String(text);
        }
        EXPECT_EQ(boxes.shown, expected) << c.addCaption;

        // A row added through the dialog; the delete is asked and refused.
        ModalDialogSteps<RecordViewDialog> steps{[&c](RecordViewDialog *dialog) {
            EXPECT_EQ(dialog->objectName(), QLatin1String(c.dialogName));
            EXPECT_EQ(dialog->windowTitle(), QLatin1String(c.addCaption));
            // The interest dialog is filled through its Rate field; the other three dialogs take
            // an Amount.
            typeInto(dialog, QLatin1String(c.dialogName) == QLatin1String("dlgInterest") ? "Rate" : "Amount",
                     QStringLiteral("5"));
            pressButton(dialog, QDialogButtonBox::Ok);
        }};
        QTest::mouseClick(c.add, Qt::LeftButton);
        EXPECT_EQ(steps.pending(), 0) << c.addCaption;
        boxes.clear();
        // With a row present, Delete asks its own question, which is then refused.
        QTest::mouseClick(c.remove, Qt::LeftButton);
        EXPECT_EQ(boxes.shown, QStringList({QStringLiteral("question: ") + QLatin1String(c.deleteQuestion)}));
    }
    // Each of the three money tables now holds one 5.00 row, and its label follows.
    EXPECT_EQ(form->lblCostsToLevy->text(), QStringLiteral("$5.00"));
    EXPECT_EQ(form->lblAddlDeposits->text(), QStringLiteral("$5.00"));
    EXPECT_EQ(form->lblPayments->text(), QStringLiteral("$5.00"));

    // Yes deletes, and the table's recalculation follows.
    boxes.answer = true;
    // Yes deletes the payment, and the payments total is recomputed to 0.00.
    QTest::mouseClick(form->btnDeletePayment, Qt::LeftButton);
    EXPECT_EQ(form->lblPayments->text(), QStringLiteral("$0.00"));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM levypay")).toInt(), 0);
}

TEST_P(LevyFormTest, TheLevyTypeListHoldsItsGroupAndShowsTheStoredChoicesDescription)
{
    addLevy({{"levytype", "LT-PERS"}});
    show();
    // The combo shows the long description of the stored choice.
    EXPECT_EQ(form->dblcLevyType->currentText(), QStringLiteral("PERSONAL PROPERTY"));
    ASSERT_NE(form->qryLevyType, nullptr);
    QStringList listed;
    // Walks the combo's query to list the ChoiceIDs it offers.
    for (form->qryLevyType->first(); !form->qryLevyType->eof(); form->qryLevyType->next())
        listed << form->qryLevyType->fieldByName(QStringLiteral("ChoiceID")).asString();
    // Priority order, and the HAIR choice from another group is not listed.
    EXPECT_EQ(listed, QStringList({"LT-REAL", "LT-PERS"}));
    // A ChoiceID names one choice in the whole table, letter case aside.
    auto cfg = suite->open(QStringLiteral("CFG"));
    QSqlQuery duplicate(cfg->database());
    // "lt-real" differs from "LT-REAL" only in letter case, and the insert must be refused.
    EXPECT_FALSE(duplicate.exec(QStringLiteral(
        "INSERT INTO cfgchoices (uniquekey, groupid, longdescr, choiceid) VALUES ('DUPLICATECHOICE', 'HAIR', 'RED', 'lt-real')")));

    // Delete clears the choice.
    form->bbEdit->click();
    form->dblcLevyType->setFocus(Qt::TabFocusReason);
    // Delete in the combo clears the choice.
    key(Qt::Key_Delete);
    // Closing posts the cleared choice and succeeds.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(levyColumn("levytype").toString(), QString());
}

TEST_P(LevyFormTest, ADebtorAddedWithoutANameIsDroppedAndTheDebtorButtonsSayTheirTexts)
{
    addLevy();
    show();
    key(Qt::Key_F2);
    // Each button's text carries its own mnemonic letter.
    EXPECT_EQ(form->btnAddDebtor->text(), QStringLiteral("&Add Debtor"));
    EXPECT_EQ(form->btnAddPersonMNI->text(), QStringLiteral("Add Person From &MNI"));
    EXPECT_EQ(form->btnAddBusinessMBI->text(), QStringLiteral("Add &Business From MBI"));
    EXPECT_EQ(form->btnViewDebtor->text(), QStringLiteral("View/Edit Debto&r"));
    EXPECT_EQ(form->btnDeleteDebtor->text(), QStringLiteral("&Delete Debtor"));
    // Deleting with no debtors only gives information.
    QTest::mouseClick(form->btnDeleteDebtor, Qt::LeftButton);
    EXPECT_EQ(boxes.shown, QStringList({"information: There are no debtors to delete."}));

    boxes.clear();
    ModalDialogSteps<RecordViewDialog> empty{[](RecordViewDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("dlgDebtor"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Debtor"));
        // OK with no name is accepted by the dialog, but the form drops the row.
        pressButton(dialog, QDialogButtonBox::Ok);
    }};
    QTest::mouseClick(form->btnAddDebtor, Qt::LeftButton);
    EXPECT_EQ(empty.pending(), 0);
    // The information message explains why nothing was added.
    EXPECT_EQ(boxes.shown, QStringList({"information: Cannot add debtor with no name.  Record will not be added"}));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM subjects")).toInt(), 0);

    ModalDialogSteps<RecordViewDialog> named{[](RecordViewDialog *dialog) {
        // The lower-case name is stored upper-cased, and the debtor is given subject type P.
        typeInto(dialog, "Name", QStringLiteral("roe, jane"));
        pressButton(dialog, QDialogButtonBox::Ok);
    }};
    QTest::mouseClick(form->btnAddDebtor, Qt::LeftButton);
    EXPECT_EQ(named.pending(), 0);
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT receiptno, levyno, role, subjecttype, name FROM subjects")),
              QStringList({"HC19TMR000001EXEC|19-000001-1|D|P|ROE, JANE"}));
}

TEST_P(LevyFormTest, DebtorsFromTheIndexesFollowTheLevyRules)
{
    auto mni = suite->open(QStringLiteral("MNI"));
    // The same as insert(), but the rows go to the MNI database.
    const auto add = [&](const char *table, const QList<Row> &rows) {
        QStringList columns{QStringLiteral("uniquekey")};
        QVariantList values{NewUniqueKey()};
        for (const Row &row : rows) {
            columns << QLatin1String(row.column);
            values << row.value;
        }
        run(*mni,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QLatin1String(table), columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            values);
    };
    // No race, no date of birth: the profile starts with the sex.
    add("mni", {{"zksoid", "P100"},
                {"lname", "DOE"},
                {"fname", "JOHN"},
                {"mname", "Q"},
                {"title", "JR"},
                {"sex", "M"},
                {"height", "510"},
                {"ssn", "123-45-6789"}});
    add("mni_aka",
        {{"zksoid", "P100"}, {"lname", "ROE"}, {"fname", "JACK"}, {"title", "SR"}, {"date", "2010-01-01 00:00:00"}});
    // Of the two aliases, the 2020 one becomes the alias. The expected row shows it as "SMITH III,
    // JOHNNY B".
    add("mni_aka", {{"zksoid", "P100"},
                    {"lname", "SMITH"},
                    {"fname", "JOHNNY"},
                    {"mname", "B"},
                    {"title", "III"},
                    {"date", "2020-01-01 00:00:00"}});
    // Not current, although it has the latest date; the expected row does not use it.
    add("mni_add", {{"zksoid", "P100"},
                    {"housenu", "9"},
                    {"street", "OLD RD"},
                    {"currentadd", 0},
                    {"date", "2021-01-01 00:00:00"}});
    // The current address is used, although its date is the older one.
    add("mni_add", {{"zksoid", "P100"},
                    {"housenu", "12"},
                    {"quad", "N"},
                    {"street", "MAIN ST"},
                    {"housesu", "4"},
                    {"city", "MILLBROOK"},
                    {"state", "FL"},
                    {"zip", "32301"},
                    {"zone", "Z1"},
                    {"distgrid", "D2"},
                    {"currentadd", 1},
                    {"date", "2019-01-01 00:00:00"}});
    auto mbi = suite->open(QStringLiteral("MBI"));
    QSqlQuery business(mbi->database());
    ASSERT_TRUE(business.exec(QStringLiteral(
        "INSERT INTO mbi (uniquekey, zksobid, business, phone1, housenu, street, city, state, zip) "
        "VALUES ('MBI1', 'B7', 'ACME TOWING', '555-9999', '500', 'HARBOR WAY', 'PORT ALDEN', 'FL', '32000')")));

    TdtmMNI names;
    names.AfterConstruction();
    // The fake link answers the search with the configured ID and records each call.
    FakeIndexLink link;
    form->setIndexLink(&link);
    form->setNameIndex(&names);
    addLevy();
    show();
    key(Qt::Key_F2);

    // The spaces around the ID are dropped, and P100 is matched.
    link.personAnswer = QStringLiteral(" P100 ");
    QTest::mouseClick(form->btnAddPersonMNI, Qt::LeftButton);
    link.businessAnswer = QStringLiteral("B7");
    QTest::mouseClick(form->btnAddBusinessMBI, Qt::LeftButton);
    link.personAnswer.clear();
    // An empty answer adds nothing.
    QTest::mouseClick(form->btnAddPersonMNI, Qt::LeftButton); // nothing chosen: nothing added
    // Each search call names its index and the user "CLERK", with an empty ID.
    EXPECT_EQ(link.calls,
              QStringList({"MNI  CLERK Tamor Process", "MBI  CLERK Tamor Process", "MNI  CLERK Tamor Process"}));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        column(*tamor, QStringLiteral("SELECT subjecttype, mnino, name, alias, profile, streetnu, dir, street, appt, "
                                      "city, state, zip, geoarea, geosub1, phone, printcomments, printsvclocation "
                                      "FROM subjects WHERE levyno = '19-000001-1' AND role = 'D' ORDER BY name")),
        QStringList({"B|B7|ACME TOWING|||500||HARBOR WAY||PORT ALDEN|FL|32000|||555-9999|1|0",
                     "P|P100|DOE, JOHN Q|SMITH III, JOHNNY B|, Sex: M, Height: 510, SSN: 123-45-6789|12|N|MAIN ST|4|"
                     "MILLBROOK|FL|32301|Z1|D2||0|0"}));
    // An index debtor is drawn in italics and opens in its index.
    EXPECT_EQ(columnTexts(form->dbgrDebtors, QStringLiteral("Name")), QStringList({"ACME TOWING", "DOE, JOHN Q"}));
    // Row 1 is DOE, the person from the index.
    EXPECT_TRUE(form->dbgrDebtors->rowStyle(1).font->italic());
    link.calls.clear();
    // Last is DOE in the name order, so the view opens the index record P100.
    dtmTamor->tblDebtors->last();
    QTest::mouseClick(form->btnViewDebtor, Qt::LeftButton);
    // The view call carries P100 in the ID position.
    EXPECT_EQ(link.calls, QStringList({"MNI P100 CLERK Tamor Process"}));
}

TEST_P(LevyFormTest, ViewLevyAndAddLevyOfTheExecutionFormOpenTheLevyForm)
{
    // A real-property levy, not satisfied.
    addLevy({{"levytype", "LT-REAL"}, {"status", "NOT SATISFIED"}});
    // Clerk 1001 matches the viewer's userPerNo set below.
    run(*tamor, QStringLiteral("UPDATE dockets SET status = 'NOT SATISFIED', clerk = '1001'"));
    // The program's levy form, as start-up creates it before any execution form.
    frmLevyInfo = form.get();
    // Clears the global at the end of the scope, whichever way the test leaves it.
    const auto forget = qScopeGuard([] { frmLevyInfo = nullptr; });
    auto execution = constructForm<TfrmExecutionInfo>();
    execution->setViewerSource([] {
        RecordFormViewer viewer;
        // "FA" is the execution right the buttons test.
        viewer.rights.xsExecAccess = QStringLiteral("FA");
        viewer.user = QStringLiteral("CLERK");
        viewer.userPerNo = QStringLiteral("1001");
        return viewer;
    });
    // Fixes "now" so that the added levy's values do not depend on the clock.
    execution->Now = [] { return QDateTime(QDate(2019, 3, 5), QTime(10, 30)); };
    dtmTamor->OpenExecution(Execution);
    execution->show();
    QApplication::setActiveWindow(execution.get());
    // F3 opens the execution form's levies page.
    QTest::keyClick(execution.get(), Qt::Key_F3);
    EXPECT_TRUE(execution->bbViewLevy->isEnabled());

    QStringList shown;
    // Records the title, whether Edit is enabled and whether the pages are enabled, then closes
    // the levy form so the modal call returns.
    const auto look = [&shown](TfrmLevyInfo *levy) {
        shown << levy->windowTitle()
                     + QStringLiteral(" edit %1 pages %2")
                           .arg(levy->bbEdit->isEnabled())
                           .arg(levy->tbsDescription->isEnabled());
        levy->close();
    };
    {
        // The levy form opens modally from the execution form, so the steps wait for a
        // TfrmLevyInfo.
        ModalDialogSteps<TfrmLevyInfo> steps{look};
        QTest::mouseClick(execution->bbViewLevy, Qt::LeftButton);
        EXPECT_EQ(steps.pending(), 0);
    }
    // Yes answers the question that adding a levy asks.
    boxes.answer = true;
    {
        ModalDialogSteps<TfrmLevyInfo> steps{look};
        QTest::mouseClick(execution->bbAddLevy, Qt::LeftButton);
        EXPECT_EQ(steps.pending(), 0);
    }
    // The added levy takes the next suffix, -2. Both open with Edit enabled and the pages
    // disabled.
    EXPECT_EQ(shown, QStringList({"Execution No: HC19TMR000001EXEC, Levy No: 19-000001-1 edit 1 pages 0",
                                  "Execution No: HC19TMR000001EXEC, Levy No: 19-000001-2 edit 1 pages 0"}));
    EXPECT_TRUE(execution->close());
}

TEST_P(LevyFormTest, TheAccountLedgerPostsTheLevyFirstAndPrintsItsLedger)
{
    addWorkedExample();
    insert("subjects", {{"receiptno", Execution}, {"levyno", Levy}, {"role", "D"}, {"name", "DOE, JOHN"}});
    // The reports form as start-up makes it, reading this levy form; its prints kept.
    createLiveForm();
    frmLevyInfo = form.get();
    const auto reset = qScopeGuard([] { frmLevyInfo = nullptr; });

    // The form is read-only, yet both ledger menu items are enabled.
    show();
    EXPECT_TRUE(form->miPreviewAccountLedger->isEnabled());
    EXPECT_TRUE(form->miPrintAccountLedger->isEnabled());
    key(Qt::Key_F3);
    ASSERT_TRUE(form->dbedLevyFee->hasFocus());
    // The fee is left unposted, with the levy still in edit.
    typeOver(form->dbedLevyFee, QStringLiteral("60"));
    ASSERT_TRUE(dtmTamor->tblLevy->isEditing());
    // Previewing posts the levy before the report is built.
    form->miPreviewAccountLedger->trigger();

    // Posted first, the pages locked again; the ledger of the levy as it now stands.
    EXPECT_EQ(Currency::fromString(levyColumn("levyfee").toString()), Currency::fromString(QStringLiteral("60")));
    // After the post the levy is out of edit and the pages are disabled again.
    EXPECT_FALSE(dtmTamor->tblLevy->isEditing());
    EXPECT_FALSE(form->tbsCalculations->isEnabled());
    EXPECT_FALSE(form->tbsDescription->isEnabled());
    EXPECT_EQ(RecordLocks::of(*dtmTamor->tblLevy->connection())->count(), 0);
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints.first().device, ReportOutput::Device::Screen);
    const RenderedReport &ledger = prints.first().report;
    EXPECT_EQ(ledger.name, QStringLiteral("rptAccountLedger"));
    ASSERT_EQ(ledger.pages.size(), 1);
    const Page &page = ledger.pages.first();
    // 217.00 − 50.00 + 60.00 = 227.00.
    EXPECT_EQ(textOf(page, QStringLiteral("lblTotalFees")), QStringLiteral("227.00")) << dump(page).toStdString();
    // The interest is the levy form's, recomputed.
    EXPECT_EQ(textOf(page, QStringLiteral("lblTotalJudgement")), QStringLiteral("$11,078.45"));
    // 10,245.45 + 10.00 of extra fee = 10,255.45.
    EXPECT_EQ(textOf(page, QStringLiteral("lblBalance")), QStringLiteral("$10,255.45"));
    EXPECT_EQ(textOf(page, QStringLiteral("dbtDebtorName")), QStringLiteral("DOE, JOHN"));

    // Print goes to the printer, recorded as a second print.
    form->miPrintAccountLedger->trigger();
    ASSERT_EQ(prints.size(), 2);
    EXPECT_EQ(prints.last().device, ReportOutput::Device::Printer);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    dmMastCfgFinalization();
}

TAMORIX_BOTH_ENGINES(LevyFormTest);
