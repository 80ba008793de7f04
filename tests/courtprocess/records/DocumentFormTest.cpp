/*
 * Widget tests for the document form, each run once per database engine through the parameterised
 * suite declared at the end. Each test seeds receipts, subjects, fees or attachments through `run`
 * on the `tamor` connection and sets the fixture's `viewer` before calling `show`, because every
 * showing picks up the viewer's rights and levels afresh. It then drives the form with real
 * keystrokes and clicks and checks widget states, the dataset's edit state, the columns stored in
 * the database, and the messages collected in `boxes` and `errors()`. A second module from
 * `otherUser` stands in as a concurrent user for the lock tests, and each test closes the form
 * before showing another paper on the same form object.
 */
#include "attachments/frame/faAttachments.h"
#include "courtprocess/main/TamorFormsReportContext.h"
#include "courtprocess/records/DocumentFormFixture.h"
#include "courtprocess/records/fmReceiptInfo.h"
#include "framework/data/KvMSAccess.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/MemoDialog.h"
#include "support/Components.h"
#include "support/GridTexts.h"
#include "support/KeyInput.h"
#include "support/MnemonicKeys.h"
#include "support/ModalDialogSteps.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QTest>

namespace {

// Builds a rights record in which every document category shares one access code, with the
// assignment and administration codes defaulting to "XX". A test that needs one category to differ
// changes that single field afterwards, as the assignment test does with `xsCrimAccess`.
TamorMainRights rightsOf(const QString &documents, const QString &assign = QStringLiteral("XX"),
                         const QString &admin = QStringLiteral("XX"))
{
    TamorMainRights rights;
    // Iterating over pointers to the six category members writes the same code into each one, so
    // adding a category means adding its member to this list.
    for (QString *code : {&rights.xsEnfAccess, &rights.xsNonAccess, &rights.xsCrimAccess, &rights.xsDviAccess,
                          &rights.xsChildAccess, &rights.xsExecAccess})
        *code = documents;
    rights.xsAssignAccess = assign;
    rights.xsAdmAccess = admin;
    return rights;
}

} // namespace

// The document form over the module data module and a suite holding the documents each test
// adds; the viewer is a clerk with full access unless a test says otherwise.
class DocumentFormTest : public DocumentFormFixture
{
protected:
    void SetUp() override
    {
        // The base fixture may skip the test or fail fatally; returning early leaves `viewer`
        // untouched instead of configuring a form that will not be used.
        DocumentFormFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Default viewer: "FA" for every category, and "XX" for assignment and administration,
        // which keeps the Alphabetize menu hidden until a test grants the administration code.
        viewer.rights = rightsOf(QStringLiteral("FA"));
        viewer.geographyCaptions = {"Zone", "District", "Grid", "Beat"};
        viewer.attachmentsLevel = QStringLiteral("FA");
        viewer.attachmentsDeleteLevel = QStringLiteral("LA");
    }

