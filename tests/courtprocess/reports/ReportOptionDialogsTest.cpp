/*
 * Drives the report-option and category dialogs through real key and mouse input, over a module
 * with three seeded employees, on both engines. Each test queues ModalDialogSteps, whose lambdas
 * act in turn on the dialog as it comes up modally. The test then calls ShowReportOptions through
 * show(), which writes the chosen from, to and option back into the fixture. A pending() of zero
 * proves every queued step ran. Information boxes are collected by the recorder rather than shown,
 * so the tests can assert the exact messages that a refused OK produced.
 */
#include "courtprocess/data/TamorMainRights.h"
#include "courtprocess/data/TamorModuleFixture.h"
#include "courtprocess/reports/fmComboCategory.h"
#include "courtprocess/reports/fmReportOptions.h"
#include "framework/data/KvMSAccess.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbLookupCombo.h"
#include "tests/support/Components.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MnemonicKeys.h"
#include "tests/support/ModalDialogSteps.h"

#include <QListWidget>
#include <QTableView>
#include <QTest>

namespace {

void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types a date into an edit over whatever it holds, then leaves it with Tab.
void typeDate(DbDateEdit *edit, const QString &text)
{
    edit->setFocus();
    // Selecting first makes the typed text replace the old date instead of being inserted into it.
    edit->selectAll();
    typeKeys(edit, text);
    // Tab moves focus off the edit, the way a user finishes a field, before any button is pressed.
    sendKey(edit, Qt::Key_Tab);
}

} // namespace

class ReportOptionDialogs : public TamorModuleTest
{
protected:
    void SetUp() override
    {
        TamorModuleTest::SetUp();
        // A skipped engine or a failed base set-up leaves no tables to fill, so the rest is not
        // run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Three visible PATROL employees, keyed EMP plus their number. BAKER, BOB is the only name
        // starting with B, which the officer test relies on.
        for (const auto &[perNo, name] :
             {std::pair{"1001", "ADAMS, ANN"}, std::pair{"1002", "BAKER, BOB"}, std::pair{"1003", "CRUZ, CARL"}})
            run(*empmast,
                QStringLiteral(
                    "INSERT INTO empmast (uniquekey, perno, name, unit, hide, isapparatus) VALUES (?, ?, ?, 'PATROL', 0, 0)"),
                {QStringLiteral("EMP") + perNo, perNo, name});
        module = createModule();
        // The lookup that the name combo reads is given its officer-list SQL and opened here,
        // before any dialog is shown.
        module->qryEmpMastLookup->setSql(OfficerListQuery::build(true, {}).sql);
        module->qryEmpMastLookup->open();
    }
    void TearDown() override
    {
        // The module is released before the base fixture tears down what it was created over.
        module.reset();
        TamorModuleTest::TearDown();
    }

    bool show(const QString &mode)
    {
        // The lists come from the module. from, to and option are written back into the fixture,
        // and the result is true when the dialog ends on OK and false on cancel or reject.
        return ShowReportOptions(TReportOptionLists::of(*module), mode, from, to, option);
    }

    std::unique_ptr<TdtmTamor> module;
    // Keeps the text of each information box instead of showing it. Messages pile up across the
    // shows of one test, which the one-day check relies on.
    InformationBoxRecorder information;
    QString from;
    QString to;
    QString option;
};

// Every Alt key of the report-option dialog (in each mode) and of the category dialog reaches one
// control.
TEST_P(ReportOptionDialogs, NoTwoControlsShareAnAltKey)
{
    // Each mode is shown and checked on its own, since modes differ in what they show (Date hides
    // the name combo).
    for (const char *mode : {"Officer", "Clerk", "Date", "RecStatus", "ExecStatus"}) {
        ModalDialogSteps<TfrmReportOptions> steps{[&](TfrmReportOptions *dialog) {
            EXPECT_EQ(clashingAltKeysOnEveryPage(dialog), QStringList()) << mode;
            // Rejecting closes the dialog, so show() must return false before the next mode
            // starts.
            dialog->reject();
        }};
        EXPECT_FALSE(show(QLatin1String(mode)));
        EXPECT_EQ(steps.pending(), 0);
    }
    module->qryTamor2->setSql(QStringLiteral("SELECT DISTINCT Category FROM SvcTypes ORDER BY Category"));
    module->qryTamor2->open();
    // The category dialog is built over the open query, whose rows are the distinct categories in
    // sorted order.
    const auto categories = constructForm<TfrmComboCategory>(*module->qryTamor2);
    ModalDialogSteps<TfrmComboCategory> steps{[&](TfrmComboCategory *dialog) {
        EXPECT_EQ(clashingAltKeysOnEveryPage(dialog), QStringList());
        dialog->reject();
    }};
    categories->exec();
    EXPECT_EQ(steps.pending(), 0);
}

