/*
 * Exercises the assigned-agent frame of a record form against a database seeded in SetUp with two
 * attorneys: 101-14, with a firm, and 102-14, without. Each test first calls showDocument, which
 * inserts one receipt naming an agent id, opens it through the module, wraps the module's
 * dsDocView in a CaseStyleHost and asks the frame to display the agent. The test then clicks the
 * frame's buttons. Dialogs are answered by whileShown steps registered before the click that opens
 * them, and message boxes are recorded and answered through boxes. Results are read back both from
 * the database (storedAgent, agentCount) and from which parts of the frame are visible
 * (shownParts).
 */
#include "courtprocess/data/TamorModuleFixture.h"
#include "courtprocess/records/faAssignedAgent.h"
#include "courtprocess/records/fmTamorAttorneyRecord.h"
#include "courtprocess/records/fmTamorSelectAgent.h"
#include "framework/data/KvMSAccess.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbMemo.h"
#include "support/ModalDialogSteps.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// A record form's case style: the agent frame over the document, then the pages "Plaintiffs"
// and "Defendants" with their memos.
class CaseStyleHost : public QWidget
{
public:
    explicit CaseStyleHost(DataSource *document)
    {
        // Stacks the frame above the tab pages, as a record form lays them out.
        auto *layout = new QVBoxLayout(this);
        agent = new TfraAssignedAgent(this);
        layout->addWidget(agent);
        pages = new QTabWidget(this);
        layout->addWidget(pages);
        // DEFENDANT is added first, so PLAINTIFF becomes tab index 1 and memos[1] is the plaintiff
        // memo; the Assign test relies on both indexes.
        for (const char *field : {"DEFENDANT", "PLAINTIFF"}) {
            auto *page = new QWidget;
            auto *memo = new DbMemo(page);
            (new QVBoxLayout(page))->addWidget(memo);
            memo->setBinding(bindField(document, QLatin1String(field)));
            pages->addTab(page, QLatin1String(field));
            memos << memo;
        }
        // Index 1 is the PLAINTIFF page by the loop's order above; the frame is told to lead to
        // this page after an assignment.
        plaintiffs = pages->widget(1);
        // Called last, after the memos are bound and the pages exist, since the frame receives
        // both the tab widget and the target page.
        agent->Setup(document, pages, plaintiffs);
    }

    TfraAssignedAgent *agent;
    QTabWidget *pages;
    QWidget *plaintiffs;
    QList<DbMemo *> memos;
};

} // namespace

// The frame on a document of the module data module, over a suite holding two agents.
class AssignedAgentFrameTest : public TamorModuleTest
{
protected:
    void SetUp() override
    {
        TamorModuleTest::SetUp();
        // A skipped or fatally failed base setup leaves no database to seed, so nothing more is
        // done.
        if (IsSkipped() || HasFatalFailure())
            return;
        module = createModule();
        // Non-owning pointer to the same module; TearDown nulls it before the module that owns it
        // is released.
        dtmTamor = module.get();
        // Both attorneys are seeded with status P and enabled; 102-14 has an empty firm name.
        for (const auto &[id, lname, firm] :
             {std::tuple{"101-14", "ADAMS", "ADAMS LAW"}, std::tuple{"102-14", "BAKER", ""}})
            run(*tamor,
                QStringLiteral("INSERT INTO attorneys (uniquekey, attorneyid, lname, fmname, title, firmname, street,"
                               " city, state, status, enabled) VALUES (?, ?, ?, 'JOHN Q', 'ESQ.', ?, '12 MAIN ST',"
                               " 'HARLOW', 'FL', 'P', 1)"),
                {QStringLiteral("AGENT-") + QLatin1String(id), QLatin1String(id), QLatin1String(lname),
                 QLatin1String(firm)});
    }

    void TearDown() override
    {
        // The host is released first because its memos and frame are bound to the module's data
        // source, which module.reset() destroys.
        host.reset();
        dtmTamor = nullptr;
        other.reset();
        module.reset();
        TamorModuleTest::TearDown();
    }