    // The unique key is derived from the receipt number ("R-" + number), so each paper number is
    // added once per test. The agency number is always "A-1", which later tests use to check that
    // nothing was written. The worksheet option is set to the category itself, which the footer
    // test relies on when it expects "Other" for a fresh paper.
    void addDocument(const QString &receiptNo, const QString &category, const QString &status = "NOT SERVED")
    {
        run(*tamor,
            QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, category, status, agencyno, wkshtoption)"
                           " VALUES (?, ?, ?, ?, 'A-1', ?)"),
            {QStringLiteral("R-") + receiptNo, receiptNo, category, status, category});
    }
    // Keys come from the per-test counter: the first call gives SUBJECT1, the next SUBJECT2. An
    // empty service type is stored as NULL through an invalid QVariant. `minute` is zero-padded
    // into the entry time, so 1 gives "2015-03-05 10:01:00". It must stay within 0–59 to produce a
    // valid time. Tests pass rising minutes so the entry order is explicit, and the alphabetize
    // test expects the unsorted grid in that order.
    void addSubject(const QString &receiptNo, const QString &name, const QString &serviceType, int minute,
                    const QString &role = QStringLiteral("R"))
    {
        run(*tamor,
            QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, role, name, svctype, entered)"
                           " VALUES (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("SUBJECT%1").arg(++subjects), receiptNo, role, name,
             serviceType.isEmpty() ? QVariant() : QVariant(serviceType),
             QStringLiteral("2015-03-05 10:%1:00").arg(minute, 2, 10, QLatin1Char('0'))});
    }
    // Fee rows get keys FINE1, FINE2 and so on from their own counter. The amount is a whole
    // number.
    void addFine(const QString &receiptNo, const QString &type, int amount)
    {
        run(*tamor, QStringLiteral("INSERT INTO receiptfee (uniquekey, receiptno, type, amount) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("FINE%1").arg(++fines), receiptNo, type, amount});
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sending to the focused widget makes shortcuts and editing keys arrive where a real
        // keystroke would go. Before anything inside has focus, the form itself receives the key.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // A radio button takes clicks on its indicator and caption, not on the rest of its width.
    static void clickIndicator(QAbstractButton *radio)
    {
        // Six pixels in from the left edge at half the height (for example (6, 10) on a
        // 20-pixel-high button) lands on the indicator, where the click toggles the button.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    // Another user of the module, on connections of its own.
    TdtmTamor &otherUser(const QString &receiptNo)
    {
        // Each call replaces the fixture's `other` module, so the returned reference is only valid
        // until the next call. The new module opens the paper on its own connections, so its locks
        // conflict with the form's.
        other = createModule();
        other->OpenDocument(receiptNo);
        return *other;
    }

    // Both counters start at zero for each test because the test framework builds a fresh fixture
    // object per test. That keeps generated keys unique within a test only.
    int subjects = 0;
    int fines = 0;
};

// Every Alt key of the form reaches one control, on every page of every category in Edit, its
// menus included. The Attachments page's "&Edit" and the frame's "&Edit Comments..." both carry E:
// Alt+E is the form's Edit there too, which on that page presses Edit Comments (below).
TEST_P(DocumentFormTest, NoTwoControlsOfAPageShareAnAltKey)
{
    // Each category gets its own paper, with one subject and one attachment, so the Attachments
    // page and subject pages have content whose controls and mnemonics are checked.
    for (const char *category : {"CLD", "CRI", "DVI", "ENF", "NON"}) {
        const QString paper = QStringLiteral("15-000031") + QLatin1String(category);
        addDocument(paper, QLatin1String(category));
        addSubject(paper, QStringLiteral("DOE, JOHN"), QString(), 1);
        run(*tamor, QStringLiteral("INSERT INTO tamorattachments (uniquekey, receiptno, filename) VALUES (?, ?, ?)"),
            {QStringLiteral("ATT-") + paper, paper, QStringLiteral("order.pdf")});
        show(paper);
        // Menu mnemonics are checked once per category; the page-by-page control check runs both
        // before and after Edit, because Edit enables controls and may change which ones take
        // part.
        EXPECT_EQ(clashingMenuKeys(form.get()), QStringList()) << category;
        EXPECT_EQ(clashingAltKeysOnEveryPage(form.get()), QStringList()) << category << " read-only";
        key(Qt::Key_F1); // Edit on the Attachments page would open the comments
        pressEdit();
        EXPECT_EQ(clashingAltKeysOnEveryPage(form.get()), QStringList()) << category << " in Edit";
        // Declines any question the close might raise, so the close succeeds and the next category
        // can be shown on the same form.
        boxes.answer = false;
        EXPECT_TRUE(form->close()) << category;
    }
}

// Alt+E presses Edit wherever the focus stands; on the Attachments page Edit focuses the frame and
// presses its Edit Comments.
TEST_P(DocumentFormTest, AltEPressesEditOnEveryPage)
{
    const QString paper = QStringLiteral("15-000032NON");
    addDocument(paper, QStringLiteral("NON"));
    addSubject(paper, QStringLiteral("DOE, JOHN"), QString(), 1);
    run(*tamor, QStringLiteral("INSERT INTO tamorattachments (uniquekey, receiptno, filename) VALUES (?, ?, ?)"),
        {QStringLiteral("ATT-1"), paper, QStringLiteral("order.pdf")});
    show(paper);
    // Alt+E is pressed while the form shows read-only on the Description page, so Edit should
    // enable that page and put the focus on the agency number.
    key(Qt::Key_E, Qt::AltModifier);
    // qWaitFor keeps processing events until the condition holds or 5000 ms pass, so a focus
    // change delivered through the event queue is still seen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->dbedAgencyNo->hasFocus(); }, 5000));
    EXPECT_TRUE(form->tbsDescription->isEnabled());

    // Closing and showing again resets the form to read-only before the next variant is tried.
    form->close();
    show(paper);
    key(Qt::Key_F3); // focuses Add Subject; Edit unlocks the Description page too
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->tbsDescription->isEnabled(); }, 5000));
    EXPECT_TRUE(form->btnAddSubject->hasFocus());

    form->close();
    show(paper);
    key(Qt::Key_F7);
    ASSERT_TRUE(form->fraAttachments->tbEditComments->isEnabled());
    // The step runs when a MemoDialog becomes modal. It confirms the dialog is the comments editor
    // opened through the frame, checks that the form is already unlocked at that moment, and
    // dismisses the dialog with Escape.
    ModalDialogSteps<MemoDialog> comments{[&](MemoDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("wwMemoDialogComments"));
        EXPECT_TRUE(form->tbsDescription->isEnabled()); // Edit has unlocked the form
        sendKey(dialog, Qt::Key_Escape);
    }};
    key(Qt::Key_E, Qt::AltModifier);
    // `pending()` drops to zero only once the step has run, which proves the comments dialog
    // actually opened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return comments.pending() == 0; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 5000));
    // After the dialog closes, the focus must still be somewhere inside the attachments frame
    // rather than back on a control of another page.
    EXPECT_TRUE(form->fraAttachments->isAncestorOf(form->focusWidget()));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentFormTest, EachCategoryShowsItsOwnPanels)
{
    // One row per category; each flag states whether that category's panel, tab or menu item is
    // expected to show.
    struct LayoutCase
    {
        const char *category;
        bool supplemental; // F6 tab and menu item, the five special returns
        bool dorCaseNumber;
        bool fines;
        bool footer;
        bool instructions; // with "Children To"
        bool supplementalMemo;
    };
    // For example, the CLD row expects the supplemental tab and menus, the DOR case number and the
    // child-support fines, but no footer, no instruction options and no supplemental memo.
    const LayoutCase cases[] = {
        {"CLD", true, true, true, false, false, false},  {"CRI", false, false, false, false, false, true},
        {"DVI", false, false, false, false, true, true}, {"ENF", false, false, false, true, false, true},
        {"NON", false, true, false, false, false, true},
    };
    // One form shows them in turn, as the program's one form does.
    for (const LayoutCase &c : cases) {
        // A distinct paper per category, since `addDocument` derives the key from the number.
        const QString receiptNo = QStringLiteral("15-00001") + QLatin1String(c.category);
        addDocument(receiptNo, QLatin1String(c.category));
        show(receiptNo);
        const std::string name = c.category;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Document No: ") + receiptNo) << name;
        EXPECT_EQ(form->xsCategory, QLatin1String(c.category)) << name;
        // Tab visibility is read from the page control, because a hidden tab's page widget does
        // not report visibility on its own.
        EXPECT_EQ(form->PageControlSTS->isTabVisible(form->PageControlSTS->indexOf(form->tbsSupplementalInfo)),
                  c.supplemental)
            << name;
        EXPECT_EQ(form->miSTSSupplemental->isVisible(), c.supplemental) << name;
        EXPECT_EQ(form->miPrintPurgeReturn->isVisible(), c.supplemental) << name;
        EXPECT_TRUE(form->miPrintReturn->isVisible()) << name;
        // `isVisibleTo(form)` ignores whether the panel's page is the current one, so panels on
        // pages not yet shown still count. `isHidden` below checks only the widget's own hidden
        // flag.
        EXPECT_EQ(form->pnlDORCaseNo->isVisibleTo(form.get()), c.dorCaseNumber) << name;
        EXPECT_EQ(form->lblDORCaseNo->isVisibleTo(form.get()), c.dorCaseNumber) << name;
        EXPECT_EQ(form->pnlChildSupportFines->isVisibleTo(form.get()), c.fines) << name;
        EXPECT_EQ(form->pnlWorksheetFooter->isVisibleTo(form.get()), c.footer) << name;
        EXPECT_EQ(form->pnlInstructionOptions->isVisibleTo(form.get()), c.instructions) << name;
        EXPECT_EQ(!form->dbedChildrenTo->isHidden(), c.instructions) << name;
        EXPECT_EQ(!form->pnlSuppInfo->isHidden(), c.supplementalMemo) << name;
        EXPECT_TRUE(form->close()) << name;
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

// The program's one form shows one document after another: each showing has the designed size,
// or the one the clerk gave it, whatever room the category shown before needed.
TEST_P(DocumentFormTest, EachShowingKeepsItsSizeWhateverCategoryCameBefore)
{
    const QString dvi = QStringLiteral("15-000021DVI");
    const QString cld = QStringLiteral("15-000022CLD");
    addDocument(dvi, QStringLiteral("DVI"));
    addDocument(cld, QStringLiteral("CLD"));
    // Shows a paper, records the size it opened at, then closes, so each call measures one
    // showing.
    const auto showing = [this](const QString &receiptNo) {
        show(receiptNo);
        const QSize size = form->size();
        EXPECT_TRUE(form->close()) << receiptNo.toStdString();
        return size;
    };

    // The first CLD showing gives the designed size, before any other category has been shown.
    const QSize designed = showing(cld);
    const QSize afterDvi = showing(dvi);
    // `expandedTo` takes the larger of each dimension. For example, a designed 800×600 and a
    // minimum of 820×580 give 820×600 for the DVI showing.
    EXPECT_EQ(afterDvi, designed.expandedTo(form->minimumSize()));
    // Going back to CLD must return exactly to the designed size, so room that DVI needed does not
    // stick.
    EXPECT_EQ(showing(cld), designed);
    EXPECT_EQ(showing(dvi), afterDvi);

    // The clerk makes the form larger: each showing keeps that size from then on.
    show(cld);
    // 90 pixels wider and 70 taller than designed, so both dimensions exceed the designed size.
    const QSize clerks = designed + QSize(90, 70);
    form->resize(clerks);
    EXPECT_TRUE(form->close());
    // The DVI showing keeps the clerk's size but still grows to whatever DVI needed, taking each
    // dimension's maximum.
    EXPECT_EQ(showing(dvi), clerks.expandedTo(afterDvi));
    EXPECT_EQ(showing(cld), clerks);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentFormTest, LookupListsShowTheStoredChoiceEachTimeTheFormShows)
{
    const QString paper = QStringLiteral("15-000001CLD");
    addDocument(paper, QStringLiteral("CLD"));
    // The process type key refers to a seeded row whose text is checked below.
    run(*tamor, QStringLiteral("UPDATE receipts SET processtypefkey = 'SEEDPROCTYPE0000000004' WHERE receiptno = ?"),
        {paper});
    // Three showings of the same paper catch a lookup combo that only fills its text on the first
    // showing.
    for (int showing = 1; showing <= 3; ++showing) {
        show(paper);
        EXPECT_EQ(form->dblcProcessType->currentText(), QStringLiteral("WRIT OF BODILY ATTACHMENT")) << showing;
        EXPECT_EQ(form->dblcStatus->currentText(), QStringLiteral("NOT SERVED")) << showing;
        EXPECT_TRUE(form->close());
    }
}

TEST_P(DocumentFormTest, TheReportsReadTheProcessTypeAndReturnTypeOfTheFormInUse)
{
    const QString paper = QStringLiteral("15-000023CLD");
    addDocument(paper, QStringLiteral("CLD"));
    run(*tamor, QStringLiteral("UPDATE receipts SET processtypefkey = 'SEEDPROCTYPE0000000004' WHERE receiptno = ?"),
        {paper});
    // Built before any form is registered, so the first check sees no document form at all.
    const TamorFormsReportContext context;
    EXPECT_TRUE(context.processTypeText().isEmpty()); // no document form
    // The report context reads through the global `frmReceiptInfo`, which must point at the shown
    // form.
    frmReceiptInfo = form.get();
    show(paper);
    form->xsReportType = QStringLiteral("Purge");
    EXPECT_EQ(context.processTypeText(), QStringLiteral("WRIT OF BODILY ATTACHMENT"));
    EXPECT_EQ(context.documentReportType(), QStringLiteral("Purge"));
    EXPECT_TRUE(form->close());
    // Cleared so later code sees no document form again, instead of the fixture's form.
    frmReceiptInfo = nullptr;
}

TEST_P(DocumentFormTest, TheAttachmentsPageFollowsTheAttachmentLevels)
{
    const QString paper = QStringLiteral("15-000022NON");
    addDocument(paper, QStringLiteral("NON"));
    // Checked below as the frame's user key in every case.
    viewer.userPerNo = QStringLiteral("1042");
    // The index is taken once; only the tab's visibility changes between cases, not its position.
    const int page = form->PageControlMainForm->indexOf(form->tbsAttachments);
    struct Case
    {
        const char *level;
        const char *documents; // the viewer's code for the category
        bool visible;
        bool editing;
    };
    // Only "FA" for both the attachments level and the documents code allows editing. A documents
    // code of "LA" with level "FA", or the reverse, shows the page read-only. Level "XX" hides the
    // page and its menu item.
    const Case cases[] = {
        {"FA", "FA", true, true}, {"FA", "LA", true, false}, {"LA", "FA", true, false}, {"XX", "FA", false, false}};
    for (const Case &c : cases) {
        const std::string name = std::string(c.level) + " for a " + c.documents + " viewer";
        viewer.attachmentsLevel = QLatin1String(c.level);
        viewer.rights = rightsOf(QLatin1String(c.documents));
        show(paper);
        EXPECT_EQ(form->PageControlMainForm->isTabVisible(page), c.visible) << name;
        EXPECT_EQ(form->miAttachments->isVisible(), c.visible) << name;
        EXPECT_EQ(form->miAttachments->isEnabled(), c.visible) << name;
        EXPECT_EQ(form->fraAttachments->EditingEnabled(), c.editing) << name;
        // Every case expects `kalLimited`, in line with the delete level SetUp gives the viewer.
        EXPECT_EQ(form->fraAttachments->AccessDelete(), kalLimited) << name;
        EXPECT_EQ(form->fraAttachments->AttachedToFKey(), paper) << name;
        EXPECT_EQ(form->fraAttachments->UserFKey(), QStringLiteral("1042")) << name;
        // F7 turns to the Attachments page only when that page is visible; otherwise the current
        // page must stay.
        key(Qt::Key_F7);
        EXPECT_EQ(form->PageControlMainForm->currentIndex() == page, c.visible) << name;
        EXPECT_TRUE(form->close()) << name;
    }
    EXPECT_EQ(form->fraAttachments->TableName(), QStringLiteral("TamorAttachments"));
    EXPECT_EQ(form->fraAttachments->AttachedToFKeyFields(), QStringLiteral("ReceiptNo"));
    // The program's capture forms: the camera is offered.
    EXPECT_TRUE(form->fraAttachments->actPicture->isEnabled());
}

TEST_P(DocumentFormTest, TheFooterShowsTheStoredOptionAndOnlyAClickWritesOne)
{
    addDocument(QStringLiteral("15-000002ENF"), QStringLiteral("ENF"));
    // 'MRG' is stored for the first paper only; the second keeps its category as the option.
    run(*tamor, QStringLiteral("UPDATE receipts SET wkshtoption = 'MRG' WHERE receiptno = '15-000002ENF'"));
    addDocument(QStringLiteral("15-000003ENF"), QStringLiteral("ENF"));
    show(QStringLiteral("15-000002ENF"));
    EXPECT_TRUE(form->rbFooterMortgage->isChecked());
    EXPECT_TRUE(form->close());

    // A new paper stores its category: "Other" shows, and showing writes nothing.
    show(QStringLiteral("15-000003ENF"));
    EXPECT_TRUE(form->rbFooterOther->isChecked());
    // Selecting the radio button that matches the stored option must not put the dataset into edit
    // mode.
    EXPECT_FALSE(dtmTamor->tblDocView->isEditing());
    pressEdit();
    // Clicking the already checked button changes nothing, so the dataset must stay out of edit
    // mode.
    clickIndicator(form->rbFooterOther);
    EXPECT_FALSE(dtmTamor->tblDocView->isEditing());
    clickIndicator(form->rbFooterReplevin);
    // A different choice starts editing; the close below posts it, and the database then holds
    // 'REP'.
    EXPECT_TRUE(dtmTamor->tblDocView->isEditing());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(column(QStringLiteral("15-000003ENF"), "wkshtoption").toString(), QStringLiteral("REP"));
}

TEST_P(DocumentFormTest, AnEditorsEditUnlocksEveryPage)
{
    addDocument(QStringLiteral("15-000004CLD"), QStringLiteral("CLD"));
    addSubject(QStringLiteral("15-000004CLD"), QStringLiteral("ABLE, ANN"), QString(), 1);
    show(QStringLiteral("15-000004CLD"));
    // With full category rights the viewer can edit and is not view-only. The Alphabetize menu
    // stays hidden because the administration code is "XX".
    EXPECT_TRUE(form->xbEditAccess);
    EXPECT_FALSE(form->xbViewAccess);
    EXPECT_TRUE(form->bbEdit->isEnabled());
    EXPECT_FALSE(form->miAlphabetize->isVisible());
    EXPECT_EQ(form->btnViewSubject->text(), QStringLiteral("&View/Edit Subject"));
    // Read-only until Edit.
    for (QWidget *locked : QList<QWidget *>{form->tbsDescription, form->pnlPlaintiffs, form->pnlAgent,
                                            form->tbsPersonalInfo, form->tbsServiceInfo, form->tbsSupplementalInfo})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();

    pressEdit();
    // Edit also enables panels that were not checked as locked, such as the clerk-of-court and
    // subject service panels.
    for (QWidget *open :
         QList<QWidget *>{form->tbsDescription, form->pnlPlaintiffs, form->pnlClerkOfCourt, form->pnlAgent,
                          form->tbsPersonalInfo, form->tbsServiceInfo, form->pnlSTS, form->tbsSupplementalInfo})
        EXPECT_TRUE(open->isEnabled()) << open->objectName().toStdString();
    EXPECT_TRUE(form->dbedAgencyNo->hasFocus());
}

TEST_P(DocumentFormTest, TheAssignmentRightAloneReachesThePaperAssignmentFields)
{
    addDocument(QStringLiteral("15-000005CRI"), QStringLiteral("CRI"));
    addSubject(QStringLiteral("15-000005CRI"), QStringLiteral("BAKER, LEE"), QString(), 1);
    addDocument(QStringLiteral("15-000006CRI"), QStringLiteral("CRI"));
    // "LA" for every category, but "FA" for assignment.
    viewer.rights = rightsOf(QStringLiteral("LA"), QStringLiteral("FA"));
    show(QStringLiteral("15-000005CRI"));
    EXPECT_FALSE(form->xbEditAccess);
    EXPECT_FALSE(form->bbEdit->isEnabled());
    EXPECT_EQ(form->btnViewSubject->text(), QStringLiteral("&View Subject"));

    // F5 shows Service Information: Edit is offered there, for the paper has a subject.
    key(Qt::Key_F5);
    ASSERT_EQ(form->PageControlSTS->currentWidget(), form->tbsServiceInfo);
    // Edit becomes available on Service Information only because the paper has a subject; the
    // third part of this test checks the case without one.
    EXPECT_TRUE(form->bbEdit->isEnabled());
    pressEdit();
    EXPECT_TRUE(form->tbsServiceInfo->isEnabled());
    // Only the paper-assignment panel opens: the subject service panel and all other pages stay
    // locked, and the focus starts on the assignment type.
    EXPECT_TRUE(form->pnlPaperAssignment->isEnabled());
    EXPECT_FALSE(form->pnlSTS->isEnabled());
    EXPECT_FALSE(form->tbsPersonalInfo->isEnabled());
    EXPECT_FALSE(form->tbsDescription->isEnabled());
    EXPECT_FALSE(form->pnlPlaintiffs->isEnabled());
    EXPECT_TRUE(form->dbcbAssignType->hasFocus());

    // Leaving Service Information takes Edit away again.
    key(Qt::Key_F4);
    EXPECT_FALSE(form->bbEdit->isEnabled());
    EXPECT_TRUE(form->close());

    // Without subjects there is nothing to assign.
    show(QStringLiteral("15-000006CRI"));
    key(Qt::Key_F5);
    EXPECT_FALSE(form->bbEdit->isEnabled());
    EXPECT_TRUE(form->close());

    // The same user with full access to another paper gets the service panel back.
    viewer.rights.xsCrimAccess = QStringLiteral("FA");
    show(QStringLiteral("15-000005CRI"));
    pressEdit();
    EXPECT_TRUE(form->pnlSTS->isEnabled());
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentFormTest, LimitedUsersAndUnknownCategoriesStayReadOnly)
{
    addDocument(QStringLiteral("15-000007NON"), QStringLiteral("NON"));
    addSubject(QStringLiteral("15-000007NON"), QStringLiteral("CARTER, ANN"), QString(), 1);
    addDocument(QStringLiteral("15-000008ZZZ"), QStringLiteral("ZZZ"));
    addSubject(QStringLiteral("15-000008ZZZ"), QStringLiteral("DALE, KIM"), QString(), 1);

    // With "LA" documents and "FA" administration, Alphabetize shows, but neither Edit nor the
    // service page opens.
    viewer.rights = rightsOf(QStringLiteral("LA"), QStringLiteral("XX"), QStringLiteral("FA"));
    show(QStringLiteral("15-000007NON"));
    EXPECT_FALSE(form->bbEdit->isEnabled());
    EXPECT_TRUE(form->miAlphabetize->isVisible());
    key(Qt::Key_F5);
    EXPECT_FALSE(form->bbEdit->isEnabled());
    EXPECT_FALSE(form->tbsServiceInfo->isEnabled());
    key(Qt::Key_F1);
    EXPECT_FALSE(form->tbsDescription->isEnabled());
    EXPECT_TRUE(form->close());

    viewer.rights = rightsOf(QStringLiteral("FA"), QStringLiteral("FA"), QStringLiteral("FA"));
    // An unknown category stays read-only even with full rights, and `xbEditAccess` is false.
    show(QStringLiteral("15-000008ZZZ"));
    EXPECT_FALSE(form->xbEditAccess);
    EXPECT_FALSE(form->bbEdit->isEnabled());
    key(Qt::Key_F5);
    EXPECT_FALSE(form->bbEdit->isEnabled());
    key(Qt::Key_F1);
    EXPECT_FALSE(form->tbsDescription->isEnabled());
    EXPECT_TRUE(form->close());
}

TEST_P(DocumentFormTest, ClosingOffersToMarkAPaperServedWhenEverySubjectHasAServiceType)
{
    const QString paper = QStringLiteral("15-000010ENF");
    addDocument(paper, QStringLiteral("ENF"));
    addSubject(paper, QStringLiteral("ABLE, ANN"), QStringLiteral("IN"), 1);
    addSubject(paper, QStringLiteral("BAKER, LEE"), QStringLiteral("PS"), 2);
    // A subject of another role counts as well.
    addSubject(paper, QStringLiteral("COURT CLERK"), QStringLiteral("OT"), 3, QStringLiteral("C"));

    show(paper);
    // Declining the question leaves the status as it was, and the form still closes.
    boxes.answer = false;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(boxes.shown, QStringList({"question: Mark paper SERVED?"}));
    EXPECT_EQ(column(paper, "status").toString(), QStringLiteral("NOT SERVED"));

    boxes.clear();
    // An earlier status date is set, so the check below can show that marking the paper served
    // does not touch it.
    run(*tamor, QStringLiteral("UPDATE receipts SET statusdate = '2015-03-01 00:00:00' WHERE receiptno = ?"), {paper});
    show(paper);
    boxes.answer = true;
    // Escape closes the form like `close()` and triggers the same question; this time the answer
    // is yes.
    key(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(boxes.shown, QStringList({"question: Mark paper SERVED?"}));
    EXPECT_EQ(column(paper, "status").toString(), QStringLiteral("SERVED"));
    // The status date stays as it was.
    EXPECT_EQ(column(paper, "statusdate").toDateTime().date(), QDate(2015, 3, 1));

    // Served now: no question, and the form closes.
    boxes.clear();
    show(paper);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_P(DocumentFormTest, ClosingWithoutSubjectsOrAServiceTypeFollowsTheServedRules)
{
    addDocument(QStringLiteral("15-000011CRI"), QStringLiteral("CRI"));
    // Stored as SERVED but with no subjects, which the close rule refuses.
    addDocument(QStringLiteral("15-000012CRI"), QStringLiteral("CRI"), QStringLiteral("SERVED"));
    addDocument(QStringLiteral("15-000013CRI"), QStringLiteral("CRI"));
    addSubject(QStringLiteral("15-000013CRI"), QStringLiteral("ABLE, ANN"), QStringLiteral("IN"), 1);
    addSubject(QStringLiteral("15-000013CRI"), QStringLiteral("BAKER, LEE"), QString(), 2);

    // No subjects: closes without the question.
    show(QStringLiteral("15-000011CRI"));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.shown.isEmpty());

    // Served without any subject: refused, by the window's close button, "&Close" and its menu item alike.
    show(QStringLiteral("15-000012CRI"));
    // Each of the three ways to close adds one warning, which gives three identical lines below.
    EXPECT_FALSE(form->close());
    QTest::mouseClick(form->bbClose, Qt::LeftButton);
    form->actClose->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(boxes.shown, QStringList(3, QStringLiteral("warning: Not all subjects have a service type!")));
    // A viewer who may not edit the paper is never held.
    viewer.rights = rightsOf(QStringLiteral("LA"));
    // Hidden directly, because a normal close is refused while this paper stays open to an editor.
    form->hide();
    boxes.clear();
    show(QStringLiteral("15-000012CRI"));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.shown.isEmpty());

    // Unserved with a subject lacking a service type: closes without the question.
    viewer.rights = rightsOf(QStringLiteral("FA"));
    // One subject lacks a service type, so no question is asked and the paper stays unserved.
    show(QStringLiteral("15-000013CRI"));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_P(DocumentFormTest, StatusServedChosenThenEscStaysOpenOnTheStatusWhileASubjectLacksAServiceType)
{
    const QString paper = QStringLiteral("15-000014CLD");
    addDocument(paper, QStringLiteral("CLD"));
    addSubject(paper, QStringLiteral("ABLE, ANN"), QStringLiteral("IN"), 1);
    addSubject(paper, QStringLiteral("BAKER, LEE"), QString(), 2);
    // Fees are inserted PURGE first, while the grid lists ARREARS first, which is the order
    // checked before and after the refused close.
    addFine(paper, QStringLiteral("PURGE"), 25);
    addFine(paper, QStringLiteral("ARREARS"), 10);
    show(paper);
    pressEdit();
    EXPECT_EQ(columnTexts(form->dbgrReceiptFees, QStringLiteral("Fee Name")), QStringList({"ARREARS", "PURGE"}));

    // The statuses are listed by name: EXPIRED, NON-EXECUTED, NOT SERVED, SERVED.
    form->dblcStatus->setFocus(Qt::TabFocusReason);
    // From NOT SERVED, Down selects the next status in name order, which is SERVED.
    key(Qt::Key_Down);
    EXPECT_EQ(form->dblcStatus->currentText(), QStringLiteral("SERVED"));
    boxes.clear();
    // Escape tries to close the form. The status is posted first, and then the service-type rule
    // keeps the form open.
    key(Qt::Key_Escape);

    // The status was posted before the rule ran.
    EXPECT_EQ(column(paper, "status").toString(), QStringLiteral("SERVED"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(boxes.shown, QStringList({"warning: Not all subjects have a service type!"}));
    EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsDescription);
    EXPECT_TRUE(form->tbsDescription->isEnabled());
    EXPECT_TRUE(form->dblcStatus->hasFocus());
    // The fines stay listed.
    EXPECT_EQ(columnTexts(form->dbgrReceiptFees, QStringLiteral("Fee Name")), QStringList({"ARREARS", "PURGE"}));

    // Back to NOT SERVED, the form closes.
    key(Qt::Key_Up);
    boxes.clear();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(column(paper, "status").toString(), QStringLiteral("NOT SERVED"));
}

TEST_P(DocumentFormTest, LeavingServiceInformationAsksTheQuestionToo)
{
    const QString paper = QStringLiteral("15-000015DVI");
    addDocument(paper, QStringLiteral("DVI"));
    addSubject(paper, QStringLiteral("ABLE, ANN"), QStringLiteral("IN"), 1);
    show(paper);
    // Entering Service Information asks nothing; only leaving it runs the served check.
    key(Qt::Key_F5);
    EXPECT_TRUE(boxes.shown.isEmpty());
    boxes.answer = false;
    // F4 leaves Service Information for another sub-page, so the question appears. The answer is
    // no, so the status is unchanged.
    key(Qt::Key_F4);
    EXPECT_EQ(boxes.shown, QStringList({"question: Mark paper SERVED?"}));
    EXPECT_EQ(column(paper, "status").toString(), QStringLiteral("NOT SERVED"));

    key(Qt::Key_F5);
    boxes.answer = true;
    key(Qt::Key_F1); // leaving the subjects page leaves Service Information as well
    EXPECT_EQ(column(paper, "status").toString(), QStringLiteral("SERVED"));
    boxes.clear();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_P(DocumentFormTest, AnEditorsPageChangeHoldsTheDocumentsLockUntilTheClose)
{
    const QString paper = QStringLiteral("15-000016ENF");
    addDocument(paper, QStringLiteral("ENF"));
    TdtmTamor &colleague = otherUser(paper);
    show(paper);
    EXPECT_FALSE(dtmTamor->tblDocView->isEditing());
    // While the form only shows the paper, the colleague can take the record lock and release it
    // again with cancel.
    colleague.tblDocView->edit(); // nobody holds it while the form only shows
    colleague.tblDocView->cancel();

    // Turning a page puts the form's dataset into edit mode, which takes the record lock.
    key(Qt::Key_F2);
    EXPECT_TRUE(dtmTamor->tblDocView->isEditing());
    try {
        colleague.tblDocView->edit();
        ADD_FAILURE() << "the colleague's edit was granted";
    } catch (const EKvDBLockError &error) {
        // The lock error message has eight lines separated by CRLF; the message itself is printed
        // if the count differs.
        EXPECT_EQ(error.message().split(QStringLiteral("\r\n")).size(), 8) << error.message().toStdString();
    }
    // Another page keeps it.
    key(Qt::Key_F3);
    EXPECT_THROW(colleague.tblDocView->edit(), EKvDBLockError);

    EXPECT_TRUE(form->close());
    // Closing the form releases the lock, so the colleague's edit now succeeds; cancel leaves the
    // record free.
    colleague.tblDocView->edit();
    EXPECT_TRUE(colleague.tblDocView->isEditing());
    colleague.tblDocView->cancel();
}

TEST_P(DocumentFormTest, AViewersPageChangeLocksTooAndALockHeldElsewhereLeavesTheFormUsable)
{
    const QString paper = QStringLiteral("15-000017NON");
    addDocument(paper, QStringLiteral("NON"));
    viewer.rights = rightsOf(QStringLiteral("LA"));
    TdtmTamor &editor = otherUser(paper);

    show(paper);
    // A viewer limited to "LA" also takes the lock on a page change, yet the close below writes
    // nothing: the agency number is still "A-1".
    key(Qt::Key_F2);
    EXPECT_THROW(editor.tblDocView->edit(), EKvDBLockError);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(column(paper, "agencyno").toString(), QStringLiteral("A-1"));

    // An editor holds it: the viewer is told who, and goes on reading.
    editor.tblDocView->edit();
    show(paper);
    key(Qt::Key_F2);
    // The refused lock is reported once, with the same eight-line message. The page still turns
    // and the dataset stays in browse mode, so the viewer can keep reading.
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors().first().split(QStringLiteral("\r\n")).size(), 8) << errors().first().toStdString();
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("The requested lock could not be granted.")));
    EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsCaseStyle);
    EXPECT_EQ(dtmTamor->tblDocView->state(), Dataset::State::Browse);
    key(Qt::Key_F1);
    EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsDescription);
    EXPECT_EQ(form->dbedAgencyNo->text(), QStringLiteral("A-1"));
    EXPECT_TRUE(form->close());
    editor.tblDocView->cancel();
}

