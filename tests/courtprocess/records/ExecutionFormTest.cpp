/*
 * Drives the execution form end to end with GoogleTest and QTest. Each test seeds dockets, levies,
 * levy detail rows and templates through SQL on the tamor connection, opens the writ through the
 * data module as the main window does, then presses keys, clicks and triggers menu items, and
 * checks both the widgets and the stored rows. The fixture builds one data module and one form per
 * test and points the form at a viewer record read on each call, a fixed clock and stubbed
 * levy-form and printer hooks. A message-box recorder answers questions and collects every box
 * shown. A second module, opened on the same writ, holds a row in edit where a test needs a
 * competing session.
 */
#include "attachments/frame/faAttachments.h"
#include "courtprocess/records/faAssignedAgent.h"
#include "courtprocess/data/TamorModuleFixture.h"
#include "courtprocess/records/fmExecutionInfo.h"
#include "framework/data/KvMSAccess.h"
#include "platform/dataset/Currency.h"
#include "platform/widgets/DbCodeCombo.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "support/Components.h"
#include "support/GridTexts.h"
#include "support/KeyInput.h"
#include "support/MnemonicKeys.h"

#include <QApplication>
#include <QTest>
#include <functional>

namespace {

// Builds the rights record for a viewer whose only varying right is the execution level passed in;
// the seven other access codes are all set to "FA", so a test changes execution access alone.
TamorMainRights executionRights(const QString &level)
{
    TamorMainRights rights;
    // Pointers to the members let one loop assign every listed code.
    for (QString *code : {&rights.xsEnfAccess, &rights.xsNonAccess, &rights.xsCrimAccess, &rights.xsDviAccess,
                          &rights.xsChildAccess, &rights.xsAdmAccess, &rights.xsAssignAccess})
        *code = QStringLiteral("FA");
    rights.xsExecAccess = level;
    return rights;
}

// Fixed clock handed to the form in SetUp, so received, status and judgement dates in the tests
// are computed from 2015-03-05 10:30 rather than from the real time.
const QDateTime Now(QDate(2015, 3, 5), QTime(10, 30));

} // namespace

// The execution form over the module data module and a suite holding the writs and levies each
// test adds; the viewer is a clerk with full access unless a test says otherwise.
class ExecutionFormTest : public TamorModuleTest
{
protected:
    // Creates the module and the form for each test and sets the default viewer: a clerk with per
    // number 1001, full execution rights and attachment level "FA" with delete level "LA".
    void SetUp() override
    {
        TamorModuleTest::SetUp();
        // A skipped or fatally failed base setup leaves module and form null; TearDown copes with
        // that.
        if (IsSkipped() || HasFatalFailure())
            return;
        module = createModule();
        // dtmTamor is the shared module pointer that the form and the levy-form and printer
        // lambdas below read without capturing this; it must be set before the form is
        // constructed.
        dtmTamor = module.get();
        viewer.rights = executionRights(QStringLiteral("FA"));
        viewer.user = QStringLiteral("CLERK");
        viewer.userPerNo = QStringLiteral("1001");
        viewer.attachmentsLevel = QStringLiteral("FA");
        viewer.attachmentsDeleteLevel = QStringLiteral("LA");
        form = constructForm<TfrmExecutionInfo>();
        // The lambda returns the viewer by value at each call, so a test that changes viewer
        // fields before show() is seen by the form without rebuilding it.
        form->setViewerSource([this] { return viewer; });
        form->Now = [] { return Now; };
        // The levy form has tests of its own: here it shows nothing unless a test says otherwise.
        form->setLevyForm([](bool) {});
    }

    // Tears down in dependency order: the form is closed and destroyed while the module it reads
    // still exists, the shared pointer is cleared so no later code reaches a freed module, and the
    // competing module goes before the main one.
    void TearDown() override
    {
        // Closing first lets the form run its close handling while the module is still alive.
        if (form && form->isVisible())
            form->close();
        form.reset();
        dtmTamor = nullptr;
        other.reset();
        module.reset();
        TamorModuleTest::TearDown();
    }

    // Inserts a writ with key "D-" plus the receipt number, agency A-1 and clerk 1001; the status
    // defaults to NOT SATISFIED.
    void addWrit(const QString &receiptNo, const QString &status = QStringLiteral("NOT SATISFIED"))
    {
        run(*tamor,
            QStringLiteral(
                "INSERT INTO dockets (uniquekey, receiptno, status, agencyno, clerk) VALUES (?, ?, ?, 'A-1', '1001')"),
            {QStringLiteral("D-") + receiptNo, receiptNo, status});
    }
    // The assignments text is spliced into the UPDATE, so it may hold literals or "?"
    // placeholders; the given values bind those placeholders first and the receipt number is
    // appended to bind the WHERE clause last.
    void setWrit(const QString &receiptNo, const QString &assignments, const QVariantList &values = {})
    {
        run(*tamor, QStringLiteral("UPDATE dockets SET %1 WHERE receiptno = ?").arg(assignments),
            QVariantList(values) << receiptNo);
    }
    // Adds a NOT SATISFIED levy keyed "L-" plus its number, then the given count of debtors named
    // with a two-digit counter, e.g. 2 debtors give "DEBTOR 01" and "DEBTOR 02".
    void addLevy(const QString &receiptNo, const QString &levyNo, int debtors = 0)
    {
        run(*tamor,
            QStringLiteral("INSERT INTO levy (uniquekey, levyno, receiptno, status) VALUES (?, ?, ?, 'NOT SATISFIED')"),
            {QStringLiteral("L-") + levyNo, levyNo, receiptNo});
        for (int debtor = 1; debtor <= debtors; ++debtor)
            addDebtor(receiptNo, levyNo, QStringLiteral("DEBTOR %1").arg(debtor, 2, 10, QLatin1Char('0')));
    }
    // The subject key comes from the fixture's running counter, so every debtor added within a
    // test gets a distinct key.
    void addDebtor(const QString &receiptNo, const QString &levyNo, const QString &name)
    {
        run(*tamor,
            QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, levyno, role, name) VALUES (?, ?, ?, 'D', ?)"),
            {QStringLiteral("S%1").arg(++rows), receiptNo, levyNo, name});
    }
    // One row in each of the levy's detail tables, and a debtor.
    void addLevyDetails(const QString &receiptNo, const QString &levyNo)
    {
        // Table names cannot be bound as parameters, so each is spliced in; the keys share the
        // same running counter as the debtors, keeping them distinct.
        for (const char *table : {"levyexp", "levydep", "levypay", "levyint"})
            run(*tamor, QStringLiteral("INSERT INTO %1 (uniquekey, levyno) VALUES (?, ?)").arg(QLatin1String(table)),
                {QStringLiteral("X%1").arg(++rows), levyNo});
        addDebtor(receiptNo, levyNo, QStringLiteral("DEBTOR OF ") + levyNo);
    }
    // Counts a table's rows under one levy number; used to prove a levy's rows are all present or
    // all gone.
    int count(const char *table, const QString &levyNo)
    {
        return scalar(*tamor, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE levyno = ?").arg(QLatin1String(table)),
                      {levyNo})
            .toInt();
    }
    // Reads one column of one writ straight from the database, bypassing the form, so the checks
    // see only what was actually posted.
    QVariant writColumn(const QString &receiptNo, const char *name)
    {
        return scalar(*tamor, QStringLiteral("SELECT %1 FROM dockets WHERE receiptno = ?").arg(QLatin1String(name)),
                      {receiptNo});
    }
    // After changing the templates row, the module's templates dataset is refreshed so the form
    // reads the new settings rather than the ones it had already loaded.
    void setTemplates(const QString &assignments, const QVariantList &values = {})
    {
        run(*tamor, QStringLiteral("UPDATE templates SET ") + assignments, values);
        dtmTamor->tblTemplates->refresh();
    }

    // Opens the writ as the main window does and shows the form, active.
    void show(const QString &receiptNo)
    {
        // The writ must be opened in the module before the form is shown, since the form displays
        // the module's current writ.
        dtmTamor->OpenExecution(receiptNo);
        form->show();
        // Making the form the active window lets key clicks reach its focus widget.
        QApplication::setActiveWindow(form.get());
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Falls back to the form itself when nothing has focus, so page keys such as F1 to F4
        // still reach it.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Focuses a control and leaves it by Tab.
    void leave(QWidget *control)
    {
        // TabFocusReason enters the control as a user tabbing in would, and the following Tab
        // leaves it, which runs the form's exit handling for that control.
        control->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Tab);
    }
    // Only error boxes; questions and information boxes stay in boxes.shown.
    QStringList errors() const { return boxes.messagesOf(MessageBoxes::Kind::Error); }
    // Lists a writ's levy numbers from the database in ascending order, so expected lists compare
    // by value.
    QStringList levies(const QString &receiptNo)
    {
        QStringList numbers;
        QSqlQuery query =
            run(*tamor, QStringLiteral("SELECT levyno FROM levy WHERE receiptno = ? ORDER BY levyno"), {receiptNo});
        while (query.next())
            numbers << query.value(0).toString();
        return numbers;
    }

    std::unique_ptr<TdtmTamor> module;
    // A second data module opened only by the delete test, to hold a levy payment in edit as a
    // competing session.
    std::unique_ptr<TdtmTamor> other;
    std::unique_ptr<TfrmExecutionInfo> form;
    RecordFormViewer viewer;
    MessageBoxRecorder boxes;
    // Running counter for the keys of debtor and detail rows; it starts at zero for each test.
    int rows = 0;
};

