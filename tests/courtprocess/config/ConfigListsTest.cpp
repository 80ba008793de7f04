/*
 * Drives the configuration form through its own widgets (mouse clicks, keys and modal record-view
 * dialogs) and checks each result by querying the module's tables through column(), which returns
 * rows as pipe-joined, trimmed text. A test opens the form with openForm and switches tabs with
 * showPage. A dialog is scripted by building ModalDialogSteps before clicking the button that
 * opens it, and pending() == 0 afterwards shows that every step ran. Message boxes land in
 * boxes.shown as "kind: text", and questions get the answer in boxes.answer, so setting it to true
 * accepts a deletion or a cancel.
 */
#include "ConfigFormFixture.h"

#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbSpinEdit.h"
#include "support/MnemonicKeys.h"

#include <QCloseEvent>

namespace {

// The values must equal the tab indexes, because showPage presses F1 plus the value and asserts
// that pcTabs moved to that index; for example, StatusCodes is 10, so the key is F11.
enum Page {
    Agents,
    ChildSupport,
    CountiesCourts,
    DomesticViolence,
    Enforceable,
    FeesFines,
    PersonnelUnits,
    ReportOptions,
    ReturnOfService,
    ServiceTypes,
    StatusCodes,
    WritsOfExecution
};

} // namespace

class ConfigListsTest : public ConfigFormTest
{
protected:
    // Rows come back as "uniquekey|name|active|defaultstatus". Ordering by name and then by key
    // keeps the list stable, so before-and-after comparisons hold even when two rows share a name.
    QStringList statuses(const char *code)
    {
        return column(*tamor,
                      QStringLiteral("SELECT uniquekey, name, active, defaultstatus FROM statustypes "
                                     "WHERE code = ? ORDER BY name, uniquekey"),
                      {QLatin1String(code)});
    }
    // Each row reads "code|category|type", ordered by code, and is compared against the test's own
    // expected lists.
    QStringList serviceTypes()
    {
        return column(*tamor, QStringLiteral("SELECT code, category, type FROM svctypes ORDER BY code"));
    }
};

// Every Alt key of the configuration reaches one control, on every page, its menus included.
TEST_P(ConfigListsTest, NoTwoControlsOfAPageShareAnAltKey)
{
    TfrmTamorConfig &form = openForm();
    // Each entry describes a clash, so an empty list means that every menu mnemonic is unique.
    EXPECT_EQ(clashingMenuKeys(&form), QStringList());
    EXPECT_EQ(clashingAltKeysOnEveryPage(&form), QStringList());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ConfigListsTest, AStatusAddedTwiceIsRemovedAndTheOriginalKeepsItsFlags)
{
    const QStringList before = statuses("R");
    // The seeded SERVED row is active and not the default; the flags checked later are these.
    ASSERT_TRUE(before.contains(QStringLiteral("SEEDSTATUS000000000002|SERVED|1|0")));
    openForm();
    showPage(StatusCodes);
    // The steps are registered before the click so they run on the modal dialog while it blocks
    // inside the click.
    ModalDialogSteps<RecordViewDialog> steps{[](RecordViewDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Document Status Codes"));
        EXPECT_EQ(dialog->caption(QStringLiteral("DEFAULTSTATUS")), QStringLiteral("Default"));
        typeInto(dialog, "Name", QStringLiteral("served"));
        tick(fieldEditor(dialog, "DEFAULTSTATUS")); // would take the default from the original
        pressOk(dialog);
    }};
    // The typed name is stored in capitals, so "served" collides with SERVED, draws the warning,
    // and the new record is dropped.
    click(form->btnAddDocStatus);
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_EQ(boxes.shown, QStringList({"warning: The status code SERVED already exists."}));
    // An unchanged list shows both that no row was added and that the original's default flag
    // stayed 0 despite the tick.
    EXPECT_EQ(statuses("R"), before);
    // The grid's row count matching the table shows that the rejected insert left no phantom row
    // in the dataset.
    EXPECT_EQ(form->dbgrRecStatus->model()->rowCount(), before.size());

    // A new name stays, typed in capitals, and at most 15 characters long.
    boxes.clear();
    ModalDialogSteps<RecordViewDialog> again{[](RecordViewDialog *dialog) {
        // "returned unserved" has 17 characters; the stored name keeps the first 15 in capitals,
        // "RETURNED UNSERV".
        typeInto(dialog, "Name", QStringLiteral("returned unserved"));
        pressOk(dialog);
    }};
    click(form->btnAddDocStatus);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(column(*tamor,
                     QStringLiteral("SELECT name, active, defaultstatus FROM statustypes WHERE name LIKE 'RETURNED%'")),
              QStringList({"RETURNED UNSERV|0|0"}));
}