TEST_P(DocumentFormTest, ADocumentDeletedMeanwhileIsNeitherWrittenAgainNorHeldOpen)
{
    const QString paper = QStringLiteral("15-000021ENF");
    addDocument(paper, QStringLiteral("ENF"));
    addSubject(paper, QStringLiteral("ABLE, ANN"), QStringLiteral("IN"), 1);
    show(paper);
    // Both rows are deleted behind the open form, subjects first.
    run(*tamor, QStringLiteral("DELETE FROM subjects WHERE receiptno = ?"), {paper});
    run(*tamor, QStringLiteral("DELETE FROM receipts WHERE receiptno = ?"), {paper});
    // The page change that would normally start editing must not do so on a record that is gone,
    // and the close must not insert it again: the receipts count stays at zero.
    key(Qt::Key_F2);
    key(Qt::Key_F1);
    EXPECT_FALSE(dtmTamor->tblDocView->isEditing());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT COUNT(*) FROM receipts")).toInt(), 0);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentFormTest, TypedValuesAreStoredAndABadDateKeepsTheFormOpen)
{
    const QString paper = QStringLiteral("15-000018ENF");
    addDocument(paper, QStringLiteral("ENF"));
    show(paper);
    pressEdit();
    ASSERT_TRUE(form->dbedAgencyNo->hasFocus());
    // Typed over the selection, in capitals, cut to the column's 20 characters.
    QTest::keyClicks(form->dbedAgencyNo, QStringLiteral("hcso-2015-a-long-agency-number"));
    EXPECT_EQ(form->dbedAgencyNo->text(), QStringLiteral("HCSO-2015-A-LONG-AGE"));
    form->dbdtStatusDate->setFocus(Qt::TabFocusReason);
    // Month 13, day 45: the edit keeps the text but flags it as invalid.
    QTest::keyClicks(form->dbdtStatusDate, QStringLiteral("13/45/2015"));
    key(Qt::Key_Tab);
    EXPECT_TRUE(form->dbdtStatusDate->hasInvalidText());
    EXPECT_TRUE(form->dbdtStatusDate->hasFocus());

    // The post refuses the date too: nothing is written and the form stays open.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    const QString refused = QStringLiteral("Status Date: '13/45/2015' is not a valid date.");
    // The same message appears twice: once when Tab tried to leave the field and once when the
    // close posted the record. The agency number typed earlier is not stored either.
    EXPECT_EQ(errors(), QStringList({refused, refused}));
    EXPECT_EQ(column(paper, "agencyno").toString(), QStringLiteral("A-1"));

    // Ctrl+A selects the bad text, so the new date replaces it rather than being appended.
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->dbdtStatusDate, QStringLiteral("3/9/2015"));
    key(Qt::Key_Tab);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(column(paper, "agencyno").toString(), QStringLiteral("HCSO-2015-A-LONG-AGE"));
    // "3/9/2015" is read month first, giving 9 March 2015.
    EXPECT_EQ(column(paper, "statusdate").toDateTime().date(), QDate(2015, 3, 9));
}