// Every Alt key of the form reaches one control, on every page, read-only and in Edit, its menus
// included, with the service information and a fee editor showing. The Attachments page's "&Edit"
// and the frame's "&Edit Comments..." both carry E: Alt+E is the form's Edit there too (below).
TEST_P(ExecutionFormTest, NoTwoControlsOfAPageShareAnAltKey)
{
    // One writ with a certification fee, a levy with a debtor and an attachment, so the fee
    // editor, the levy grid and the attachments list all have content while the Alt keys are
    // checked.
    const QString writ = QStringLiteral("ABC15TMR000131EXEC");
    addWrit(writ);
    setWrit(writ, QStringLiteral("certificationfee = 12"));
    addLevy(writ, QStringLiteral("15-000131-1"), 1);
    run(*tamor, QStringLiteral("INSERT INTO tamorattachments (uniquekey, receiptno, filename) VALUES ('ATT-1', ?, ?)"),
        {writ, QStringLiteral("writ.pdf")});
    // Turns on the service information panel, which is hidden otherwise.
    setTemplates(QStringLiteral("showexecsvcinfo = 1"));
    show(writ);
    // Waits for the fee editor because the fee type choice shows it only once the writ's fee is
    // read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->dbedCertificationFee->isVisible(); }, 5000));
    EXPECT_EQ(clashingMenuKeys(form.get()), QStringList());
    EXPECT_EQ(clashingAltKeysOnEveryPage(form.get()), QStringList()) << "read-only";
    // The check is repeated after Edit because enabling the panels can make more labelled controls
    // take part.
    click(form->bbEdit);
    EXPECT_EQ(clashingAltKeysOnEveryPage(form.get()), QStringList()) << "in Edit";
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

// Alt+E presses Edit wherever the focus stands; on the Attachments page Edit focuses the frame.
TEST_P(ExecutionFormTest, AltEPressesEditOnEveryPage)
{
    const QString writ = QStringLiteral("ABC15TMR000132EXEC");
    addWrit(writ);
    addLevy(writ, QStringLiteral("15-000132-1"));
    run(*tamor, QStringLiteral("INSERT INTO tamorattachments (uniquekey, receiptno, filename) VALUES ('ATT-1', ?, ?)"),
        {writ, QStringLiteral("writ.pdf")});
    struct Case
    {
        int pageKey;
        std::function<bool()> focused;
    };
    // Key_unknown marks the case that stays on the first page; the others switch by F3 to the
    // levies and by F4 to the attachments, and each names the control Edit must focus there.
    const Case cases[] = {
        {Qt::Key_unknown, [&] { return form->dbedAgencyNo->hasFocus(); }},
        {Qt::Key_F3, [&] { return form->dbgrPreviewLevies->hasFocus(); }},
        {Qt::Key_F4, [&] { return form->fraAttachments->wdgrAttachments->hasFocus(); }},
    };
    for (const Case &c : cases) {
        show(writ);
        if (c.pageKey != Qt::Key_unknown)
            key(c.pageKey);
        QWidget *page = form->PageControlMainForm->currentWidget();
        // The focus is moved to Close first so Alt+E is pressed from outside the controls Edit is
        // expected to focus.
        form->bbClose->setFocus(Qt::TabFocusReason);
        key(Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor(c.focused, 5000)) << page->objectName().toStdString();
        // An enabled description panel shows the form went into Edit, whatever page it was pressed
        // on.
        EXPECT_TRUE(form->pnlDescription->isEnabled()) << page->objectName().toStdString();
        EXPECT_TRUE(form->close());
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ExecutionFormTest, ShowsTheWritReadOnlyUntilEditAndEditUnlocksEveryPage)
{
    const QString writ = QStringLiteral("ABC15TMR000101EXEC");
    addWrit(writ);
    show(writ);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Execution No: ") + writ);
    EXPECT_EQ(form->xsReceiptNo, writ);
    EXPECT_EQ(form->dbedReceiptNo->text(), writ);
    EXPECT_EQ(form->dbedAgencyNo->text(), QStringLiteral("A-1"));
    EXPECT_EQ(form->dbcbStatusCodes->currentText(), QStringLiteral("NOT SATISFIED"));
    // Read-only until Edit: every one of these panels starts disabled.
    for (QWidget *locked : QList<QWidget *>{form->pnlDescription, form->pnlFees, form->pnlCourtInformation,
                                            form->pnlComments, form->pnlAgent, form->pnlPlaintiffs, form->pnlLevies})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_FALSE(form->lblJudgementAlert->isVisibleTo(form.get()));
    EXPECT_FALSE(form->pnlServiceInformation->isVisibleTo(form.get()));
    // Index -1 means no fee type is chosen, which the writ without fees shows by hiding both fee
    // editors.
    EXPECT_EQ(form->dbcbFeeType->currentIndex(), -1);
    EXPECT_FALSE(form->dbedCertificationFee->isVisibleTo(form.get()));
    EXPECT_FALSE(form->dbedDocketFee->isVisibleTo(form.get()));

    click(form->bbEdit);
    for (QWidget *open : QList<QWidget *>{form->pnlDescription, form->pnlFees, form->pnlCourtInformation,
                                          form->pnlComments, form->pnlAgent, form->pnlPlaintiffs, form->pnlLevies})
        EXPECT_TRUE(open->isEnabled()) << open->objectName().toStdString();
    // Edit puts the focus on the agency number, the first field of the description page.
    EXPECT_TRUE(form->dbedAgencyNo->hasFocus());

    // Typed in capitals, posted by a page change; the case-style pages step by Tab.
    QTest::keyClicks(form->dbedAgencyNo, QStringLiteral("hcso-9"));
    key(Qt::Key_F2);
    // Lower-case "hcso-9" is stored as "HCSO-9": the edit uppercases what is typed, and F2's page
    // change posted it.
    EXPECT_EQ(writColumn(writ, "agencyno").toString(), QStringLiteral("HCSO-9"));
    form->dbmPlaintiff->setFocus(Qt::OtherFocusReason);
    // Tab from the plaintiff memo does not stay inside it but moves the case style to the
    // defendants page and its memo.
    sendKey(form->dbmPlaintiff, Qt::Key_Tab);
    EXPECT_EQ(form->PageControlCaseStyle->currentWidget(), form->tbsDefendants);
    EXPECT_TRUE(form->dbmDefendant->hasFocus());
    QTest::keyClicks(form->dbmDefendant, QStringLiteral("DOE, JOHN"));
    sendKey(form->dbmDefendant, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_EQ(form->PageControlCaseStyle->currentWidget(), form->tbsPlaintiffs);
    // Going back by Shift+Tab posts the defendant typed on the other page.
    EXPECT_EQ(writColumn(writ, "defendant").toString(), QStringLiteral("DOE, JOHN"));

    key(Qt::Key_F3);
    EXPECT_TRUE(form->dbgrPreviewLevies->hasFocus());
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ExecutionFormTest, CaseStyleShowsTheWritsAgentAndClearAgentTakesItAway)
{
    const QString writ = QStringLiteral("ABC15TMR000103EXEC");
    addWrit(writ);
    run(*tamor, QStringLiteral("INSERT INTO attorneys (uniquekey, attorneyid, lname, fmname, firmname, status, enabled)"
                               " VALUES ('AGENT-103', '103-15', 'CROSS', 'AMY', 'CROSS LAW', 'P', 1)"));
    // Links the writ to the attorney row inserted above, so the agent frame has an agent to show.
    setWrit(writ, QStringLiteral("attorneyid = '103-15'"));
    show(writ);
    TfraAssignedAgent *agent = form->fraAssignedAgent;
    // Read-only until F2 unlocks the case style for an editor.
    EXPECT_FALSE(agent->btnAgentClear->isEnabled());
    key(Qt::Key_F2);
    EXPECT_TRUE(agent->AgentShown());
    EXPECT_EQ(agent->dbedAgentLName->text(), QStringLiteral("CROSS"));
    EXPECT_EQ(agent->dbedAgentFirmName->text(), QStringLiteral("CROSS LAW"));
    // With an agent shown, the title field is hidden, Clear is offered and Assign is not.
    EXPECT_FALSE(agent->dbedAgentTitle->isVisibleTo(form.get()));
    EXPECT_TRUE(agent->btnAgentClear->isVisibleTo(form.get()));
    EXPECT_FALSE(agent->btnAgentAssign->isVisibleTo(form.get()));
    ASSERT_TRUE(agent->btnAgentClear->isEnabled());
    // Yes to the question lets Clear go ahead.
    boxes.answer = true;
    click(agent->btnAgentClear);
    EXPECT_EQ(boxes.shown, QStringList({"question: Clear Assigned Agent?"}));
    // Clearing empties the writ's attorney id in the database at once, not only on screen.
    EXPECT_TRUE(writColumn(writ, "attorneyid").toString().isEmpty());
    EXPECT_FALSE(agent->AgentShown());
    EXPECT_TRUE(agent->btnAgentAssign->isVisibleTo(form.get()));
    EXPECT_TRUE(form->close());
}

TEST_P(ExecutionFormTest, APostRefusedKeepsTheFormOpenWithWhatWasTyped)
{
    const QString writ = QStringLiteral("ABC15TMR000104EXEC");
    addWrit(writ);
    setWrit(writ, QStringLiteral("certificationfee = 1234.5"));
    show(writ);
    // The stored 1234.5 is shown in currency format with grouping and two decimals.
    EXPECT_EQ(form->dbedCertificationFee->text(), QStringLiteral("$1,234.50"));
    key(Qt::Key_F1);
    QTest::keyClicks(form->dbedAgencyNo, QStringLiteral("B-7"));
    form->dbdtStatusDate->setFocus(Qt::TabFocusReason);
    // Day 13, month 45 cannot be a date in either order, so the post is refused.
    QTest::keyClicks(form->dbdtStatusDate, QStringLiteral("13/45/2015"));
    key(Qt::Key_Tab);
    // Refused when it is left, named by its caption; the focus stays in the date.
    EXPECT_TRUE(form->dbdtStatusDate->hasFocus());
    key(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    const QString refused = QStringLiteral("Status Date: '13/45/2015' is not a valid date.");
    // The same error appears twice: once when Tab leaves the date and once when Escape tries to
    // post before closing; the form stays open both times.
    EXPECT_EQ(errors(), QStringList({refused, refused}));
    // Neither refusal posted the agency number typed before the bad date.
    EXPECT_EQ(writColumn(writ, "agencyno").toString(), QStringLiteral("A-1"));

    // Ctrl+A selects the whole bad date so the valid one replaces it.
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->dbdtStatusDate, QStringLiteral("3/9/2015"));
    key(Qt::Key_Tab);
    EXPECT_TRUE(form->close());
    // Closing posts the whole record, the agency number kept from before and the corrected date
    // together.
    EXPECT_EQ(writColumn(writ, "agencyno").toString(), QStringLiteral("B-7"));
    EXPECT_EQ(writColumn(writ, "statusdate").toDateTime().date(), QDate(2015, 3, 9));
}

TEST_P(ExecutionFormTest, ALimitedUserLooksAtEveryPageAndChangesNothing)
{
    const QString writ = QStringLiteral("ABC15TMR000102EXEC");
    addWrit(writ);
    addLevy(writ, QStringLiteral("15-000102-1"), 1);
    // Two levels that are not full access: both must leave the writ read-only and every levy
    // button disabled.
    for (const char *level : {"LA", "XX"}) {
        viewer.rights = executionRights(QLatin1String(level));
        show(writ);
        EXPECT_FALSE(form->editAccess()) << level;
        for (QPushButton *button : {form->bbEdit, form->bbAddLevy, form->bbDeleteLevy, form->bbViewLevy})
            EXPECT_FALSE(button->isEnabled()) << level << " " << button->objectName().toStdString();
        key(Qt::Key_F1);
        EXPECT_FALSE(form->pnlDescription->isEnabled()) << level;
        key(Qt::Key_F2);
        // Page keys still move a limited user between pages.
        EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsCaseStyle) << level;
        EXPECT_FALSE(form->pnlPlaintiffs->isEnabled()) << level;
        key(Qt::Key_F3);
        EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsLevies) << level;
        EXPECT_FALSE(form->pnlLevies->isEnabled()) << level;
        // The levies are listed all the same.
        EXPECT_EQ(columnTexts(form->dbgrPreviewLevies, QStringLiteral("Levy Number")), QStringList({"15-000102-1"}));
        // click() on a disabled Qt button does nothing, so the levies must stay locked afterwards.
        form->bbEdit->click();
        EXPECT_FALSE(form->pnlLevies->isEnabled()) << level;
        EXPECT_TRUE(form->close()) << level;
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

// The numbers of a writ's levies: from the list's rows (one per levy and debtor) + 1, past any
// number LEVY holds, within the 99 of a writ.
TEST_P(ExecutionFormTest, AddLevyNumbersTheLevyFromTheWritAndNeverGivesANumberTwice)
{
    struct Levy
    {
        const char *number;
        int debtors;
    };
    struct Case
    {
        const char *name;
        const char *writ;
        QList<Levy> levies;
        const char *expected; // empty: refused
    };
    // Each case gives its levies with their debtor counts; the list shows one row per levy without
    // debtors and one per debtor otherwise. "three rows of two levies": -1 with 1 debtor and -2
    // with 2 give 3 rows, so the new number is -4. "after -2 was deleted": 2 rows give -3, which
    // LEVY already holds, so -4. "99 rows": 99 debtors make 100 the next number, past the 99 a
    // writ may have.
    const QList<Case> cases{
        {"no rows", "ABC15TMR000123EXEC", {}, "15-000123-1"},
        {"two rows", "ABC15TMR000124EXEC", {{"15-000124-1", 0}, {"15-000124-2", 1}}, "15-000124-3"},
        {"three rows of two levies", "ABC15TMR000125EXEC", {{"15-000125-1", 1}, {"15-000125-2", 2}}, "15-000125-4"},
        {"two rows after -2 was deleted",
         "ABC15TMR000126EXEC",
         {{"15-000126-1", 0}, {"15-000126-3", 0}},
         "15-000126-4"},
        {"one letter of agency", "A15TMR000127EXEC", {{"15-000127-1", 0}}, "15-000127-2"},
        {"99 rows", "ABC15TMR000128EXEC", {{"15-000128-1", 99}}, ""},
    };
    // Yes to "Add new levy?" for every case.
    boxes.answer = true;
    for (const Case &c : cases) {
        const QString writ = QLatin1String(c.writ);
        addWrit(writ);
        for (const Levy &levy : c.levies)
            addLevy(writ, QLatin1String(levy.number), levy.debtors);
        const QStringList before = levies(writ);
        show(writ);
        key(Qt::Key_F3);
        // Clears the boxes of earlier cases so index 0 is this click's question.
        boxes.clear();
        click(form->bbAddLevy);
        EXPECT_EQ(boxes.shown.value(0), QStringLiteral("question: Add new levy?")) << c.name;
        if (*c.expected) {
            EXPECT_EQ(levies(writ), QStringList(before) << QLatin1String(c.expected)) << c.name;
            // After the add, the module's levy dataset stands on the new levy.
            EXPECT_EQ(dtmTamor->tblLevy->fieldByName(QStringLiteral("LevyNo")).asString(), QLatin1String(c.expected))
                << c.name;
            EXPECT_TRUE(columnTexts(form->dbgrPreviewLevies, QStringLiteral("Levy Number")).contains(c.expected))
                << c.name;
            // Only the question was shown, no error.
            EXPECT_EQ(boxes.shown.size(), 1) << c.name << ": " << boxes.shown.join('\n').toStdString();
        } else {
            EXPECT_EQ(levies(writ), before) << c.name;
            EXPECT_EQ(errors(), QStringList({"No further levy number is available for this writ."})) << c.name;
        }
        EXPECT_TRUE(form->close()) << c.name;
    }

    // No to the question adds nothing.
    boxes.answer = false;
    // Writ 123 already received -1 in the loop; No must leave it at that one levy.
    show(QStringLiteral("ABC15TMR000123EXEC"));
    key(Qt::Key_F3);
    click(form->bbAddLevy);
    EXPECT_EQ(levies(QStringLiteral("ABC15TMR000123EXEC")), QStringList({"15-000123-1"}));
}

TEST_P(ExecutionFormTest, ANumberAnotherUserTakesFirstIsSteppedPast)
{
    const QString writ = QStringLiteral("ABC15TMR000129EXEC");
    addWrit(writ);
    // Between the look at LEVY and the insert, another user's levy takes the number.
    dtmTamor->tblLevy->setHandler(Dataset::Event::BeforePost, [this, writ](Dataset &) {
        if (levies(writ).isEmpty())
            addLevy(writ, QStringLiteral("15-000129-1"));
    });
    // listRows 0 makes -1 the first number tried; the handler then takes -1, so AppendNewLevy must
    // step on to -2.
    TamorNewLevy levy{.receiptNo = writ, .clerk = QStringLiteral("1001"), .created = Now, .listRows = 0};
    EXPECT_EQ(dtmTamor->AppendNewLevy(levy), QStringLiteral("15-000129-2"));
    EXPECT_EQ(levies(writ), QStringList({"15-000129-1", "15-000129-2"}));
    EXPECT_EQ(dtmTamor->tblLevy->fieldByName(QStringLiteral("LevyNo")).asString(), QStringLiteral("15-000129-2"));
    // The dataset ends in Browse, not left in Insert after the retry.
    EXPECT_EQ(dtmTamor->tblLevy->state(), Dataset::State::Browse);

    // Any other refusal of the insert is reported, and nothing is written.
    dtmTamor->tblLevy->setHandler(Dataset::Event::BeforePost, [](Dataset &dataset) {
        // This key is the one addLevy gave -1, so every post collides with an existing row in a
        // way that is not a taken levy number and is not retried.
        dataset.fieldByName(QStringLiteral("UniqueKey")).setAsString(QStringLiteral("L-15-000129-1"));
    });
    EXPECT_THROW(dtmTamor->AppendNewLevy(levy), EDatabaseError);
    EXPECT_EQ(levies(writ), QStringList({"15-000129-1", "15-000129-2"}));
    // The failed insert is cancelled: the dataset is back in Browse and the list is unchanged.
    EXPECT_EQ(dtmTamor->tblLevy->state(), Dataset::State::Browse);
}

// Rows left under a levy number (a levy renumbered or removed by hand) never pass to a new levy.
TEST_P(ExecutionFormTest, ANewLevyNeverTakesANumberThatDetailRowsStillHold)
{
    const QString writ = QStringLiteral("ABC15TMR000131EXEC");
    addWrit(writ);
    addLevy(writ, QStringLiteral("15-000131-1"));
    // -2 has detail rows and a debtor but no levy row, and -3 below only an interest row.
    addLevyDetails(writ, QStringLiteral("15-000131-2"));
    run(*tamor, QStringLiteral("INSERT INTO levyint (uniquekey, levyno) VALUES ('ORPHAN3', '15-000131-3')"));
    // listRows 1 makes -2 the first number tried; -2 and -3 are passed over because detail rows
    // hold them, giving -4.
    TamorNewLevy levy{.receiptNo = writ, .clerk = QStringLiteral("1001"), .created = Now, .listRows = 1};
    EXPECT_EQ(dtmTamor->AppendNewLevy(levy), QStringLiteral("15-000131-4"));
    EXPECT_EQ(levies(writ), QStringList({"15-000131-1", "15-000131-4"}));
    for (const char *table : {"levyexp", "levydep", "levypay", "levyint", "subjects"})
        EXPECT_EQ(count(table, QStringLiteral("15-000131-4")), 0) << table;
}

// The writ's number is never editable: not by typing, not after Edit or a page change.
TEST_P(ExecutionFormTest, TheExecutionNumberCannotBeTypedOver)
{
    const QString writ = QStringLiteral("ABC15TMR000132EXEC");
    addWrit(writ);
    addLevy(writ, QStringLiteral("15-000132-1"));
    show(writ);
    click(form->bbEdit);
    // Two rounds, so the number is also checked after a page change has posted and come back.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(form->dbedReceiptNo->isReadOnly());
        form->dbedReceiptNo->setFocus(Qt::TabFocusReason);
        key(Qt::Key_End);
        // Typing and Backspace at the end must both be ignored; the text stays the writ number.
        QTest::keyClicks(form->dbedReceiptNo, QStringLiteral("9"));
        key(Qt::Key_Backspace);
        EXPECT_EQ(form->dbedReceiptNo->text(), writ);
        key(Qt::Key_F2); // a page change posts the writ
        key(Qt::Key_F1);
    }
    EXPECT_TRUE(form->close());
    EXPECT_EQ(writColumn(writ, "receiptno").toString(), writ);
    // The levy under the writ is still linked to the unchanged number.
    EXPECT_EQ(levies(writ), QStringList({"15-000132-1"}));
    EXPECT_EQ(errors(), QStringList());
}

TEST_P(ExecutionFormTest, ANewLevyTakesItsDefaultsFromTheWritTheClerkAndTheTemplates)
{
    const QString writ = QStringLiteral("ABC15TMR000130EXEC");
    addWrit(writ);
    // Template defaults the new levy must copy: levy fee, satisfaction fee and liquidation amount.
    setTemplates(QStringLiteral("levyfee = 25.5, satisfactionfee = 10, liquidationamount = 7.25"));
    // The levy's clerk is this per number, not the writ's clerk 1001, which shows it comes from
    // the viewer.
    viewer.userPerNo = QStringLiteral("1004");
    boxes.answer = true;
    show(writ);
    key(Qt::Key_F3);
    click(form->bbAddLevy);
    QSqlQuery levy = run(
        *tamor, QStringLiteral("SELECT levyno, receivedate, receivetime, clerk, status, statusdate, printcomments1, "
                               "printcomments2, levyfee, satisfaction, liquidationamount, uniquekey FROM levy"));
    ASSERT_TRUE(levy.next());
    EXPECT_EQ(levy.value(0).toString(), QStringLiteral("15-000130-1"));
    // Received and status dates are Now's date at midnight, while the received time keeps Now's
    // 10:30.
    EXPECT_EQ(levy.value(1).toDateTime(), QDateTime(Now.date(), QTime(0, 0)));
    EXPECT_EQ(levy.value(2).toDateTime().time(), Now.time());
    EXPECT_EQ(levy.value(3).toString(), QStringLiteral("1004"));
    EXPECT_EQ(levy.value(4).toString(), QStringLiteral("NOT SATISFIED"));
    EXPECT_EQ(levy.value(5).toDateTime(), QDateTime(Now.date(), QTime(0, 0)));
    // Both print-comment flags start at 1.
    EXPECT_EQ(levy.value(6).toInt(), 1);
    EXPECT_EQ(levy.value(7).toInt(), 1);
    EXPECT_EQ(Currency::fromString(levy.value(8).toString()), Currency::fromString(QStringLiteral("25.5")));
    EXPECT_EQ(Currency::fromString(levy.value(9).toString()), Currency::fromUnits(10));
    EXPECT_EQ(Currency::fromString(levy.value(10).toString()), Currency::fromString(QStringLiteral("7.25")));
    // Only the key's length is checked, 22 characters.
    EXPECT_EQ(levy.value(11).toString().size(), 22);
    EXPECT_FALSE(levy.next());
    // tblLevy holds the writ's levies only, on the new one.
    EXPECT_EQ(dtmTamor->tblLevy->recordCount(), 1);
    EXPECT_EQ(columnTexts(form->dbgrPreviewLevies, QStringLiteral("Status")), QStringList({"NOT SATISFIED"}));
}

TEST_P(ExecutionFormTest, ViewLevyShowsTheLevyFormOnTheChosenLevyWithItsDetails)
{
    const QString writ = QStringLiteral("ABC15TMR000131EXEC");
    addWrit(writ);
    addLevy(writ, QStringLiteral("15-000131-1"));
    addLevy(writ, QStringLiteral("15-000131-2"));
    addLevyDetails(writ, QStringLiteral("15-000131-2"));
    addWrit(QStringLiteral("ABC15TMR000132EXEC"));
    addLevy(QStringLiteral("ABC15TMR000132EXEC"), QStringLiteral("15-000132-1"));

    QStringList shown;
    // The stub records which levy the module stands on when the levy form would open, how many
    // levies, payments and debtors its datasets hold then, and whether editing is allowed.
    form->setLevyForm([&shown](bool editAllowed) {
        TdtmTamor &dm = *dtmTamor;
        shown << dm.tblLevy->fieldByName(QStringLiteral("LevyNo")).asString()
                     + QStringLiteral(" levies %1 payments %2 debtors %3 edit %4")
                           .arg(dm.tblLevy->recordCount())
                           .arg(dm.tblLevyPay->recordCount())
                           .arg(dm.tblDebtors->recordCount())
                           .arg(editAllowed);
    });
    show(writ);
    key(Qt::Key_F3);
    // Selects the second levy in the preview so View Levy must open that one and not the first
    // row.
    ASSERT_TRUE(form->qryPreviewLevies->locate(QStringLiteral("LevyNo"), QStringLiteral("15-000131-2")));
    click(form->bbViewLevy);
    // A double click on the first levy: a press, a release and a second press that doubles it.
    const QPoint firstRow = form->dbgrPreviewLevies->visualRect(form->dbgrPreviewLevies->model()->index(0, 0)).center();
    QTest::mouseClick(form->dbgrPreviewLevies->viewport(), Qt::LeftButton, {}, firstRow);
    QTest::mouseDClick(form->dbgrPreviewLevies->viewport(), Qt::LeftButton, {}, firstRow);
    // -2 shows its one payment and one debtor; -1 none. "levies 2" for both shows the levy dataset
    // holds only this writ's two levies, not the one under writ 132.
    EXPECT_EQ(shown, QStringList({"15-000131-2 levies 2 payments 1 debtors 1 edit 1",
                                  "15-000131-1 levies 2 payments 0 debtors 0 edit 1"}));
    EXPECT_TRUE(form->close());

    // A writ without levies: the message, and no levy form.
    addWrit(QStringLiteral("ABC15TMR000133EXEC"));
    show(QStringLiteral("ABC15TMR000133EXEC"));
    key(Qt::Key_F3);
    click(form->bbViewLevy);
    EXPECT_EQ(boxes.shown, QStringList({"information: There are no levies to view."}));
    // Still two entries: the levy form was not opened for the writ without levies.
    EXPECT_EQ(shown.size(), 2);
}

TEST_P(ExecutionFormTest, DeleteLevyRemovesTheLevyWithItsRowsAllOrNothing)
{
    const QString writ = QStringLiteral("ABC15TMR000140EXEC");
    const QString first = QStringLiteral("15-000140-1");
    const QString second = QStringLiteral("15-000140-2");
    addWrit(writ);
    for (const QString &levy : {first, second}) {
        addLevy(writ, levy);
        addLevyDetails(writ, levy);
    }
    // Counts the levy's rows in its four detail tables, the levy table and the subjects table, in
    // that order; whole means one in each, none means all gone.
    const auto rowsOf = [this](const QString &levy) {
        QList<int> counts;
        for (const char *table : {"levyexp", "levydep", "levypay", "levyint", "levy", "subjects"})
            counts << count(table, levy);
        return counts;
    };
    const QList<int> whole{1, 1, 1, 1, 1, 1};
    const QList<int> none{0, 0, 0, 0, 0, 0};

    // Another user holds one payment of the second levy: nothing at all is deleted.
    other = createModule();
    // The competing module opens the same writ's levies and puts the second levy's payment row in
    // edit, holding it against the delete.
    other->OpenExecutionLevies(writ);
    ASSERT_TRUE(other->tblLevy->locate(QStringLiteral("LevyNo"), second));
    other->tblLevyPay->edit();
    show(writ);
    key(Qt::Key_F3);
    ASSERT_TRUE(form->qryPreviewLevies->locate(QStringLiteral("LevyNo"), second));
    boxes.answer = true;
    click(form->bbDeleteLevy);
    EXPECT_EQ(boxes.shown.value(0), QStringLiteral("question: Delete Levy No. 15-000140-2?"));
    // Exactly one error, the lock refusal; the rest of the delete did not run.
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("The requested lock could not be granted.")))
        << errors().first().toStdString();
    // All or nothing: with one payment locked, none of the second levy's rows and none of the
    // first's were removed.
    EXPECT_EQ(rowsOf(second), whole);
    EXPECT_EQ(rowsOf(first), whole);
    // Cancelling the edit releases the payment so the next delete can lock it.
    other->tblLevyPay->cancel();

    // Now it goes whole, and the other levy stays whole.
    boxes.clear();
    ASSERT_TRUE(form->qryPreviewLevies->locate(QStringLiteral("LevyNo"), second));
    click(form->bbDeleteLevy);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    EXPECT_EQ(rowsOf(second), none);
    EXPECT_EQ(rowsOf(first), whole);
    // The preview grid is refreshed and lists the remaining levy only.
    EXPECT_EQ(columnTexts(form->dbgrPreviewLevies, QStringLiteral("Levy Number")), QStringList({first}));

    // No keeps it.
    boxes.answer = false;
    // The grid now stands on the first levy; No must keep all its rows.
    click(form->bbDeleteLevy);
    EXPECT_EQ(rowsOf(first), whole);
    EXPECT_TRUE(form->close());

    // A writ without levies: nothing is asked, and no row whose levy number is empty goes.
    addWrit(QStringLiteral("ABC15TMR000141EXEC"));
    // A payment row with an empty levy number, which a delete matching on the number of a missing
    // levy could reach.
    run(*tamor, QStringLiteral("INSERT INTO levypay (uniquekey, levyno) VALUES ('EMPTYLEVYNO', '')"));
    boxes.clear();
    boxes.answer = true;
    show(QStringLiteral("ABC15TMR000141EXEC"));
    key(Qt::Key_F3);
    click(form->bbDeleteLevy);
    // With no levy selected the delete asks nothing.
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT COUNT(*) FROM levypay WHERE uniquekey = 'EMPTYLEVYNO'")).toInt(),
              1);
}