TEST_P(ConfigListsTest, TickingDefaultOnASecondStatusClearsTheFirst)
{
    openForm();
    showPage(StatusCodes);
    // Edit works on the grid's current row, so EXPIRED is selected first.
    clickRow(form->dbgrRecStatus, "Name", QStringLiteral("EXPIRED"));
    ModalDialogSteps<RecordViewDialog> steps{[](RecordViewDialog *dialog) {
        tick(fieldEditor(dialog, "DEFAULTSTATUS"));
        pressOk(dialog);
    }};
    click(form->btnEditDocStatus);
    EXPECT_EQ(steps.pending(), 0);
    // Only one status of code R may carry the default, so ticking EXPIRED clears the flag it held
    // before.
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT name FROM statustypes WHERE code = 'R' AND defaultstatus = 1")),
              QStringList({"EXPIRED"}));
    // After posting, the cursor stays on the edited row rather than moving back to the first one.
    EXPECT_EQ(module->tblRecStatus->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("EXPIRED"));
    EXPECT_EQ(module->DefaultDocumentStatus(), QStringLiteral("EXPIRED"));
    // The post releases its row lock, leaving none on the connection.
    EXPECT_EQ(RecordLocks::of(*module->tblRecStatus->connection())->count(), 0);
}

TEST_P(ConfigListsTest, FixedCodesAndChildSupportServiceTypesCannotBeDeleted)
{
    // A deletable execution status and a child-support service type are written straight to the
    // tables, and the refreshes below let the grids show them.
    insert(*tamor, QStringLiteral("statustypes"), {"code", "name", "active", "defaultstatus"}, {"E", "PENDING", 1, 0});
    insert(*tamor, QStringLiteral("svctypes"), {"code", "category", "type"},
           {"CS", "CHILD SUPPORT", "INCOME DEDUCTION"});
    module->tblExecStatus->refresh();
    module->tblSvcTypes->refresh();
    openForm();
    // Each refusal names the page, the grid and row to select, the delete button and the single
    // box expected.
    struct Refusal
    {
        int page;
        DbGrid *grid;
        const char *title;
        const char *row;
        QPushButton *button;
        const char *shown;
    };
    const Refusal refusals[] = {
        {StatusCodes, form->dbgrRecStatus, "Name", "SERVED", form->btnDeleteDocStatus,
         "warning: Cannot delete status code 'SERVED'."},
        {StatusCodes, form->dbgrRecStatus, "Name", "NOT SERVED", form->btnDeleteDocStatus,
         "warning: Cannot delete status code 'NOT SERVED'."},
        {StatusCodes, form->dbgrExecStatus, "Name", "SATISFIED", form->btnDeleteExecStatus,
         "warning: Cannot delete status code 'SATISFIED'."},
        {StatusCodes, form->dbgrExecStatus, "Name", "NOT SATISFIED", form->btnDeleteExecStatus,
         "warning: Cannot delete status code 'NOT SATISFIED'."},
        {ServiceTypes, form->dbgrSvcTypes, "Code", "CS", form->btnDeleteSvcType,
         "information: Cannot delete this service type."},
    };
    const int rows = int(column(*tamor, QStringLiteral("SELECT uniquekey FROM statustypes")).size());
    // Questions are answered yes, so a refusal passes only if the warning appears instead of any
    // delete question.
    boxes.answer = true;
    for (const Refusal &refusal : refusals) {
        boxes.clear();
        showPage(refusal.page);
        clickRow(refusal.grid, QLatin1String(refusal.title), QLatin1String(refusal.row));
        click(refusal.button);
        EXPECT_EQ(boxes.shown, QStringList({QLatin1String(refusal.shown)})) << refusal.row;
    }
    // The row count is unchanged, so none of the refused deletions went through.
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT uniquekey FROM statustypes")).size(), rows);
    // The total includes the CS row inserted above, so deleting it would drop the count below 7.
    EXPECT_EQ(serviceTypes().size(), 7);

    boxes.clear();
    showPage(StatusCodes);
    // PENDING is not a fixed code, so deleting it asks first and, answered yes, removes it.
    clickRow(form->dbgrExecStatus, "Name", QStringLiteral("PENDING"));
    click(form->btnDeleteExecStatus);
    EXPECT_EQ(boxes.shown, QStringList({"question: Delete execution status code 'PENDING'?"}));
    EXPECT_TRUE(statuses("E").filter(QStringLiteral("PENDING")).isEmpty());
}