// Hostile text in every width-limited text field of the description page, through the field
// setter and pasted as a clerk would: what the column cannot hold is refused before the engine
// sees it, in plain words; control characters are removed, lone surrogates repaired, direction
// marks kept; the form still closes.
TEST_P(DocumentFormTest, HostileTextInWidthLimitedFieldsIsRefusedOrStoredSafely)
{
    const QString paper = QStringLiteral("15-000020ENF");
    addDocument(paper, QStringLiteral("ENF"));
    show(paper);
    pressEdit();
    // Collects the description page's editable DbEdits bound to text fields with a positive width,
    // since only these have a column limit to test.
    QList<DbEdit *> edits;
    for (DbEdit *edit : form->tbsDescription->findChildren<DbEdit *>()) {
        const FieldBinding *binding = edit->binding();
        if (binding && binding->kind() == FieldBinding::Kind::Text && binding->size() > 0 && !edit->isReadOnly())
            edits << edit;
    }
    // At least three are required, so the loops below test more than one width.
    ASSERT_GE(edits.size(), 3);
    // AB, NUL, CD, ESC: both control characters are removed, leaving "ABCD".
    const QString nul = QStringLiteral("AB") + QChar(0) + QStringLiteral("CD") + QChar(0x1b);
    // A lone high surrogate between A and B is replaced by U+FFFD, which is the `repaired` string.
    const QString surrogate = QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B");
    // Right-to-left and left-to-right marks around AB are stored unchanged.
    const QString marks = QChar(0x200F) + QStringLiteral("AB") + QChar(0x200E);
    const QString repaired = QStringLiteral("A") + QChar(QChar::ReplacementCharacter) + QStringLiteral("B");
    Dataset &document = *dtmTamor->tblDocView;
    for (DbEdit *edit : std::as_const(edits)) {
        Field &field = document.fieldByName(edit->binding()->fieldName());
        SCOPED_TRACE(field.name().toStdString());
        const int width = field.size();
        // The exact refusal message, built from the field's display label and width, for example
        // "<label> is limited to 20 characters." for a 20-character column.
        const QString limited = QStringLiteral("%1 is limited to %2 characters.").arg(field.displayLabel()).arg(width);
        // Through the setter: too long is refused with a plain message, the rest is stored safely.
        const struct
        {
            QString value;
            QString stored; // empty: refused
        } cases[] = {
            {QString(width + 1, u'X'), QString()},
            {QString(10000, u'X'), QString()},
            {QString(width, u'X'), QString(width, u'X')},
            {nul, QStringLiteral("ABCD")},
            {surrogate, repaired},
            {marks, marks},
        };
        for (const auto &c : cases) {
            // Each case starts editing again. A refused case cancels, so the field's rejected
            // value never reaches a post.
            document.edit();
            if (c.stored.isEmpty()) {
                try {
                    field.setValue(c.value);
                    ADD_FAILURE() << "accepted " << c.value.size() << " characters";
                } catch (const EDBEditError &error) {
                    EXPECT_EQ(error.message(), limited);
                }
                document.cancel();
                continue;
            }
            // Accepted values are posted at once and read back from the database, so the check
            // covers what the engine really stored.
            field.setValue(c.value);
            document.post();
            EXPECT_EQ(column(paper, field.name().toLatin1().constData()).toString(), c.stored);
        }
    }

    // Pasted: cut to the width by the edit, cleaned by the field.
    const struct
    {
        QString pasted;
        QString stored; // empty: the field's width of the pasted text
    } pastes[] = {
        {QString(10000, u'X'), QString()}, {nul, QStringLiteral("ABCD")}, {surrogate, repaired}, {marks, marks}};
    for (const auto &p : pastes) {
        for (DbEdit *edit : std::as_const(edits)) {
            // The clipboard is set again before each edit. Ctrl+A then Ctrl+V replaces the whole
            // field with the pasted text.
            QApplication::clipboard()->setText(p.pasted);
            edit->setFocus(Qt::TabFocusReason);
            sendKey(edit, Qt::Key_A, QString(), Qt::ControlModifier);
            sendKey(edit, Qt::Key_V, QString(), Qt::ControlModifier);
        }
        key(Qt::Key_F2); // a page change posts the document
        key(Qt::Key_F1);
        for (DbEdit *edit : std::as_const(edits)) {
            SCOPED_TRACE(edit->objectName().toStdString());
            // An empty `stored` means the pasted text cut to the field's width, for example 20 X's
            // for a 20-character column.
            const QString expected = p.stored.isEmpty() ? p.pasted.left(edit->binding()->size()) : p.stored;
            EXPECT_EQ(column(paper, edit->binding()->fieldName().toLatin1().constData()).toString(), expected);
        }
    }
    EXPECT_TRUE(form->close());
    EXPECT_EQ(errors(), QStringList());
}