TEST_P(ExecutionFormTest, FeeReceiptsAreDrawnOnceWhenAFeeIsLeft)
{
    // Receipts are drawn automatically, starting from counter 41; each drawn receipt advances the
    // counter by one.
    setTemplates(QStringLiteral("autoreceipt = 1"));
    run(*tamor, QStringLiteral("UPDATE nextno SET nextno = 41 WHERE type = 'RECEIPT'"));
    const QString certified = QStringLiteral("ABC15TMR000150EXEC");
    const QString indexed = QStringLiteral("ABC15TMR000151EXEC");
    const QString free = QStringLiteral("ABC15TMR000152EXEC");
    for (const QString &writ : {certified, indexed, free})
        addWrit(writ);
    setWrit(certified, QStringLiteral("certificationfee = 12"));
    setWrit(indexed, QStringLiteral("docketfee = 30"));
    setWrit(free, QStringLiteral("certificationfee = 0"));

    // Certification fee 12.00: a receipt on leaving its edit, kept on leaving again.
    show(certified);
    // Index 0 is the certification fee, chosen because the writ holds one; only its editor is
    // shown.
    EXPECT_EQ(form->dbcbFeeType->currentIndex(), 0);
    EXPECT_TRUE(form->dbedCertificationFee->isVisible());
    EXPECT_FALSE(form->dbedDocketFee->isVisible());
    key(Qt::Key_F1);
    leave(form->dbedCertificationFee);
    // The receipt drawn from counter 41 reads "41-15-E" and is both stored and shown in the
    // receipt field.
    EXPECT_EQ(writColumn(certified, "feereceipt").toString(), QStringLiteral("41-15-E"));
    EXPECT_EQ(form->dbedFeeReceipt->text(), QStringLiteral("41-15-E"));
    // Leaving the fee or the payment type again keeps the receipt the writ already has; no new
    // number is drawn.
    leave(form->dbedCertificationFee);
    leave(form->dbcbFeePmtType);
    EXPECT_EQ(writColumn(certified, "feereceipt").toString(), QStringLiteral("41-15-E"));
    EXPECT_TRUE(form->close());

    // Leaving Payment Type draws one for a certification fee too.
    setWrit(certified, QStringLiteral("feereceipt = NULL"));
    show(certified);
    key(Qt::Key_F1);
    leave(form->dbcbFeePmtType);
    EXPECT_EQ(writColumn(certified, "feereceipt").toString(), QStringLiteral("42-15-E"));
    EXPECT_TRUE(form->close());

    // Record & Index: only from its own edit.
    show(indexed);
    EXPECT_EQ(form->dbcbFeeType->currentIndex(), 1);
    EXPECT_TRUE(form->dbedDocketFee->isVisible());
    key(Qt::Key_F1);
    // For the docket fee, leaving Payment Type draws nothing; only leaving the docket fee draws
    // 43.
    leave(form->dbcbFeePmtType);
    EXPECT_TRUE(writColumn(indexed, "feereceipt").isNull());
    leave(form->dbedDocketFee);
    EXPECT_EQ(writColumn(indexed, "feereceipt").toString(), QStringLiteral("43-15-E"));
    EXPECT_TRUE(form->close());

    // A fee of 0 gets none.
    show(free);
    key(Qt::Key_F1);
    form->dbcbFeeType->setFocus(Qt::TabFocusReason);
    // Down picks the certification fee for a writ whose fee is 0.
    key(Qt::Key_Down); // "Certification Fee"
    leave(form->dbedCertificationFee);
    EXPECT_TRUE(writColumn(free, "feereceipt").isNull());
    EXPECT_TRUE(form->close());
    // Three receipts were drawn, 41, 42 and 43, so the counter stands at 44; the zero fee took
    // none.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = 'RECEIPT'")).toInt(), 44);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// Another program saving while the fee receipt is drawn: the writ ends stored with its number, or
// with nothing stored, never without it.
TEST_P(ExecutionFormTest, ABusyDatabaseDuringTheFeeReceiptDrawEndsWithTheNumberOrWithNothingStored)
{
    const QString busy = QStringLiteral("Another user is saving; try again in a moment.");
    setTemplates(QStringLiteral("autoreceipt = 1"));
    run(*tamor, QStringLiteral("UPDATE nextno SET nextno = 41 WHERE type = 'RECEIPT'"));
    const QString writ = QStringLiteral("ABC15TMR000160EXEC");
    addWrit(writ);
    setWrit(writ, QStringLiteral("certificationfee = 0"));
    show(writ);
    key(Qt::Key_F1);
    form->dbcbFeeType->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down); // "Certification Fee"
    ASSERT_TRUE(form->dbedCertificationFee->isVisible());

    // Holds the database busy as another program saving would, until releaseSaving.
    holdSaving(*dtmTamor);
    form->dbedCertificationFee->setFocus(Qt::TabFocusReason);
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->dbedCertificationFee, QStringLiteral("12"));
    key(Qt::Key_Tab);
    // Leaving the fee while the database is busy reports the busy message once.
    EXPECT_EQ(errors(), QStringList{busy});
    // Closing while the other program still saves is refused and stores nothing.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(errors(), QStringList(2, busy));
    // Nothing reached the database: fee still 0, no receipt, counter still 41.
    EXPECT_EQ(Currency::fromString(writColumn(writ, "certificationfee").toString()), Currency());
    EXPECT_TRUE(writColumn(writ, "feereceipt").isNull());
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = 'RECEIPT'")).toInt(), 41);

    releaseSaving();
    EXPECT_TRUE(form->close());
    // Once saving is released, close stores the fee, the receipt drawn from 41, and the counter at
    // 42 in one go.
    EXPECT_EQ(writColumn(writ, "feereceipt").toString(), QStringLiteral("41-15-E"));
    EXPECT_EQ(Currency::fromString(writColumn(writ, "certificationfee").toString()), Currency::fromUnits(12));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = 'RECEIPT'")).toInt(), 42);
}