TEST_P(ReportOptionDialogs, OfficerModeAsksUntilNameAndDatesAreGivenAndMovesTheEmployeeList)
{
    QStringList labels;
    // Three steps for three showings. The first OK, with nothing chosen, is refused with a
    // message. The second, with only a name, is refused with another. The third, with dates as
    // well, is accepted.
    ModalDialogSteps<TfrmReportOptions> steps{
        [&](TfrmReportOptions *dialog) {
            labels << component<QLabel>(*dialog, "lblOption")->text() << dialog->windowTitle();
            click(component<QPushButton>(*dialog, "bbOptionsOkay"));
        },
        [&](TfrmReportOptions *dialog) {
            // Typing drops the list down on the first name with that letter; Enter takes it.
            DbLookupCombo *names = component<DbLookupCombo>(*dialog, "dbcbReportOptions");
            names->setFocus();
            // "b" drops the list down on BAKER, BOB, the only seeded name with that letter.
            typeKeys(names, QStringLiteral("b"));
            QTest::keyClick(names->listView(), Qt::Key_Return);
            click(component<QPushButton>(*dialog, "bbOptionsOkay"));
        },
        [&](TfrmReportOptions *dialog) {
            // A two-digit year is accepted: "3/1/15" comes back as 03/01/2015, while the To date
            // is typed in full.
            typeDate(component<DbDateEdit>(*dialog, "dbdtDateFrom"), QStringLiteral("3/1/15"));
            typeDate(component<DbDateEdit>(*dialog, "dbdtDateTo"), QStringLiteral("03/31/2015"));
            click(component<QPushButton>(*dialog, "bbOptionsOkay"));
        },
    };
    EXPECT_TRUE(show(QStringLiteral("Officer")));
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_EQ(labels, QStringList({"Name:", "Report Options"}));
    EXPECT_EQ(information.messages, QStringList({"Please select a name and date range to continue.",
                                                 "Please select a date range to continue."}));
    EXPECT_EQ(from, QStringLiteral("03/01/2015"));
    EXPECT_EQ(to, QStringLiteral("03/31/2015"));
    EXPECT_EQ(option, QStringLiteral("BAKER, BOB"));
    // Choosing a name also moves the employee lookup to that row, so its PerNo is BAKER's 1002.
    EXPECT_EQ(module->qryEmpMastLookup->fieldByName(QStringLiteral("PerNo")).asString(), QStringLiteral("1002"));
}

TEST_P(ReportOptionDialogs, DateModeNeedsOnlyTheRangeWhichTheQuickButtonsFill)
{
    bool optionShown = true;
    ModalDialogSteps<TfrmReportOptions> steps{[&](TfrmReportOptions *dialog) {
        optionShown = component<DbLookupCombo>(*dialog, "dbcbReportOptions")->isVisible();
        // Today is replaced with a fixed 2015-03-10, so Last Month fills 02/01/2015 to 02/28/2015
        // whatever the real date is.
        dialog->Today = [] { return QDate(2015, 3, 10); };
        click(component<QPushButton>(*dialog, "btnLastMonth"));
        click(component<QPushButton>(*dialog, "bbOptionsOkay"));
    }};
    EXPECT_TRUE(show(QStringLiteral("Date")));
    EXPECT_FALSE(optionShown);
    EXPECT_TRUE(information.messages.isEmpty());
    EXPECT_EQ(from, QStringLiteral("02/01/2015"));
    EXPECT_EQ(to, QStringLiteral("02/28/2015"));

    // Text that is no date is refused with its reason.
    ModalDialogSteps<TfrmReportOptions> notADate{
        [&](TfrmReportOptions *dialog) {
            // April has no 31st, so the From date is rejected. Only its message is recorded; the
            // valid To date adds none.
            typeDate(component<DbDateEdit>(*dialog, "dbdtDateFrom"), QStringLiteral("4/31/2015"));
            typeDate(component<DbDateEdit>(*dialog, "dbdtDateTo"), QStringLiteral("5/31/2015"));
            // Space presses the focused button, as a keyboard user would.
            sendKey(component<QPushButton>(*dialog, "bbOptionsOkay"), Qt::Key_Space);
        },
        [&](TfrmReportOptions *dialog) { sendKey(component<QPushButton>(*dialog, "bbOptionsCancel"), Qt::Key_Space); },
    };
    // The second showing cancels, so show() returns false.
    EXPECT_FALSE(show(QStringLiteral("Date")));
    EXPECT_EQ(notADate.pending(), 0);
    EXPECT_EQ(information.messages,
              QStringList({"'4/31/2015' is not a valid date.\n\nPlease correct it to continue."}));
}