// Text pasted with Ctrl+V into every width-limited field of the description page, the line edits
// and the free-text combos alike: control characters (C0, DEL, C1, NUL) are gone and tab and line
// breaks are blanks between words as soon as the text is in; the field takes no more characters
// than its column, counted as the column counts them (an emoji is one), while the clerk is in it;
// what shows is what is stored, on both engines.
TEST_P(DocumentFormTest, PastedTextIsHeldToItsColumnWhileTyping)
{
    const QString paper = QStringLiteral("15-000024ENF");
    addDocument(paper, QStringLiteral("ENF"));
    show(paper);
    pressEdit();
    QList<QWidget *> fields;
    // Collects the visible text controls of the description page: DbEdits that are editable and
    // not money text, and lookup combos that accept free text.
    for (QWidget *control : form->tbsDescription->findChildren<QWidget *>()) {
        const auto *data = dynamic_cast<const DataControl *>(control);
        const FieldBinding *binding = data ? data->binding() : nullptr;
        if (!binding || binding->kind() != FieldBinding::Kind::Text || binding->size() <= 0 || !control->isVisible())
            continue;
        const auto *edit = qobject_cast<DbEdit *>(control);
        const auto *combo = qobject_cast<DbLookupCombo *>(control);
        if ((edit && !edit->isReadOnly() && !edit->moneyText()) || (combo && !combo->listOnly()))
            fields << control;
    }
    // The agency number edit and the court-name combo must both be found, so both kinds of control
    // are covered.
    ASSERT_TRUE(fields.contains(form->dbedAgencyNo));
    ASSERT_TRUE(fields.contains(form->dblcCourtName));
    ASSERT_GE(fields.size(), 4);

    // U+1F693 takes two UTF-16 units, so a field counting units would keep only half as many as
    // the column allows.
    const QString car = QStringLiteral("\U0001F693"); // one character, two UTF-16 units
    const struct
    {
        const char *name;
        QString pasted;
        QString stored; // cut to the field's width
    } cases[] = {
        {"C0",
         QStringLiteral("AB") + QChar(0x01) + QStringLiteral("C") + QChar(0x1b) + QChar(0x1f) + QStringLiteral("D"),
         QStringLiteral("ABCD")},
        {"DEL", QStringLiteral("ABC") + QChar(0x7f) + QStringLiteral("D"), QStringLiteral("ABCD")},
        {"C1",
         QStringLiteral("AB") + QChar(0x80) + QStringLiteral("C") + QChar(0x85) + QChar(0x9f) + QStringLiteral("D"),
         QStringLiteral("ABCD")},
        {"NUL", QStringLiteral("AB") + QChar(0) + QStringLiteral("CD"), QStringLiteral("ABCD")},
        {"tab, CR and LF", QStringLiteral("\tAB\tCD\r\nEF\r\n"), QStringLiteral("AB CD EF")},
        {"letters past the width", QString(100, u'X') + QStringLiteral(" ROOM 12"), QString(100, u'X')},
        {"emoji past the width", car.repeated(100), car.repeated(100)},
        {"accents and marks", QStringLiteral("CAF\u00C9 ") + QChar(0x200F) + QStringLiteral("\u00D1"),
         QStringLiteral("CAF\u00C9 ") + QChar(0x200F) + QStringLiteral("\u00D1")},
    };
    // Cuts `text` to `width` characters, counting a surrogate pair as one. For example, 100 emoji
    // (200 units) in a 50-wide field give 50 emoji, which is 100 units.
    const auto fitted = [](const QString &text, int width) {
        QString result;
        for (int i = 0, characters = 0; i < text.size() && characters < width; ++characters) {
            const int units = text.at(i).isHighSurrogate() ? 2 : 1;
            result += text.mid(i, units);
            i += units;
        }
        return result;
    };
    // Combos report their edit text through `currentText`; the other collected controls are line
    // edits.
    const auto shown = [](QWidget *control) {
        if (auto *combo = qobject_cast<QComboBox *>(control))
            return combo->currentText();
        return qobject_cast<QLineEdit *>(control)->text();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (QWidget *control : std::as_const(fields)) {
            const int width = dynamic_cast<const DataControl *>(control)->binding()->size();
            QApplication::clipboard()->setText(c.pasted);
            control->setFocus(Qt::TabFocusReason);
            // Sent as real keys to the focused control, so the paste passes through the same key
            // handling a clerk's Ctrl+V would.
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_V, Qt::ControlModifier);
            // Checked right after the paste, before any post, to show that the control already
            // holds the cleaned and cut text.
            EXPECT_EQ(shown(control), fitted(c.stored, width)) << "typing: " << control->objectName().toStdString();
        }
        // Turning to another page and back posts the record, so every field's stored column can
        // then be read.
        key(Qt::Key_F2); // a page change posts the document
        key(Qt::Key_F1);
        for (QWidget *control : std::as_const(fields)) {
            const FieldBinding *binding = dynamic_cast<const DataControl *>(control)->binding();
            EXPECT_EQ(column(paper, binding->fieldName().toLatin1().constData()).toString(),
                      fitted(c.stored, binding->size()))
                << "stored: " << control->objectName().toStdString();
        }
    }
    EXPECT_TRUE(form->close());
    EXPECT_EQ(errors(), QStringList());
}