TEST_P(ExecutionFormTest, ChoosingTheOtherFeeEmptiesTheFeeTheWritHeld)
{
    const QString writ = QStringLiteral("ABC15TMR000153EXEC");
    addWrit(writ);
    setWrit(writ, QStringLiteral("certificationfee = 12"));
    show(writ);
    key(Qt::Key_F1);
    form->dbcbFeeType->setFocus(Qt::TabFocusReason);
    // Down moves from the certification fee to the docket fee and empties the stored certification
    // fee at once, before any post.
    key(Qt::Key_Down);
    EXPECT_EQ(form->dbcbFeeType->currentIndex(), 1);
    EXPECT_TRUE(writColumn(writ, "certificationfee").isNull());
    EXPECT_TRUE(form->dbedDocketFee->isVisible());
    EXPECT_FALSE(form->dbedCertificationFee->isVisible());
    // Tab from the chooser reaches the visible fee.
    key(Qt::Key_Tab);
    EXPECT_TRUE(form->dbedDocketFee->hasFocus());
    QTest::keyClicks(form->dbedDocketFee, QStringLiteral("30"));
    key(Qt::Key_Tab);
    form->dbcbFeeType->setFocus(Qt::TabFocusReason);
    // Choosing the certification fee again empties the docket fee of 30 just posted.
    key(Qt::Key_Up);
    EXPECT_TRUE(writColumn(writ, "docketfee").isNull());
    EXPECT_TRUE(form->close());
}