// A service type needs a code, given once: an empty code is asked for again, Cancel adds nothing
// and a code or a category and type given before is removed again.
TEST_P(ConfigListsTest, ServiceTypesNeedAnUnrepeatedCode)
{
    const QStringList before = serviceTypes();
    openForm();
    showPage(ServiceTypes);
    boxes.answer = true; // "Cancel changes to this record?"
    // The first step presses OK with no code; the dialog stays open after the warning, and the
    // second step cancels, which raises the question answered yes.
    ModalDialogSteps<RecordViewDialog> steps{[](RecordViewDialog *dialog) {
                                                 EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Service Types"));
                                                 typeInto(dialog, "Category", QStringLiteral("mail"));
                                                 typeInto(dialog, "Type", QStringLiteral("certified"));
                                                 pressOk(dialog);
                                                 EXPECT_TRUE(dialog->isVisible());
                                             },
                                             [](RecordViewDialog *dialog) { pressCancel(dialog); }};
    click(form->btnAddSvcType);
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_EQ(boxes.shown,
              QStringList({"warning: You must enter a code!", "question: Cancel changes to this record?"}));
    EXPECT_EQ(serviceTypes(), before);
    // After a cancel the table must not be left in edit state, or the next add would fail.
    EXPECT_FALSE(module->tblSvcTypes->isEditing());

    struct Added
    {
        const char *code;
        const char *category;
        const char *type;
        const char *warning;
    };
    // Codes and category/type pairs are put in capitals before the duplicate check: "in" clashes
    // with IN, and the lowercase pair clashes with an existing pair. MAIL/CERTIFIED is new because
    // the first dialog was cancelled.
    const Added added[] = {
        {"in", "MAIL", "CERTIFIED", "warning: The service type IN already exists."},
        {"CE", "individual", "personally served",
         "warning: The service type INDIVIDUAL;PERSONALLY SERVED already exists."},
        {"CE", "MAIL", "CERTIFIED", nullptr},
    };
    for (const Added &a : added) {
        boxes.clear();
        ModalDialogSteps<RecordViewDialog> add{[&a](RecordViewDialog *dialog) {
            typeInto(dialog, "Code", QLatin1String(a.code));
            typeInto(dialog, "Category", QLatin1String(a.category));
            typeInto(dialog, "Type", QLatin1String(a.type));
            pressOk(dialog);
        }};
        click(form->btnAddSvcType);
        EXPECT_EQ(add.pending(), 0);
        // A null warning means the add must pass without any box.
        EXPECT_EQ(boxes.shown, a.warning ? QStringList({QLatin1String(a.warning)}) : QStringList()) << a.code;
    }
    QStringList expected = QStringList(before) << "CE|MAIL|CERTIFIED";
    expected.sort();
    EXPECT_EQ(serviceTypes(), expected);
    // The rejected duplicates left the existing IN row untouched.
    EXPECT_TRUE(serviceTypes().contains(QStringLiteral("IN|INDIVIDUAL|PERSONALLY SERVED")));

    // Editing keeps asking for a code the user empties.
    boxes.clear();
    clickRow(form->dbgrSvcTypes, "Code", QStringLiteral("CE"));
    ModalDialogSteps<RecordViewDialog> edit{[](RecordViewDialog *dialog) {
        // A code of a single space counts as empty, so OK is refused once and the dialog stays
        // open for a second try.
        typeInto(dialog, "Code", QStringLiteral(" "));
        pressOk(dialog);
        EXPECT_TRUE(dialog->isVisible());
        typeInto(dialog, "Code", QStringLiteral("cm"));
        pressOk(dialog);
    }};
    click(form->btnEditSvcType);
    EXPECT_EQ(edit.pending(), 0);
    EXPECT_EQ(boxes.shown, QStringList({"warning: You must enter a code!"}));
    // The edited code is stored in capitals while category and type are kept.
    EXPECT_TRUE(serviceTypes().contains(QStringLiteral("CM|MAIL|CERTIFIED")));
}