TEST_P(DocumentFormTest, ASubPageChangePostsTheSubjectAndTabStepsThroughTheCaseStylePages)
{
    const QString paper = QStringLiteral("15-000019ENF");
    addDocument(paper, QStringLiteral("ENF"));
    addSubject(paper, QStringLiteral("ABLE, ANN"), QString(), 1);
    addSubject(paper, QStringLiteral("BAKER, LEE"), QString(), 2);
    show(paper);
    pressEdit();
    // BAKER, LEE (entered second) becomes the current subject, so the street typed below belongs
    // to that subject.
    dtmTamor->tblSTS->last();
    key(Qt::Key_F4);
    ASSERT_TRUE(form->dbedStreetNu->hasFocus());
    form->dbedStreet->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->dbedStreet, QStringLiteral("MAIN ST"));
    // Changing the sub-page posts the subject: the dataset leaves edit mode and the street is
    // already in the database.
    key(Qt::Key_F5);
    EXPECT_FALSE(dtmTamor->tblSTS->isEditing());
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT street FROM subjects WHERE name = 'BAKER, LEE'")).toString(),
              QStringLiteral("MAIN ST"));
    // After the post, the current subject is still BAKER, LEE and has not jumped to the first row.
    EXPECT_EQ(dtmTamor->tblSTS->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("BAKER, LEE"));

    key(Qt::Key_F2);
    form->dbmPlaintiff->setFocus(Qt::OtherFocusReason);
    // Tab from the plaintiff memo turns to the defendants page and focuses its memo; Shift+Tab
    // turns back.
    sendKey(form->dbmPlaintiff, Qt::Key_Tab);
    EXPECT_EQ(form->PageControlCaseStyle->currentWidget(), form->tbsDefendants);
    EXPECT_TRUE(form->dbmDefendant->hasFocus());
    sendKey(form->dbmDefendant, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_EQ(form->PageControlCaseStyle->currentWidget(), form->tbsPlaintiffs);
    EXPECT_TRUE(form->dbmPlaintiff->hasFocus());
    boxes.answer = false;
    EXPECT_TRUE(form->close());
}

