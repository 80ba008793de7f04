/*
 * Drives the agent maintenance form and checks the database after each action. Each test fills the
 * attorneys table and the receipts and dockets tables that refer to it. It then opens the form and
 * clicks buttons, with scripted answers for message boxes and modal record dialogs. Merge cases
 * are kept as data and run one after another on cleared tables. Other tests cover a paper locked
 * by a second module, a refused confirmation, the two-step delete, a missing number counter,
 * adding through the record dialog, and the enable button with bold rows.
 */
#include "ConfigFormFixture.h"

#include "courtprocess/records/fmTamorAttorneyRecord.h"
#include "framework/data/KvRecordLock.h"
#include "platform/widgets/DbEdit.h"

#include <QMenu>

namespace {

struct Agent
{
    // The status, street and city fields are also passed through orNull, so null pointers there
    // store NULL too.
    const char *id;
    const char *lname;
    const char *fmname;
    const char *firm; // null: NULL
    const char *street;
    const char *city;
    const char *status;
};

struct Paper
{
    const char *table; // receipts or dockets
    const char *number;
    const char *agent;
};

struct MergeCase
{
    const char *name;
    QList<Agent> agents;
    QList<Paper> papers;
    bool sortedByFirm;
    // Each entry is written as "id|status", matching the rows that agents() reads back.
    QStringList remaining; // "id|status", in id order
    QStringList papersAfter; // "number|agent", in number order
};

QVariant orNull(const char *text)
{
    // A null pointer becomes a null QVariant of string type, so the bound parameter is a typed
    // NULL and not an empty string.
    return text ? QVariant(QString::fromLatin1(text)) : QVariant(QMetaType(QMetaType::QString));
}

const QList<MergeCase> &mergeCases()
{
    // Built once, on the first call. In the first case agents 12 and 15 merge into 10, and all
    // four papers move to 10. In FirmsABB, agent 10 stands alone under firm A while 15 merges into
    // 12. Sorting by firm does not change that result. In every case, each remaining agent ends
    // with status P, including those that started as T or NULL.
    static const QList<MergeCase> cases{
        {"ThreeOfOneNameWithoutFirm",
         {{"10", "SMITH", "JOHN", nullptr, "1 MAIN ST", "TAMPA", "T"},
          {"12", "SMITH", "JOHN", nullptr, "1 MAIN ST", "TAMPA", "P"},
          {"15", "SMITH", "JOHN", nullptr, "1 MAIN ST", "TAMPA", "P"}},
         {{"receipts", "R1", "12"}, {"receipts", "R2", "15"}, {"dockets", "X1", "15"}, {"receipts", "R3", "10"}},
         false,
         {"10|P"},
         {"R1|10", "R2|10", "R3|10", "X1|10"}},
        {"FirmsABB",
         {{"10", "SMITH", "JOHN", "A", "1 MAIN ST", "TAMPA", "P"},
          {"12", "SMITH", "JOHN", "B", "1 MAIN ST", "TAMPA", "P"},
          {"15", "SMITH", "JOHN", "B", "1 MAIN ST", "TAMPA", "T"}},
         {{"receipts", "R1", "10"}, {"receipts", "R2", "15"}, {"dockets", "X1", "15"}, {"dockets", "X2", "12"}},
         false,
         {"10|P", "12|P"},
         {"R1|10", "R2|12", "X1|12", "X2|12"}},
        {"FirmsABBSortedByFirm",
         {{"10", "SMITH", "JOHN", "A", "1 MAIN ST", "TAMPA", "P"},
          {"12", "SMITH", "JOHN", "B", "1 MAIN ST", "TAMPA", "P"},
          {"15", "SMITH", "JOHN", "B", "1 MAIN ST", "TAMPA", "T"}},
         {{"receipts", "R1", "10"}, {"receipts", "R2", "15"}, {"dockets", "X1", "15"}, {"dockets", "X2", "12"}},
         true,
         {"10|P", "12|P"},
         {"R1|10", "R2|12", "X1|12", "X2|12"}},
        // The first of the group is the agent with a firm; the one without absorbs it.
        {"LowerIdWithFirmGoesIntoTheOneWithout",
         {{"10", "SMITH", "JOHN", "A", "1 MAIN ST", "TAMPA", "P"},
          {"12", "SMITH", "JOHN", nullptr, "1 MAIN ST", "TAMPA", "T"}},
         {{"receipts", "R1", "10"}, {"dockets", "X1", "10"}, {"receipts", "R2", "12"}},
         false,
         {"12|P"},
         {"R1|12", "R2|12", "X1|12"}},
        // Case does not count; a NULL street matches no agent, not even its own row.
        {"CaseBlindAndNullParts",
         {{"20", "Smith", "John", "", "1 Main St", "Tampa", "T"},
          {"21", "SMITH", "JOHN", "", "1 MAIN ST", "TAMPA", "P"},
          {"30", "DOE", "JANE", nullptr, nullptr, "TAMPA", "T"},
          {"31", "DOE", "JANE", nullptr, nullptr, "TAMPA", "P"}},
         {{"receipts", "R1", "21"}, {"receipts", "R2", "30"}, {"receipts", "R3", "31"}},
         false,
         {"20|P", "30|P", "31|P"},
         {"R1|20", "R2|30", "R3|31"}},
        {"ATemporaryAgentAloneBecomesPermanent",
         {{"40", "JONES", "AL", nullptr, "2 ELM ST", "OCALA", "T"},
          {"41", "KING", "BO", nullptr, "3 OAK ST", "OCALA", nullptr}},
         {{"dockets", "X1", "40"}},
         false,
         {"40|P", "41|P"},
         {"X1|40"}},
    };
    return cases;
}

} // namespace