// The officer list holds the visible employees of the units listed, in name order, or of every
// unit with "Use All Agency Units".
TEST_P(ConfigListsTest, TheUnitsChosenMakeTheOfficerListWhenTheFormCloses)
{
    // The three units exist in the master configuration, so the agency-units grid can offer them.
    for (const char *unit : {"PATROL", "SERVICE", "WARRANTS"})
        insert(*cfg, QStringLiteral("cfgunit"), {"org_abbrev", "org_unit", "inuse"}, {"HCSO", unit, 1});
    struct Employee
    {
        const char *perno;
        const char *name;
        const char *unit;
        int hide;
        int apparatus;
    };
    // HIDDEN (hide 1) and TRUCK 7 (apparatus) must never appear, and MOORE of PATROL only under
    // "Use All Agency Units". BELL's lowercase unit still counts as SERVICE, according to the
    // expected lists below.
    for (const Employee &e :
         {Employee{"1", "YOUNG, AMY", "SERVICE", 0, 0}, Employee{"2", "ADAMS, BOB", "WARRANTS", 0, 0},
          Employee{"3", "HIDDEN, HAL", "SERVICE", 1, 0}, Employee{"4", "TRUCK 7", "WARRANTS", 0, 1},
          Employee{"5", "MOORE, MAX", "PATROL", 0, 0}, Employee{"6", "BELL, CY", "service", 0, 0}})
        insert(*empmast, QStringLiteral("empmast"), {"perno", "name", "unit", "hide", "isapparatus"},
               {e.perno, e.name, e.unit, e.hide, e.apparatus});
    // Walks the lookup query from first to eof and collects the names in the query's own order.
    const auto officers = [this] {
        QStringList names;
        TKvMSQuery *list = module->qryEmpMastLookup;
        for (list->first(); !list->eof(); list->next())
            names << list->fieldByName(QStringLiteral("Name")).asString();
        return names;
    };

    openForm();
    showPage(PersonnelUnits);
    EXPECT_TRUE(form->btnAddUnit->isEnabled());
    clickRow(form->dbgrAgencyUnits, "Unit Name", QStringLiteral("SERVICE"));
    click(form->btnAddUnit);
    clickRow(form->dbgrAgencyUnits, "Unit Name", QStringLiteral("WARRANTS"), true); // a double click adds too
    clickRow(form->dbgrAgencyUnits, "Unit Name", QStringLiteral("PATROL"));
    click(form->btnAddUnit);
    // ... and one in the list goes again after the question.
    boxes.answer = true;
    // A double click on a chosen unit asks before removing it; answered yes, PATROL leaves the
    // list.
    clickRow(form->dbgrUnits, "Unit Name", QStringLiteral("PATROL"), true);
    EXPECT_EQ(boxes.shown, QStringList({"question: Remove unit: PATROL from list?"}));
    // The chosen units are stored as tamorlookup rows of code U.
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT name FROM tamorlookup WHERE code = 'U' ORDER BY name")),
              QStringList({"SERVICE", "WARRANTS"}));
    // Closing the form rebuilds the officer list from the chosen units, sorted by name.
    click(form->btnClose);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(officers(), QStringList({"ADAMS, BOB", "BELL, CY", "YOUNG, AMY"}));

    openForm();
    showPage(PersonnelUnits);
    // "Use All Agency Units" disables adding and the chosen-units grid, since the choice no longer
    // applies.
    tick(form->chkUseAllUnits);
    EXPECT_FALSE(form->btnAddUnit->isEnabled());
    EXPECT_FALSE(form->dbgrUnits->isEnabled());
    // close() takes the same path as the close button: the flag is posted and the list is rebuilt
    // for every unit.
    form->close();
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT useallunits FROM templates")), QStringList({"1"}));
    EXPECT_EQ(officers(), QStringList({"ADAMS, BOB", "BELL, CY", "MOORE, MAX", "YOUNG, AMY"}));

    // Untouched units leave the list as it is.
    module->qryEmpMastLookup->close();
    openForm();
    form->close();
    EXPECT_FALSE(module->qryEmpMastLookup->isActive());
}