TEST_P(DocumentFormTest, AlphabetizeStoresTheModulesOrderAndReordersTheSubjects)
{
    const QString paper = QStringLiteral("15-000020CRI");
    addDocument(paper, QStringLiteral("CRI"));
    addSubject(paper, QStringLiteral("ZED, ZOE"), QString(), 1);
    addSubject(paper, QStringLiteral("ABLE, ANN"), QString(), 2);
    addSubject(paper, QStringLiteral("MOSS, MAX"), QString(), 3);
    // The administration code "FA" makes the Alphabetize menu available to this viewer.
    viewer.rights = rightsOf(QStringLiteral("FA"), QStringLiteral("XX"), QStringLiteral("FA"));
    show(paper);
    key(Qt::Key_F3);
    EXPECT_FALSE(form->miAlphabetize->isChecked());
    EXPECT_EQ(columnTexts(form->dbgrSTS, QStringLiteral("Name")), QStringList({"ZED, ZOE", "ABLE, ANN", "MOSS, MAX"}));
    // MOSS, MAX is made current so the check after sorting can show that the current subject is
    // kept.
    dtmTamor->tblSTS->locate(QStringLiteral("NAME"), QStringLiteral("MOSS, MAX"));

    form->miAlphabetize->trigger();
    EXPECT_TRUE(form->miAlphabetize->isChecked());
    // Turning Alphabetize on stores 1 as the subject order in `templates`, a setting that the next
    // showing reads.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT subjectorder FROM templates")).toInt(), 1);
    EXPECT_EQ(columnTexts(form->dbgrSTS, QStringLiteral("Name")), QStringList({"ABLE, ANN", "MOSS, MAX", "ZED, ZOE"}));
    EXPECT_EQ(dtmTamor->tblSTS->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("MOSS, MAX"));
    EXPECT_TRUE(form->close());

    // The next showing follows the module's order.
    show(paper);
    EXPECT_TRUE(form->miAlphabetize->isChecked());
    EXPECT_EQ(columnTexts(form->dbgrSTS, QStringLiteral("Name")), QStringList({"ABLE, ANN", "MOSS, MAX", "ZED, ZOE"}));
    form->miAlphabetize->trigger();
    EXPECT_FALSE(form->miAlphabetize->isChecked());
    // Turning Alphabetize off stores 0 and restores the entry order taken from the entered times.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT subjectorder FROM templates")).toInt(), 0);
    EXPECT_EQ(columnTexts(form->dbgrSTS, QStringLiteral("Name")), QStringList({"ZED, ZOE", "ABLE, ANN", "MOSS, MAX"}));
}