// A From date after the To date would print an empty report as if true: it is refused and the
// dialog stays open with what was typed until the range is put right.
TEST_P(ReportOptionDialogs, AReversedRangeIsRefusedAndTheDialogStaysOpen)
{
    QString fromKept;
    ModalDialogSteps<TfrmReportOptions> reversed{
        [&](TfrmReportOptions *dialog) {
            typeDate(component<DbDateEdit>(*dialog, "dbdtDateFrom"), QStringLiteral("4/1/2015"));
            typeDate(component<DbDateEdit>(*dialog, "dbdtDateTo"), QStringLiteral("3/1/2015"));
            sendKey(component<QPushButton>(*dialog, "bbOptionsOkay"), Qt::Key_Space);
        },
        [&](TfrmReportOptions *dialog) {
            // The refused From text is still in the edit, shown in the dialog's own MM/dd/yyyy
            // form.
            fromKept = component<DbDateEdit>(*dialog, "dbdtDateFrom")->text();
            // Only To is corrected; From is left exactly as it was typed.
            typeDate(component<DbDateEdit>(*dialog, "dbdtDateTo"), QStringLiteral("4/30/2015"));
            sendKey(component<QPushButton>(*dialog, "bbOptionsOkay"), Qt::Key_Space);
        },
    };
    EXPECT_TRUE(show(QStringLiteral("Date")));
    EXPECT_EQ(reversed.pending(), 0);
    EXPECT_EQ(information.messages, QStringList({"The From date must not be after the To date."}));
    EXPECT_EQ(fromKept, QStringLiteral("04/01/2015"));
    EXPECT_EQ(from, QStringLiteral("04/01/2015"));
    EXPECT_EQ(to, QStringLiteral("04/30/2015"));

    // The same day at both ends is a range of one day.
    ModalDialogSteps<TfrmReportOptions> oneDay{[&](TfrmReportOptions *dialog) {
        typeDate(component<DbDateEdit>(*dialog, "dbdtDateFrom"), QStringLiteral("3/1/2015"));
        typeDate(component<DbDateEdit>(*dialog, "dbdtDateTo"), QStringLiteral("3/1/2015"));
        sendKey(component<QPushButton>(*dialog, "bbOptionsOkay"), Qt::Key_Space);
    }};
    EXPECT_TRUE(show(QStringLiteral("Date")));
    // The recorder still holds the earlier message, so a size of one means the one-day range
    // raised nothing new.
    EXPECT_EQ(information.messages.size(), 1);
    EXPECT_EQ(to, QStringLiteral("03/01/2015"));
}

TEST_P(ReportOptionDialogs, CancelEndsAtOnceWhateverWasEntered)
{
    for (const char *mode : {"Clerk", "RecStatus", "ExecStatus", "Date"}) {
        SCOPED_TRACE(mode);
        QString label;
        ModalDialogSteps<TfrmReportOptions> steps{[&](TfrmReportOptions *dialog) {
            label = component<QLabel>(*dialog, "lblOption")->text();
            // Today fills both dates before Cancel is clicked. So from is no longer empty
            // afterwards, yet show() returns false and no message appears.
            click(component<QPushButton>(*dialog, "btnToday"));
            click(component<QPushButton>(*dialog, "bbOptionsCancel"));
        }};
        EXPECT_FALSE(show(QString::fromLatin1(mode)));
        EXPECT_EQ(steps.pending(), 0);
        EXPECT_FALSE(from.isEmpty());
        EXPECT_TRUE(information.messages.isEmpty());
        // Clerk mode labels the combo "Clerk Name:", Date mode keeps "Name:" over its hidden
        // combo, and both status modes read "Status:".
        const QString expected = QLatin1String(mode) == QLatin1String("Clerk")  ? QStringLiteral("Clerk Name:")
                                 : QLatin1String(mode) == QLatin1String("Date") ? QStringLiteral("Name:")
                                                                                : QStringLiteral("Status:");
        EXPECT_EQ(label, expected);
    }
}