class AgentMaintenanceTest : public ConfigFormTest
{
protected:
    void addAgent(const Agent &agent, const QVariant &enabled = 1)
    {
        insert(*tamor, QStringLiteral("attorneys"),
               {"attorneyid", "lname", "fmname", "firmname", "street", "city", "status", "enabled"},
               {agent.id, agent.lname, agent.fmname, orNull(agent.firm), orNull(agent.street), orNull(agent.city),
                orNull(agent.status), enabled});
    }
    void addPaper(const Paper &paper)
    {
        insert(*tamor, QString::fromLatin1(paper.table), {"receiptno", "attorneyid"}, {paper.number, paper.agent});
    }
    void clearAgentsAndPapers()
    {
        // Papers are deleted before the agents they name, so no paper is left pointing at an agent
        // that is gone.
        for (const char *table : {"receipts", "dockets", "attorneys"})
            run(*tamor, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    QStringList agents()
    {
        return column(*tamor, QStringLiteral("SELECT attorneyid, status FROM attorneys ORDER BY attorneyid"));
    }
    QStringList papers()
    {
        // The receipt number and agent of both tables are read in one list ordered by number. An
        // agent cleared from a paper reads as "R1|".
        return column(*tamor, QStringLiteral("SELECT receiptno, attorneyid FROM receipts UNION ALL "
                                             "SELECT receiptno, attorneyid FROM dockets ORDER BY 1"));
    }
    void mergeByTheButton()
    {
        // The merge asks for confirmation first. The scripted yes lets it go ahead.
        boxes.answer = true;
        click(form->btnAgentMerge);
    }
};

TEST_P(AgentMaintenanceTest, MergeKeepsTheVisitedAgentAndMovesThePapersOfItsDuplicates)
{
    for (const MergeCase &c : mergeCases()) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each starts from empty tables and reopens the form.
        clearAgentsAndPapers();
        for (const Agent &agent : c.agents)
            addAgent(agent);
        for (const Paper &paper : c.papers)
            addPaper(paper);
        openForm();
        if (c.sortedByFirm) {
            // The sort menu is opened on the grid and its firm-name entry clicked, the same way a
            // user would choose it.
            form->pmAgentSort->popup(form->dbgrAttorneys->mapToGlobal(QPoint(5, 5)));
            QTest::mouseClick(form->pmAgentSort, Qt::LeftButton, {},
                              form->pmAgentSort->actionGeometry(form->miSortFirmName).center());
            EXPECT_TRUE(form->miSortFirmName->isChecked());
            EXPECT_EQ(module->tblAttorneys->orderFields(), QStringLiteral("FirmName"));
        }
        boxes.clear();
        mergeByTheButton();
        EXPECT_EQ(boxes.shown, QStringList({"question: Merge Agents?", "information: Agent Merge complete."}));
        EXPECT_EQ(agents(), c.remaining);
        EXPECT_EQ(papers(), c.papersAfter);
        // The list shows what remains, in the opening order, with no sort entry checked.
        EXPECT_EQ(form->dbgrAttorneys->model()->rowCount(), c.remaining.size());
        EXPECT_FALSE(form->miSortFirmName->isChecked());
        // After the merge the attorneys' connection holds no record locks.
        EXPECT_EQ(RecordLocks::of(*module->tblAttorneys->connection())->count(), 0);
    }
}

// Each duplicate is merged whole or not at all: a paper held elsewhere stops the merge there.
TEST_P(AgentMaintenanceTest, APaperHeldElsewhereLeavesThatDuplicateWholeAndStopsTheMerge)
{
    for (const char *id : {"10", "12", "15"})
        addAgent({id, "SMITH", "JOHN", nullptr, "1 MAIN ST", "TAMPA", "P"});
    for (const Paper &paper : {Paper{"receipts", "R1", "12"}, Paper{"receipts", "R2", "15"},
                               Paper{"receipts", "R3", "15"}, Paper{"dockets", "X1", "15"}})
        addPaper(paper);
    // A second module opens the document view on R3 and puts it in edit mode, which keeps a lock
    // on that paper.
    auto other = createModule();
    other->tblDocView->close();
    other->tblDocView->parameter(QStringLiteral("RECEIPTNO")).setValue(QStringLiteral("R3"));
    other->tblDocView->open();
    other->tblDocView->edit();

    openForm();
    boxes.clear();
    mergeByTheButton();
    ASSERT_EQ(boxes.kinds.size(), 2);
    EXPECT_EQ(boxes.kinds[1], MessageBoxes::Kind::Error);
    EXPECT_TRUE(boxes.messages[1].startsWith(QStringLiteral("The requested lock could not be granted.")))
        << boxes.messages[1].toStdString();
    // Agent 12 merged whole into 10 and moved R1. Agent 15 hit the lock on R3, so it stays with
    // all of its papers and the merge stopped there.
    EXPECT_EQ(agents(), QStringList({"10|P", "15|P"}));
    EXPECT_EQ(papers(), QStringList({"R1|10", "R2|15", "R3|15", "X1|15"}));
    EXPECT_EQ(form->dbgrAttorneys->model()->rowCount(), 2);

    // Released, the same merge finishes the rest.
    other->tblDocView->cancel();
    boxes.clear();
    mergeByTheButton();
    EXPECT_EQ(boxes.shown, QStringList({"question: Merge Agents?", "information: Agent Merge complete."}));
    EXPECT_EQ(agents(), QStringList({"10|P"}));
    EXPECT_EQ(papers(), QStringList({"R1|10", "R2|10", "R3|10", "X1|10"}));
}

TEST_P(AgentMaintenanceTest, NoAnswersNoMerge)
{
    for (const char *id : {"10", "12"})
        addAgent({id, "SMITH", "JOHN", nullptr, "1 MAIN ST", "TAMPA", "T"});
    openForm();
    boxes.answer = false;
    click(form->btnAgentMerge);
    // Both agents keep status T, so a refused merge changes nothing, not even the status.
    EXPECT_EQ(agents(), QStringList({"10|T", "12|T"}));
}

TEST_P(AgentMaintenanceTest, DeleteAsksTwiceThenClearsTheAgentFromEveryPaper)
{
    addAgent({"10", "ADAMS", "ANN", nullptr, "1 MAIN ST", "TAMPA", "P"});
    addAgent({"12", "BAKER", "BEN", nullptr, "2 MAIN ST", "TAMPA", "P"});
    for (const Paper &paper :
         {Paper{"receipts", "R1", "10"}, Paper{"dockets", "X1", "10"}, Paper{"receipts", "R2", "12"}})
        addPaper(paper);
    openForm();
    ASSERT_EQ(module->tblAttorneys->fieldByName(QStringLiteral("AttorneyID")).asString(), QStringLiteral("10"));

    // No to the second question deletes nothing.
    int asked = 0;
    // The presenter says yes only to the first question, so the delete stops at the second. The
    // returned presenter is kept so the scripted boxes can be restored afterwards.
    MessageBoxes::Presenter previous = MessageBoxes::setPresenter(
        [&asked](const MessageBoxes::Box &box) { return box.kind == MessageBoxes::Kind::Question && ++asked == 1; });
    click(form->btnDeleteAgent);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(agents().size(), 2);

    MessageBoxes::setPresenter(std::move(previous));
    boxes.clear();
    boxes.answer = true;
    click(form->btnDeleteAgent);
    EXPECT_EQ(boxes.messages,
              QStringList({"Delete Agent? This will remove the Agent from any papers they are on. You may want to just "
                           "archive them.",
                           "Delete Agent? Are you Sure?  Remember, this will remove the Agent from any papers they are "
                           "on. You may want to just archive them."}));
    EXPECT_EQ(agents(), QStringList({"12|P"}));
    // Agent 10's receipt and docket now have no agent, while 12's receipt is untouched.
    EXPECT_EQ(papers(), QStringList({"R1|", "R2|12", "X1|"}));
    EXPECT_EQ(form->dbgrAttorneys->model()->rowCount(), 1);
}

TEST_P(AgentMaintenanceTest, AddWithoutACounterWarnsAndAddsNothing)
{
    // Without the ATTORNEY row in nextno, the add cannot number the new agent.
    run(*tamor, QStringLiteral("DELETE FROM nextno WHERE type = 'ATTORNEY'"));
    openForm();
    click(form->btnAddAgent);
    EXPECT_EQ(boxes.shown, QStringList({"warning: Error getting next attorney number."}));
    EXPECT_TRUE(agents().isEmpty());
    EXPECT_FALSE(module->tblAttorneys->isEditing());
}

// Add numbers the agent from the counter and opens its record; the list shows what was typed.
TEST_P(AgentMaintenanceTest, AddNumbersOpensTheRecordAndTheListShowsIt)
{
    addAgent({"10", "ADAMS", "ANN", nullptr, "1 MAIN ST", "TAMPA", "P"});
    openForm();
    ModalDialogSteps<TfrmTamorAttorneyRecord> steps{[](TfrmTamorAttorneyRecord *dialog) {
        // The record opens already numbered from the counter and ready to edit.
        EXPECT_EQ(dialog->edtAttorneyID->text(), QStringLiteral("1-15"));
        EXPECT_TRUE(dialog->pnlEdit->isEnabled());
        dialog->edtLName->setFocus();
        typeKeys(dialog->edtLName, QStringLiteral("zorn"));
        sendKey(dialog->edtLName, Qt::Key_Tab);
        dialog->close();
    }};
    click(form->btnAddAgent);
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT attorneyid, lname, status, enabled FROM attorneys ORDER BY lname")),
              QStringList({"10|ADAMS|P|1", "1-15|ZORN|P|1"}));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = 'ATTORNEY'")).toInt(), 2);
    EXPECT_EQ(module->tblAttorneys->fieldByName(QStringLiteral("LName")).asString(), QStringLiteral("ZORN"));
    EXPECT_EQ(form->dbgrAttorneys->model()->rowCount(), 2);
}