// A change on a page that posts nothing when left is posted by any close, and the row is free
// for another user afterwards; the past-due switch reaches the main window at once.
TEST_P(ConfigListsTest, ClosingByTheCloseBoxPostsAndFreesTheTemplates)
{
    openForm();
    showPage(WritsOfExecution);
    form->spnJUDGEDATENUMDAYS->setFocus();
    // Ctrl+A selects the spin box's text so that "45" replaces the value rather than adding to it.
    sendKey(form->spnJUDGEDATENUMDAYS, Qt::Key_A, QString(), Qt::ControlModifier);
    typeKeys(form->spnJUDGEDATENUMDAYS, QStringLiteral("45"));
    tick(form->chkShowExecPastDueRpt);
    // Each toggle reaches the main window at once; the first tick reports hidden, so the box began
    // checked.
    EXPECT_EQ(pastDueShown, QList<bool>({false}));
    tick(form->chkShowExecPastDueRpt);
    EXPECT_EQ(pastDueShown, QList<bool>({false, true}));
    // The third tick leaves the box unchecked, which is the 0 posted on close.
    tick(form->chkShowExecPastDueRpt);
    showPage(Agents); // "Writs of Execution" posts nothing when left
    EXPECT_TRUE(module->tblTemplates->isEditing());

    // A bare close event stands for the window's close box instead of btnClose; accepting it means
    // the pending edit posted without a question.
    QCloseEvent closing;
    QApplication::sendEvent(form.get(), &closing);
    EXPECT_TRUE(closing.isAccepted());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT judgedatenumdays, showexecpastduerpt FROM templates")),
              QStringList({"45|0"}));
    // A second module can edit and post the templates row, which shows that the form released its
    // lock.
    auto other = createModule();
    other->tblTemplates->edit();
    other->tblTemplates->fieldByName(QStringLiteral("REPORT_COPIES")).setAsInteger(3);
    other->tblTemplates->post();
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT report_copies FROM templates")), QStringList({"3"}));
}

// Leaving a page posts its wording; the copies typed on Report Options are what the reports read.
TEST_P(ConfigListsTest, LeavingAPagePostsItsChanges)
{
    openForm();
    showPage(ReportOptions);
    form->spnREPORT_COPIES->setFocus();
    // Selects the old count so the typed digit replaces it.
    sendKey(form->spnREPORT_COPIES, Qt::Key_A, QString(), Qt::ControlModifier);
    typeKeys(form->spnREPORT_COPIES, QStringLiteral("2"));
    form->edtSHERIFF->setFocus();
    typeKeys(form->edtSHERIFF, QStringLiteral("Sam Hale"));
    showPage(DomesticViolence);
    // Leaving Report Options posts the row, so the table is no longer editing and both values are
    // in the database.
    EXPECT_FALSE(module->tblTemplates->isEditing());
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT report_copies, sheriff FROM templates")),
              QStringList({"2|Sam Hale"}));

    form->memDVIStandard->setFocus();
    // The memo's text is posted when the form moves on to the next page.
    typeKeys(form->memDVIStandard, QStringLiteral("Served per order"));
    showPage(Enforceable);
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT dvistandard FROM templates")), QStringList({"Served per order"}));
}

// Keys typed into a record another user holds: one box for the keys typed while it shows, none
// of them lands; a new attempt is told again, and once the record is let go the keys edit.
TEST_P(ConfigListsTest, KeysTypedIntoAHeldRecordBringOneBoxPerAttempt)
{
    auto other = createModule();
    // The other module keeps the templates row in edit, holding its lock until the cancel below.
    other->tblTemplates->edit();
    openForm();
    showPage(ReportOptions);
    boxes.clear();
    const QString before = form->edtSHERIFF->text();
    form->edtSHERIFF->setFocus();
    typeKeys(form->edtSHERIFF, QStringLiteral("ABCD"));
    // Four keys typed while the first box shows produce a single error box.
    ASSERT_EQ(boxes.kinds, QList<MessageBoxes::Kind>({MessageBoxes::Kind::Error}))
        << boxes.messages.join("\n---\n").toStdString();
    EXPECT_TRUE(boxes.messages[0].startsWith(QStringLiteral("The requested lock could not be granted.")))
        << boxes.messages[0].toStdString();
    // None of the rejected keys reached the field.
    EXPECT_EQ(form->edtSHERIFF->text(), before);

    // Waiting past the keyboard input interval makes "E" a new attempt, which brings a second box
    // and still leaves the text unchanged.
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    typeKeys(form->edtSHERIFF, QStringLiteral("E"));
    EXPECT_EQ(boxes.kinds.size(), 2);
    EXPECT_EQ(form->edtSHERIFF->text(), before);

    // Once the other module lets go, "F" starts an edit with no further box.
    other->tblTemplates->cancel();
    typeKeys(form->edtSHERIFF, QStringLiteral("F"));
    EXPECT_EQ(boxes.kinds.size(), 2);
    EXPECT_TRUE(module->tblTemplates->isEditing());
    EXPECT_TRUE(form->edtSHERIFF->text().contains(QLatin1Char('F')));
}