// F4, F5 and F6 turn the main page and a sub-page at once: with a value the Description page
// refuses, neither turns, the value's message shows once and the focus goes back to the value.
TEST_P(DocumentFormTest, ASubjectPageKeyOverARefusedDateKeepsBothPagesAndTellsOnce)
{
    struct Case
    {
        Qt::Key visited; // the sub-page shown before the date is typed
        Qt::Key pressed;
        const char *category;
    };
    // F6 needs the CLD category, the only one that shows the supplemental sub-page.
    const Case cases[] = {
        {Qt::Key_F5, Qt::Key_F4, "ENF"}, {Qt::Key_F4, Qt::Key_F5, "ENF"}, {Qt::Key_F4, Qt::Key_F6, "CLD"}};
    const QString refused = QStringLiteral("Receive Date: '2/30/2026' is not a valid date.");
    for (const Case &c : cases) {
        // The case index comes from pointer arithmetic, so the first case is "15-000030ENF" and
        // the third is "15-000032CLD".
        const QString paper = QStringLiteral("15-00003%1%2").arg(&c - cases).arg(QLatin1String(c.category));
        // Qt's function-key codes are consecutive, so Key_F4 - Key_F1 + 1 gives 4 for the trace
        // text.
        SCOPED_TRACE(paper.toStdString() + " pressing F" + std::to_string(c.pressed - Qt::Key_F1 + 1));
        addDocument(paper, QLatin1String(c.category));
        addSubject(paper, QStringLiteral("ABLE, ANN"), QString(), 1);
        show(paper);
        pressEdit();
        key(c.visited);
        // The sub-page shown before the bad date is typed; it must still be shown after the
        // refused key.
        QWidget *subPage = form->PageControlSTS->currentWidget();
        key(Qt::Key_F1);
        form->dbdtReceiveDate->setFocus(Qt::TabFocusReason);
        key(Qt::Key_A, Qt::ControlModifier);
        // 30 February does not exist, so the Description page refuses the value.
        QTest::keyClicks(form->dbdtReceiveDate, QStringLiteral("2/30/2026"));
        boxes.clear();

        key(c.pressed);
        EXPECT_EQ(errors(), QStringList({refused}));
        EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsDescription);
        EXPECT_EQ(form->PageControlSTS->currentWidget(), subPage);
        EXPECT_TRUE(form->dbdtReceiveDate->hasFocus());
        EXPECT_EQ(form->dbdtReceiveDate->text(), QStringLiteral("2/30/2026"));

        // Mended, the same key turns both pages and stores the date.
        key(Qt::Key_A, Qt::ControlModifier);
        // "2/3/2026" is read as 3 February 2026; the same key now turns both pages and the date is
        // stored.
        QTest::keyClicks(form->dbdtReceiveDate, QStringLiteral("2/3/2026"));
        key(c.pressed);
        EXPECT_EQ(form->PageControlMainForm->currentWidget(), form->tbsSubjectsToServe);
        EXPECT_NE(form->PageControlSTS->currentWidget(), subPage);
        EXPECT_EQ(column(paper, "receivedate").toDateTime().date(), QDate(2026, 2, 3));
        // Still only the earlier message: the mended date adds no new error.
        EXPECT_EQ(errors(), QStringList({refused}));
        boxes.answer = false;
        EXPECT_TRUE(form->close());
    }
}

// Instantiates every test above once for each database engine.
TAMORIX_BOTH_ENGINES(DocumentFormTest);