// A double click edits the agent; the enable button follows the row and asks before it flips.
TEST_P(AgentMaintenanceTest, EditEnableAndTheBoldOfEnabledAgents)
{
    addAgent({"10", "ADAMS", "ANN", nullptr, "1 MAIN ST", "TAMPA", "P"}, 1);
    addAgent({"12", "BAKER", "BEN", nullptr, "2 MAIN ST", "TAMPA", "P"}, 0);
    openForm();
    DbGrid *grid = form->dbgrAttorneys;
    EXPECT_EQ(form->btnEnableAgent->text(), QStringLiteral("Disable Agent"));
    // Enabled agents are drawn in bold, and disabled ones are not.
    EXPECT_TRUE(grid->rowStyle(0).font && grid->rowStyle(0).font->bold());
    EXPECT_FALSE(grid->rowStyle(1).font && grid->rowStyle(1).font->bold());
    clickRow(grid, QStringLiteral("Agent ID"), QStringLiteral("12"));
    // The button text follows the current row: agent 12 is disabled, so the button offers to
    // enable it.
    EXPECT_EQ(form->btnEnableAgent->text(), QStringLiteral("Enable Agent"));

    boxes.answer = true;
    click(form->btnEnableAgent);
    EXPECT_EQ(boxes.shown, QStringList({"question: Enable Current Agent Record?"}));
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT enabled FROM attorneys WHERE attorneyid = '12'")),
              QStringList({"1"}));
    EXPECT_EQ(form->btnEnableAgent->text(), QStringLiteral("Disable Agent"));
    EXPECT_TRUE(grid->rowStyle(1).font && grid->rowStyle(1).font->bold());

    ModalDialogSteps<TfrmTamorAttorneyRecord> steps{[](TfrmTamorAttorneyRecord *dialog) {
        EXPECT_EQ(dialog->edtAttorneyID->text(), QStringLiteral("10"));
        dialog->edtCity->setFocus();
        // Ctrl+A selects the old city, so the typed text replaces it. The saved value is
        // upper-cased.
        sendKey(dialog->edtCity, Qt::Key_A, QString(), Qt::ControlModifier);
        typeKeys(dialog->edtCity, QStringLiteral("ocala"));
        dialog->close();
    }};
    // The last argument makes the click a double click, which opens the record dialog for agent
    // 10.
    clickRow(grid, QStringLiteral("Agent ID"), QStringLiteral("10"), true);
    EXPECT_EQ(steps.pending(), 0);
    EXPECT_EQ(column(*tamor, QStringLiteral("SELECT city FROM attorneys WHERE attorneyid = '10'")),
              QStringList({"OCALA"}));
    EXPECT_EQ(module->tblAttorneys->fieldByName(QStringLiteral("City")).asString(), QStringLiteral("OCALA"));
}

TAMORIX_BOTH_ENGINES(AgentMaintenanceTest);