TEST_P(ConfigListsTest, CodeListsAddEditAndDeleteTheirOwnRows)
{
    openForm();
    // Each list gives its page, buttons, grid, lookup code and the captions and question it should
    // show.
    struct List
    {
        int page;
        QPushButton *add;
        QPushButton *edit;
        QPushButton *remove;
        DbGrid *grid;
        const char *title;
        const char *code;
        const char *addCaption;
        const char *editCaption;
        const char *question;
    };
    // Fine types, expense types, courts and counties all live in tamorlookup, told apart by codes
    // 1, 2, C and Y; courts and counties use one caption for both add and edit.
    const List lists[] = {
        {FeesFines, form->btnAddFineType, form->btnEditFineType, form->btnDeleteFineType, form->dbgrCLDFees, "Fee Name",
         "1", "Add Fine Type", "Edit Fine Type", "question: Delete Fine Type?"},
        {FeesFines, form->btnAddExpenseType, form->btnEditExpenseType, form->btnDeleteExpenseType, form->dbgrLevyFees,
         "Fee Name", "2", "Add Expense Type", "Edit Expense Type", "question: Delete Levy Expense Type?"},
        {CountiesCourts, form->btnAddCourt, form->btnEditCourt, form->btnDeleteCourt, form->dbgrCourts, "Court Name",
         "C", "Courts", "Courts", "question: Delete Court?"},
        {CountiesCourts, form->btnAddCounty, form->btnEditCounty, form->btnDeleteCounty, form->dbgrCounties,
         "County Name", "Y", "Counties", "Counties", "question: Delete County?"},
    };
    // Delete questions are answered yes, so each list ends empty again.
    boxes.answer = true;
    for (const List &list : lists) {
        // Labels each failure with the list being exercised.
        SCOPED_TRACE(list.addCaption);
        const auto names = [this, &list] {
            return column(*tamor, QStringLiteral("SELECT name FROM tamorlookup WHERE code = ? ORDER BY name"),
                          {QLatin1String(list.code)});
        };
        showPage(list.page);
        // A row without a name is not taken.
        boxes.clear();
        ModalDialogSteps<RecordViewDialog> add{[&list](RecordViewDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QLatin1String(list.addCaption));
            // OK without a name is refused and the dialog stays open; the name typed next is
            // stored in capitals.
            pressOk(dialog);
            EXPECT_TRUE(dialog->isVisible());
            typeInto(dialog, "Name", QStringLiteral("first one"));
            pressOk(dialog);
        }};
        click(list.add);
        EXPECT_EQ(boxes.shown, QStringList({"warning: You must enter a name!"}));
        ModalDialogSteps<RecordViewDialog> edit{[&list](RecordViewDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QLatin1String(list.editCaption));
            typeInto(dialog, "Name", QStringLiteral("second one"));
            pressOk(dialog);
        }};
        // Edit acts on the row just added, which stays current after its post.
        click(list.edit);
        // A single SECOND ONE shows that the edit renamed the row instead of adding another.
        EXPECT_EQ(names(), QStringList({"SECOND ONE"}));
        boxes.clear();
        clickRow(list.grid, QLatin1String(list.title), QStringLiteral("SECOND ONE"));
        click(list.remove);
        EXPECT_EQ(boxes.shown, QStringList({QLatin1String(list.question)}));
        EXPECT_TRUE(names().isEmpty());
    }
}

// TEST_P cases run only once the suite is instantiated, which this macro does for the tests above.
TAMORIX_BOTH_ENGINES(ConfigListsTest);