TEST_P(ExecutionFormTest, TheJudgementAlertShowsAfterTheConfiguredDaysUntilTheWritIsSatisfied)
{
    // The alert is on and shows once 90 days have passed since the judgement date.
    setTemplates(QStringLiteral("showjudgedatealert = 1, judgedatenumdays = 90"));
    const QString due = QStringLiteral("ABC15TMR000160EXEC");
    const QString early = QStringLiteral("ABC15TMR000161EXEC");
    addWrit(due);
    addWrit(early);
    // One writ judged exactly 90 days before Now and one 89 days before, so the limit of 90 is
    // shown to count as reached.
    setWrit(due, QStringLiteral("judgementdate = ?"),
            {dialect().dateTimeParameter(QDateTime(Now.date().addDays(-90), QTime()))});
    setWrit(early, QStringLiteral("judgementdate = ?"),
            {dialect().dateTimeParameter(QDateTime(Now.date().addDays(-89), QTime()))});

    show(due);
    EXPECT_TRUE(form->lblJudgementAlert->isVisible());
    // The label text holds the configured day count, padded with spaces.
    EXPECT_EQ(form->lblJudgementAlert->text(), QStringLiteral("    90 Days Since Judgement Date    "));
    // Satisfied: leaving the status hides it.
    key(Qt::Key_F1);
    form->dbcbStatusCodes->setFocus(Qt::TabFocusReason);
    const int satisfied = form->dbcbStatusCodes->findText(QStringLiteral("SATISFIED"));
    ASSERT_GE(satisfied, 0);
    // Steps up or down from the current status until SATISFIED is selected, wherever it stands in
    // the list.
    while (form->dbcbStatusCodes->currentIndex() != satisfied)
        key(form->dbcbStatusCodes->currentIndex() < satisfied ? Qt::Key_Down : Qt::Key_Up);
    key(Qt::Key_Tab);
    // A satisfied writ hides the alert even though 90 days have passed.
    EXPECT_FALSE(form->lblJudgementAlert->isVisible());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(writColumn(due, "status").toString(), QStringLiteral("SATISFIED"));

    show(early);
    EXPECT_FALSE(form->lblJudgementAlert->isVisible());
    // A judgement date typed a day earlier shows it when the date is left.
    key(Qt::Key_F1);
    form->dbdtJudgementDate->setFocus(Qt::TabFocusReason);
    // Typed 91 days before Now, past the 90, so leaving the date must show the alert.
    QTest::keyClicks(form->dbdtJudgementDate, Now.date().addDays(-91).toString(QStringLiteral("M/d/yyyy")));
    key(Qt::Key_Tab);
    EXPECT_TRUE(form->lblJudgementAlert->isVisible());
    EXPECT_TRUE(form->close());

    // With the alert off it stays hidden.
    setTemplates(QStringLiteral("showjudgedatealert = 0"));
    show(early);
    EXPECT_FALSE(form->lblJudgementAlert->isVisible());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_P(ExecutionFormTest, TheAttachmentsPageFollowsTheAttachmentLevels)
{
    const QString writ = QStringLiteral("ABC15TMR000170EXEC");
    addWrit(writ);
    viewer.userPerNo = QStringLiteral("1042");
    // The tab index is taken before the cases so visibility and F4's page can be checked against
    // it.
    const int page = form->PageControlMainForm->indexOf(form->tbsAttachments);
    struct Case
    {
        const char *level;
        const char *executions;
        const char *deleting;
        bool visible;
        bool editing;
        TKvAccessLevel deleteLevel;
    };
    // Fields: attachment level, execution level, delete level, then whether the page shows,
    // whether editing is on and the frame's delete level. In these cases editing is on only when
    // both levels are "FA", the page hides only with attachment level "XX", and the delete level
    // maps "FA", "LA" and "XX" to full, limited and none.
    const Case cases[] = {{"FA", "FA", "FA", true, true, kalFull},
                          {"FA", "LA", "LA", true, false, kalLimited},
                          {"LA", "FA", "XX", true, false, kalNone},
                          {"XX", "FA", "FA", false, false, kalFull}};
    for (const Case &c : cases) {
        const std::string name = std::string(c.level) + " with " + c.executions;
        viewer.attachmentsLevel = QLatin1String(c.level);
        viewer.attachmentsDeleteLevel = QLatin1String(c.deleting);
        viewer.rights = executionRights(QLatin1String(c.executions));
        show(writ);
        EXPECT_EQ(form->PageControlMainForm->isTabVisible(page), c.visible) << name;
        EXPECT_EQ(form->miAttachments->isVisible(), c.visible) << name;
        EXPECT_EQ(form->fraAttachments->EditingEnabled(), c.editing) << name;
        EXPECT_EQ(form->fraAttachments->AccessDelete(), c.deleteLevel) << name;
        // The frame links attachments to this writ and the viewer's per number, whatever the
        // levels.
        EXPECT_EQ(form->fraAttachments->AttachedToFKey(), writ) << name;
        EXPECT_EQ(form->fraAttachments->UserFKey(), QStringLiteral("1042")) << name;
        key(Qt::Key_F4);
        // F4 reaches the page only when it is visible.
        EXPECT_EQ(form->PageControlMainForm->currentIndex() == page, c.visible) << name;
        EXPECT_TRUE(form->close()) << name;
    }
    // The frame's table and key fields are the same for every level.
    EXPECT_EQ(form->fraAttachments->TableName(), QStringLiteral("TamorAttachments"));
    EXPECT_EQ(form->fraAttachments->AttachedToFKeyFields(), QStringLiteral("ReceiptNo"));
}

TEST_P(ExecutionFormTest, PrintingPostsAndPutsTheWritsReportRowIntoTheScratchQuery)
{
    const QString writ = QStringLiteral("ABC15TMR000180EXEC");
    addWrit(writ);
    run(*tamor, QStringLiteral("INSERT INTO attorneys (uniquekey, attorneyid, lname, fmname, city) VALUES "
                               "('ATTORNEY180', '77-15', 'LAW', 'ANN', 'HARLOW')"));
    // The writ's attorney and comments give the printed row fields to check beyond the writ's own.
    setWrit(writ,
            QStringLiteral("attorneyid = '77-15', certificationfee = 12, comments = 'SEIZED', printcomments = 1"));
    // The clerk's name comes from the employee table by the writ's clerk per number 1001 set in
    // addWrit.
    run(*empmast, QStringLiteral("INSERT INTO empmast (uniquekey, perno, name, hide, isapparatus) VALUES "
                                 "('EMP1001CLERK', '1001', 'CLERK, KAY', 0, 0)"));
    QStringList printed;
    // The stub records the report, the device and fields of the module's report row as they stand
    // when printing happens.
    form->setReportPrinter([&printed](const QString &report, const QString &device) {
        const Dataset &row = *dtmTamor->qryTamor;
        printed << report + QLatin1Char(' ') + device + QLatin1Char(' ')
                       + row.fieldByName(QStringLiteral("AttLName")).asString() + QLatin1Char(' ')
                       + row.fieldByName(QStringLiteral("ClerkName")).asString() + QLatin1Char(' ')
                       + row.fieldByName(QStringLiteral("AgencyNo")).asString();
    });
    show(writ);
    EXPECT_TRUE(form->miPrintReceipt->isEnabled());
    key(Qt::Key_F1);
    form->dbedAgencyNo->setFocus(Qt::TabFocusReason);
    // B-2 is typed but not posted; its presence in the printed row shows printing posts first.
    QTest::keyClicks(form->dbedAgencyNo, QStringLiteral("B-2"));
    form->miPreviewReceipt->trigger();
    form->miPrintReturnOfServiceRecorded->trigger();
    EXPECT_EQ(printed,
              QStringList({"rptExecReceipt Screen LAW CLERK, KAY B-2", "rptExecRtnSvc Printer LAW CLERK, KAY B-2"}));
    EXPECT_EQ(dtmTamor->qryTamor->fieldByName(QStringLiteral("Comments")).asString(), QStringLiteral("SEIZED"));
    // The report row holds this writ alone.
    EXPECT_EQ(dtmTamor->qryTamor->recordCount(), 1);
    EXPECT_TRUE(form->close());
}

TAMORIX_BOTH_ENGINES(ExecutionFormTest);