    // The document, naming the agent, opened as the document form finds it, and the frame shown.
    void showDocument(const QVariant &attorneyId)
    {
        // Every call uses the fixed key 'R-1', so a test that shows a second document must first
        // delete the earlier receipt. A null attorneyId leaves the column NULL.
        run(*tamor,
            QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, category, attorneyid, plaintiff)"
                           " VALUES ('R-1', ?, 'NON', ?, 'STATE')"),
            {Paper, attorneyId});
        // Opens the document through the module's own entry point, so the frame sees the same
        // dataset the document form would.
        module->OpenDocument(Paper);
        host = std::make_unique<CaseStyleHost>(module->dsDocView);
        host->show();
        QApplication::setActiveWindow(host.get());
        // The explicit call is what makes the frame look up the agent and choose which parts to
        // show.
        host->agent->ShowAssignedAgent();
    }
    QVariant storedAgent() const
    {
        // scalar is called through a non-const this. COALESCE makes a NULL column read as an empty
        // string, so tests can compare a cleared agent with QString().
        return const_cast<AssignedAgentFrameTest *>(this)->scalar(
            *tamor, QStringLiteral("SELECT COALESCE(attorneyid, '') FROM receipts WHERE receiptno = ?"), {Paper});
    }
    // Counts all attorneys; the seeded two make the baseline, so a change shows whether an action
    // added or deleted rows.
    int agentCount() { return scalar(*tamor, QStringLiteral("SELECT count(*) FROM attorneys")).toInt(); }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Which of the frame's parts show: block, Assign, View, Clear, New, New Temp.
    QList<bool> shownParts() const
    {
        const TfraAssignedAgent &f = *host->agent;
        // Order matches AgentParts and NoAgentParts below: block, Assign, View, Clear, New, New
        // Temp.
        return {f.pnlAgentDisplay->isVisible(), f.btnAgentAssign->isVisible(), f.btnAgentView->isVisible(),
                f.btnAgentClear->isVisible(),   f.btnAgentAddNew->isVisible(), f.btnAgentAddNewTemp->isVisible()};
    }

    const QString Paper = QStringLiteral("HCSO15TMR000001NON");
    // With an agent, the block, View and Clear show. Without one, exactly the other three show
    // (Assign, New, New Temp), so the two lists are complementary.
    const QList<bool> AgentParts{true, false, true, true, false, false};
    const QList<bool> NoAgentParts{false, true, false, false, true, true};
    std::unique_ptr<TdtmTamor> module;
    std::unique_ptr<TdtmTamor> other;
    std::unique_ptr<CaseStyleHost> host;
    MessageBoxRecorder boxes;
};

TEST_P(AssignedAgentFrameTest, TheBlockShowsExactlyWhileTheRecordNamesAnExistingAgent)
{
    const struct
    {
        const char *name;
        QVariant id;
        bool shown;
    } cases[] = {
        {"existing", QStringLiteral("101-14"), true},
        {"existing, padded", QStringLiteral(" 101-14"), true},
        {"deleted meanwhile", QStringLiteral("99-15"), false},
        {"none", QVariant(), false},
        {"blank", QStringLiteral("  "), false},
    };
    for (const auto &c : cases) {
        // Clears the previous case's receipt, whose fixed key would otherwise collide with the new
        // insert.
        run(*tamor, QStringLiteral("DELETE FROM receipts"));
        showDocument(c.id);
        EXPECT_EQ(shownParts(), c.shown ? AgentParts : NoAgentParts) << c.name;
        if (c.shown) {
            EXPECT_EQ(host->agent->dbedAgentLName->text(), QStringLiteral("ADAMS")) << c.name;
            EXPECT_EQ(host->agent->dbedAgentFirmName->text(), QStringLiteral("ADAMS LAW")) << c.name;
            EXPECT_EQ(host->agent->dbedAgentTitle->text(), QStringLiteral("ESQ.")) << c.name;
            EXPECT_EQ(host->agent->dbedAgentStatus->text(), QStringLiteral("P")) << c.name;
            // The block shows the agent for reading only; edits go through View.
            EXPECT_FALSE(host->agent->pnlAgentDisplay->isEnabled()) << c.name;
        }
        // The display takes no lock and leaves the document as it found it.
        EXPECT_EQ(module->tblDocView->state(), Dataset::State::Browse) << c.name;
    }

    // The agent deleted while the document shows: the next look hides the block.
    run(*tamor, QStringLiteral("DELETE FROM receipts"));
    showDocument(QStringLiteral("102-14"));
    EXPECT_EQ(shownParts(), AgentParts);
    // The attorney row is removed behind the frame's back; the frame's view is stale until the
    // next ShowAssignedAgent call.
    run(*tamor, QStringLiteral("DELETE FROM attorneys WHERE attorneyid = '102-14'"));
    host->agent->ShowAssignedAgent();
    EXPECT_EQ(shownParts(), NoAgentParts);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(AssignedAgentFrameTest, ClearAsksFirstAndYesEmptiesTheAgent)
{
    showDocument(QStringLiteral("101-14"));
    // First click answered No: the question must appear and nothing may change.
    boxes.answer = false;
    click(host->agent->btnAgentClear);
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("question: Clear Assigned Agent?")});
    EXPECT_EQ(storedAgent(), QStringLiteral("101-14"));
    EXPECT_EQ(shownParts(), AgentParts);

    boxes.clear();
    boxes.answer = true;
    click(host->agent->btnAgentClear);
    EXPECT_EQ(storedAgent(), QString());
    EXPECT_EQ(shownParts(), NoAgentParts);
    EXPECT_EQ(module->tblDocView->state(), Dataset::State::Browse);
    // Clearing only empties the receipt's attorneyid; the attorney row itself remains, so the
    // count stays at the seeded two.
    EXPECT_EQ(agentCount(), 2);
}