TEST_P(ReportOptionDialogs, StatusModeListsTheStatusesOfItsKind)
{
    QStringList listed;
    ModalDialogSteps<TfrmReportOptions> steps{[&](TfrmReportOptions *dialog) {
        const QAbstractItemModel *list = component<DbLookupCombo>(*dialog, "dbcbReportOptions")->model();
        // Each row's text is read from the combo's display column, the one the user sees.
        for (int row = 0; row < list->rowCount(); ++row)
            listed << list->index(row, component<DbLookupCombo>(*dialog, "dbcbReportOptions")->modelColumn())
                          .data()
                          .toString();
        dialog->reject();
    }};
    EXPECT_FALSE(show(QStringLiteral("ExecStatus")));
    // Sorted, so the check does not depend on the order in which the statuses come from the query.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"EXPIRED", "NOT SATISFIED", "SATISFIED"}));
}

TEST_P(ReportOptionDialogs, CategoriesNeedOneCheckAndComeBackInListOrder)
{
    // A category stored in lower case. The expected list holds only upper-case entries, CHILD
    // SUPPORT among them.
    run(*tamor,
        QStringLiteral(
            "INSERT INTO svctypes (uniquekey, code, category, type) VALUES ('SVCX', 'CS', 'child support', 'MAILED')"));
    module->qryTamor2->setSql(QStringLiteral("SELECT DISTINCT Category FROM SvcTypes ORDER BY Category"));
    module->qryTamor2->open();
    const auto dialog = constructForm<TfrmComboCategory>(*module->qryTamor2);
    QStringList listed;
    ModalDialogSteps<TfrmComboCategory> steps{
        [&](TfrmComboCategory *shown) {
            QListWidget *list = component<QListWidget>(*shown, "cklbCategories");
            for (int row = 0; row < list->count(); ++row)
                listed << list->item(row)->text();
            // OK with nothing checked is refused with a warning, and the dialog stays up for the
            // next step.
            click(component<QPushButton>(*shown, "btnOK"));
        },
        [&](TfrmComboCategory *shown) {
            // Nothing checked kept the dialog open. Space checks the entry in focus.
            QListWidget *list = component<QListWidget>(*shown, "cklbCategories");
            list->setFocus();
            // Focus starts on ALL at row 0. One Down reaches CHILD SUPPORT at row 1, and two more
            // reach INDIVIDUAL at row 3.
            QTest::keyClick(list, Qt::Key_Down); // CHILD SUPPORT
            QTest::keyClick(list, Qt::Key_Space);
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Down); // INDIVIDUAL
            QTest::keyClick(list, Qt::Key_Space);
            click(component<QPushButton>(*shown, "btnOK"));
        },
    };
    EXPECT_EQ(dialog->exec(), int(QDialog::Accepted));
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_EQ(listed,
              QStringList({"ALL", "CHILD SUPPORT", "CORPORATE", "INDIVIDUAL", "NON-SERVICE", "POSTED", "SUBSTITUTE"}));
    EXPECT_EQ(warnings.messages, QStringList{QStringLiteral("Please choose a category to print!")});
    EXPECT_EQ(dialog->GetCategories(), QStringList({"CHILD SUPPORT", "INDIVIDUAL"}));

    // ALL gives every category of the list; the list is read again at each show.
    ModalDialogSteps<TfrmComboCategory> all{[&](TfrmComboCategory *shown) {
        QListWidget *list = component<QListWidget>(*shown, "cklbCategories");
        list->setFocus();
        // Space checks ALL, which has the focus at row 0, and Return accepts without OK being
        // clicked.
        QTest::keyClick(list, Qt::Key_Space);
        sendKey(list, Qt::Key_Return);
    }};
    EXPECT_EQ(dialog->exec(), int(QDialog::Accepted));
    // ALL stands for every category after it in the list, so the result is the listed names
    // without ALL itself.
    EXPECT_EQ(dialog->GetCategories(), listed.mid(1));
}

// Instantiates each test of the fixture once per database engine.
TAMORIX_BOTH_ENGINES(ReportOptionDialogs);