TEST_P(AssignedAgentFrameTest, ADocumentLockedElsewhereKeepsItsAgent)
{
    showDocument(QStringLiteral("101-14"));
    // A second module opens the same receipt and holds it in Edit, so this frame's write has to
    // fail on the record lock.
    other = createModule();
    other->OpenDocument(Paper);
    other->tblDocView->edit();
    boxes.answer = true;
    click(host->agent->btnAgentClear);
    EXPECT_EQ(storedAgent(), QStringLiteral("101-14"));
    EXPECT_EQ(shownParts(), AgentParts);
    // Exactly one error box reports the refused write; the stored agent and the shown parts stay
    // as before.
    ASSERT_EQ(boxes.kinds.count(MessageBoxes::Kind::Error), 1) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    // Releases the other module's lock so TearDown can drop it cleanly.
    other->tblDocView->cancel();
}

TEST_P(AssignedAgentFrameTest, AssignTakesTheChosenAgentAndLeadsToThePlaintiffs)
{
    showDocument(QVariant());
    // The step runs once the selection dialog is shown. It clicks the second grid row, which the
    // assertions below show to be 102-14 (BAKER), then Assign.
    whileShown<TfrmTamorSelectAgent>(frmTamorSelectAgent, [](TfrmTamorSelectAgent &dialog) {
        const QRect second = dialog.grdAgents->visualRect(dialog.grdAgents->model()->index(1, 0));
        QTest::mouseClick(dialog.grdAgents->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseClick(dialog.btnAssign, Qt::LeftButton);
    });
    click(host->agent->btnAgentAssign);
    EXPECT_EQ(storedAgent(), QStringLiteral("102-14"));
    EXPECT_EQ(shownParts(), AgentParts);
    EXPECT_EQ(host->agent->dbedAgentLName->text(), QStringLiteral("BAKER"));
    // After the assignment the frame switches to the plaintiffs page and focuses its memo,
    // memos[1].
    EXPECT_EQ(host->pages->currentWidget(), host->plaintiffs);
    EXPECT_EQ(host->focusWidget(), host->memos[1]);

    // Cancel changes nothing.
    run(*tamor, QStringLiteral("UPDATE receipts SET attorneyid = NULL"));
    host->agent->ShowAssignedAgent();
    // Moving back to page 0 lets the check below prove that a cancelled choice does not switch
    // pages.
    host->pages->setCurrentIndex(0);
    whileShown<TfrmTamorSelectAgent>(
        frmTamorSelectAgent, [](TfrmTamorSelectAgent &dialog) { QTest::mouseClick(dialog.btnCancel, Qt::LeftButton); });
    click(host->agent->btnAgentAssign);
    EXPECT_EQ(storedAgent(), QString());
    EXPECT_EQ(host->pages->currentIndex(), 0);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(AssignedAgentFrameTest, NewAgentsTakeTheNextNumberAndOpenForEditing)
{
    showDocument(QVariant());
    // Reads the ATTORNEY counter before any click; New takes this number and New Temp the one
    // after it.
    const int first = scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = 'ATTORNEY'")).toInt();
    const QString year = QStringLiteral("15"); // the fixture's today is 5 March 2015
    // New stores status P and New Temp status T; offset counts the numbers already consumed in
    // earlier rounds.
    for (const auto &[button, status, offset] :
         {std::tuple{host->agent->btnAgentAddNew, "P", 0}, std::tuple{host->agent->btnAgentAddNewTemp, "T", 1}}) {
        // Example: with a counter of 14 the ids are "14-15" and then "15-15", the second part
        // being the fixture's two-digit year.
        const QString expected = QStringLiteral("%1-%2").arg(first + offset).arg(year);
        QString shownId;
        // The dialog is already open for editing when it appears, with the new id in its field.
        whileShown<TfrmTamorAttorneyRecord>(frmTamorAttorneyRecord, [&shownId](TfrmTamorAttorneyRecord &dialog) {
            shownId = dialog.edtAttorneyID->text();
            EXPECT_TRUE(dialog.pnlEdit->isEnabled());
        });
        click(button);
        EXPECT_EQ(shownId, expected) << status;
        EXPECT_EQ(storedAgent(), expected) << status;
        EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT status FROM attorneys WHERE attorneyid = ?"), {expected}),
                  QLatin1String(status));
        EXPECT_EQ(shownParts(), AgentParts) << status;
        // Clears the assignment and redisplays, so the next round starts from the no-agent
        // buttons.
        run(*tamor, QStringLiteral("UPDATE receipts SET attorneyid = NULL"));
        host->agent->ShowAssignedAgent();
    }
    // The two seeded attorneys plus one from each button.
    EXPECT_EQ(agentCount(), 4);
}

TEST_P(AssignedAgentFrameTest, NewAgentWithoutACounterWarnsAndChangesNothing)
{
    showDocument(QVariant());
    // Without the ATTORNEY counter row no number can be drawn.
    run(*tamor, QStringLiteral("DELETE FROM nextno WHERE type = 'ATTORNEY'"));
    for (QPushButton *button : {host->agent->btnAgentAddNew, host->agent->btnAgentAddNewTemp}) {
        boxes.clear();
        click(button);
        EXPECT_EQ(boxes.shown,
                  QStringList{QStringLiteral(
                      "warning: Error Adding New Attorney. System could not assign a Next Attorney Number.")});
        EXPECT_EQ(storedAgent(), QString());
        EXPECT_EQ(agentCount(), 2);
        EXPECT_EQ(shownParts(), NoAgentParts);
        // No record dialog was ever created, so no half-made attorney is left behind.
        EXPECT_EQ(frmTamorAttorneyRecord, nullptr);
    }
}

TEST_P(AssignedAgentFrameTest, ViewOpensTheAgentForEditing)
{
    showDocument(QStringLiteral("101-14"));
    QString shownId;
    // Types the name in lower case; after accept the frame shows it upper-cased, as the check
    // below expects.
    whileShown<TfrmTamorAttorneyRecord>(frmTamorAttorneyRecord, [&shownId](TfrmTamorAttorneyRecord &dialog) {
        shownId = dialog.edtAttorneyID->text();
        EXPECT_TRUE(dialog.pnlEdit->isEnabled());
        dialog.edtLName->selectAll();
        QTest::keyClicks(dialog.edtLName, QStringLiteral("adamson"));
        dialog.accept();
    });
    click(host->agent->btnAgentView);
    EXPECT_EQ(shownId, QStringLiteral("101-14"));
    // Shown again after the dialog: the changed name.
    EXPECT_EQ(host->agent->dbedAgentLName->text(), QStringLiteral("ADAMSON"));
}

// Instantiates the parameterized TEST_P tests above with the parameters the macro supplies.
TAMORIX_BOTH_ENGINES(AssignedAgentFrameTest);
