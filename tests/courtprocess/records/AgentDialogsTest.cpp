#include "courtprocess/data/TamorModuleFixture.h"
#include "courtprocess/records/RecordFormKeys.h"
#include "courtprocess/records/fmTamorAttorneyRecord.h"
#include "courtprocess/records/fmTamorSelectAgent.h"
#include "framework/data/KvMSAccess.h"
#include "platform/dataset/DataSource.h"
#include "platform/sql/SqlDialects.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "support/Components.h"
#include "support/KeyInput.h"
#include "support/MessageBoxRecorder.h"
#include "support/MnemonicKeys.h"
#include "support/ModalDialogSteps.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

using Status = TfrmTamorSelectAgent::StatusFilter;
using Enabled = TfrmTamorSelectAgent::EnabledFilter;

struct WhereCase
{
    Status status;
    Enabled enabled;
    const char *where;
};

const WhereCase WhereCases[] = {
    {Status::StatusPermanent, Enabled::EnabledOnly, "(COALESCE(STATUS,'T') = 'P') AND (COALESCE(Enabled,0) = 1)"},
    {Status::StatusPermanent, Enabled::DisabledOnly, "(COALESCE(STATUS,'T') = 'P') AND (COALESCE(Enabled,0) = 0)"},
    {Status::StatusPermanent, Enabled::EnabledAll, "(COALESCE(STATUS,'T') = 'P')"},
    {Status::StatusTemporary, Enabled::EnabledOnly, "(COALESCE(STATUS,'T') = 'T') AND (COALESCE(Enabled,0) = 1)"},
    {Status::StatusTemporary, Enabled::DisabledOnly, "(COALESCE(STATUS,'T') = 'T') AND (COALESCE(Enabled,0) = 0)"},
    {Status::StatusTemporary, Enabled::EnabledAll, "(COALESCE(STATUS,'T') = 'T')"},
    {Status::StatusAll, Enabled::EnabledOnly, "(COALESCE(Enabled,0) = 1)"},
    {Status::StatusAll, Enabled::DisabledOnly, "(COALESCE(Enabled,0) = 0)"},
    {Status::StatusAll, Enabled::EnabledAll, "(1=1)"},
};

} // namespace

TEST(AgentFilters, TheConditionOfEachFilterCombination)
{
    const SqliteDialect sqlite;
    const PostgresDialect postgres;
    for (const WhereCase &c : WhereCases) {
        EXPECT_EQ(TfrmTamorSelectAgent::AgentsWhere(sqlite, c.status, c.enabled), QLatin1String(c.where));
        // The same with the engine's quoted literals.
        const QString literals = QString::fromLatin1(c.where)
                                     .replace(QStringLiteral("'T'"), postgres.quoteString(QStringLiteral("T")))
                                     .replace(QStringLiteral("'P'"), postgres.quoteString(QStringLiteral("P")));
        EXPECT_EQ(TfrmTamorSelectAgent::AgentsWhere(postgres, c.status, c.enabled), literals);
    }
}

// The module's data module over a suite holding ten agents: eight permanent and enabled, one
// without a status, one without an enabled flag.
class AgentDialogsTest : public TamorModuleTest
{
protected:
    void SetUp() override
    {
        TamorModuleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        module = createModule();
        dtmTamor = module.get();
        addAgent("1-15", "ADAMS", "JOHN", "ADAMS LAW", "P", 1);
        addAgent("K7-15", "SMALL", "ANN", "SMALL & CO", "P", 1);
        addAgent("3-15", "SMITH", "JOHN", "SMITH & SONS", "P", 1);
        addAgent("4-15", "smith", "Mary", "", "P", 1); // typed by another program in lower case
        addAgent("5-15", "SMITHERS", "KEN", "", "P", 1);
        addAgent("6-15", "TURNER", "BOB", "TURNER LLC", "P", 1);
        addAgent("7-15", "WALKER", "SUE", "", "P", 1);
        addAgent("8-15", "YOUNG", "TIM", "", "P", 1);
        addAgent("9-15", "TEMPLE", "TOM", "", QVariant(), 1);
        addAgent("10-15", "NULLMAN", "NED", "", "P", QVariant());
    }

    void TearDown() override
    {
        dtmTamor = nullptr;
        module.reset();
        TamorModuleTest::TearDown();
    }

    void addAgent(const char *id, const char *lname, const char *fmname, const char *firm, const QVariant &status,
                  const QVariant &enabled)
    {
        run(*tamor,
            QStringLiteral(
                "INSERT INTO attorneys (uniquekey, attorneyid, lname, fmname, firmname, city, status, enabled)"
                " VALUES (?, ?, ?, ?, ?, 'HARLOW', ?, ?)"),
            {QStringLiteral("AGENT-") + QLatin1String(id), QLatin1String(id), QLatin1String(lname),
             QLatin1String(fmname), QLatin1String(firm), status, enabled});
    }
    QVariant agentValue(const char *id, const char *column)
    {
        return scalar(*tamor,
                      QStringLiteral("SELECT %1 FROM attorneys WHERE attorneyid = ?").arg(QLatin1String(column)),
                      {QLatin1String(id)});
    }

    static QStringList listedIds(TfrmTamorSelectAgent &dialog)
    {
        QStringList ids;
        Dataset *agents = dialog.qryAgents;
        for (int row = 0; row < agents->recordCount(); ++row)
            ids << agents->rowValue(row, agents->fieldByName(QStringLiteral("ATTORNEYID")).index()).toString();
        return ids;
    }
    static QString currentId(TfrmTamorSelectAgent &dialog)
    {
        return dialog.qryAgents->fieldByName(QStringLiteral("ATTORNEYID")).asString();
    }
    static void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    std::unique_ptr<TdtmTamor> module;
};

// Every Alt key of the two agent dialogs reaches one control, on every page.
TEST_P(AgentDialogsTest, NoTwoControlsOfAPageShareAnAltKey)
{
    QString id;
    whileShown<TfrmTamorSelectAgent>(frmTamorSelectAgent, [](TfrmTamorSelectAgent &dialog) {
        EXPECT_EQ(clashingMenuKeys(&dialog), QStringList());
        EXPECT_EQ(clashingAltKeysOnEveryPage(&dialog), QStringList());
    });
    TfrmTamorSelectAgent::_Execute(nullptr, id);
    whileShown<TfrmTamorAttorneyRecord>(frmTamorAttorneyRecord, [](TfrmTamorAttorneyRecord &dialog) {
        EXPECT_EQ(clashingMenuKeys(&dialog), QStringList());
        EXPECT_EQ(clashingAltKeysOnEveryPage(&dialog), QStringList());
    });
    TfrmTamorAttorneyRecord::_Execute(nullptr, QStringLiteral("3-15"), true);
}

TEST_P(AgentDialogsTest, EachFilterCombinationListsItsAgents)
{
    TfrmTamorSelectAgent dialog;
    dialog.show();
    dialog.RequeryAgents();
    // The stored filters: permanent and enabled, in name order.
    EXPECT_EQ(listedIds(dialog), (QStringList{"1-15", "K7-15", "3-15", "4-15", "5-15", "6-15", "7-15", "8-15"}));

    const QStringList eight{"1-15", "K7-15", "3-15", "4-15", "5-15", "6-15", "7-15", "8-15"};
    struct Listed
    {
        const char *status;
        const char *enabled;
        QStringList ids;
    };
    const Listed cases[] = {
        {"rbStatusPermanent", "rbEnabledEnabled", eight},
        {"rbStatusTemporary", "rbEnabledEnabled", {"9-15"}}, // no status counts as temporary
        {"rbStatusAll", "rbEnabledEnabled", QStringList(eight) << "9-15"},
        {"rbStatusPermanent", "rbEnabledDisabled", {"10-15"}}, // no flag counts as disabled
        {"rbStatusTemporary", "rbEnabledDisabled", {}},
        {"rbStatusAll", "rbEnabledDisabled", {"10-15"}},
        {"rbStatusPermanent", "rbEnabledAll", QStringList(eight) << "10-15"},
        {"rbStatusTemporary", "rbEnabledAll", {"9-15"}},
        {"rbStatusAll", "rbEnabledAll",
         QStringList(eight) << "10-15"
                            << "9-15"},
    };
    for (const Listed &c : cases) {
        click(component<QRadioButton>(dialog, c.status));
        click(component<QRadioButton>(dialog, c.enabled));
        QStringList listed = listedIds(dialog);
        QStringList expected = c.ids;
        listed.sort();
        expected.sort();
        EXPECT_EQ(listed, expected) << c.status << " " << c.enabled;
        EXPECT_EQ(dialog.btnAssign->isEnabled(), !expected.isEmpty()) << c.status << " " << c.enabled;
    }
}

TEST_P(AgentDialogsTest, TypingFindsByPrefixAndTheListKeysMoveThroughIt)
{
    QString id;
    whileShown<TfrmTamorSelectAgent>(frmTamorSelectAgent, [](TfrmTamorSelectAgent &dialog) {
        auto *name = component<QLineEdit>(dialog, "edtFindLastName");
        EXPECT_EQ(dialog.focusWidget(), name);
        EXPECT_EQ(dialog.qryAgents->recordCount(), 8);
        EXPECT_EQ(dialog.grdAgents->currentIndex().row(), 0);
        typeKeys(name, QStringLiteral("smi"));
        EXPECT_EQ(currentId(dialog), QStringLiteral("3-15"));
        EXPECT_EQ(dialog.qryAgents->recNo(), 3);
        EXPECT_EQ(dialog.grdAgents->currentIndex().row(), 2);
        typeKeys(name, QStringLiteral("x")); // "smix" matches nothing
        EXPECT_EQ(currentId(dialog), QStringLiteral("3-15"));

        sendKey(name, Qt::Key_PageDown);
        EXPECT_EQ(dialog.qryAgents->recNo(), 8);
        sendKey(name, Qt::Key_Down);
        EXPECT_EQ(dialog.qryAgents->recNo(), 8);
        for (int i = 0; i < 3; ++i)
            sendKey(name, Qt::Key_Up);
        EXPECT_EQ(dialog.qryAgents->recNo(), 5);
        sendKey(name, Qt::Key_PageUp);
        EXPECT_EQ(dialog.qryAgents->recNo(), 1);
        sendKey(name, Qt::Key_Up);
        EXPECT_EQ(dialog.qryAgents->recNo(), 1);
        EXPECT_EQ(dialog.grdAgents->currentIndex().row(), 0);
        EXPECT_EQ(name->text(), QStringLiteral("smix")); // the list's keys do not edit

        // A held key acts once, when let go.
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(name, &repeated);
        }
        sendKey(name, Qt::Key_Down);
        EXPECT_EQ(dialog.qryAgents->recNo(), 2);

        // The firm page orders by firm (empty firms first) and searches the firm.
        dialog.PageControlFind->setCurrentIndex(1);
        EXPECT_EQ(currentId(dialog), QStringLiteral("K7-15"));
        EXPECT_EQ(listedIds(dialog).mid(4, 3), (QStringList{"1-15", "K7-15", "3-15"}));
        typeKeys(component<QLineEdit>(dialog, "edtFindFirmName"), QStringLiteral("tu"));
        EXPECT_EQ(currentId(dialog), QStringLiteral("6-15"));
        // Enter assigns.
        sendKey(component<QLineEdit>(dialog, "edtFindFirmName"), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(TfrmTamorSelectAgent::_Execute(nullptr, id));
    EXPECT_EQ(id, QStringLiteral("6-15"));
    EXPECT_EQ(frmTamorSelectAgent, nullptr);
}

// A name that matches nobody leaves no agent to assign: Enter says so instead of assigning the
// row an earlier text found, until a text finds an agent or a row is chosen again.
TEST_P(AgentDialogsTest, AFindTextThatFindsNobodyLeavesNoAgentToAssign)
{
    MessageBoxRecorder boxes;
    QString id;
    whileShown<TfrmTamorSelectAgent>(frmTamorSelectAgent, [&boxes](TfrmTamorSelectAgent &dialog) {
        auto *name = component<QLineEdit>(dialog, "edtFindLastName");
        typeKeys(name, QStringLiteral("ZZZQ"));
        EXPECT_FALSE(dialog.grdAgents->currentIndex().isValid());
        EXPECT_FALSE(dialog.btnAssign->isEnabled());
        sendKey(name, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes.shown, QStringList({"information: No agent begins with \"ZZZQ\"."}));
        // The Enter that closes the box is let go in the edit: it asks nothing again.
        QKeyEvent letGo(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(name, &letGo);
        EXPECT_EQ(boxes.shown.size(), 1);

        // Found again: the row shows and Enter may assign.
        for (int i = 0; i < 4; ++i)
            sendKey(name, Qt::Key_Backspace);
        typeKeys(name, QStringLiteral("TUR"));
        EXPECT_EQ(dialog.grdAgents->currentIndex().row(), 5);
        EXPECT_TRUE(dialog.btnAssign->isEnabled());
        typeKeys(name, QStringLiteral("Q"));
        EXPECT_FALSE(dialog.btnAssign->isEnabled());
        // A row chosen with the list's keys is the answer again.
        sendKey(name, Qt::Key_Down);
        EXPECT_EQ(dialog.grdAgents->currentIndex().row(), 6);
        EXPECT_TRUE(dialog.btnAssign->isEnabled());
        sendKey(name, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(TfrmTamorSelectAgent::_Execute(nullptr, id));
    EXPECT_EQ(id, QStringLiteral("7-15"));
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_P(AgentDialogsTest, EachFindPageSetsTheOrderAndTheFirstColumns)
{
    TfrmTamorSelectAgent dialog;
    dialog.show();
    dialog.RequeryAgents();
    const auto firstTitles = [&dialog] {
        QStringList titles;
        const QHeaderView *header = dialog.grdAgents->horizontalHeader();
        for (int visual = 0; visual < 3; ++visual)
            titles << dialog.grdAgents->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
        return titles;
    };
    EXPECT_EQ(firstTitles(), (QStringList{"Attorney Name", "Firm Name", "Street"}));
    struct Order
    {
        int page;
        QStringList titles;
        QString firstId;
    };
    const Order orders[] = {
        {2, {"Record ID", "Attorney Name", "Firm Name"}, "1-15"},
        {1, {"Firm Name", "Attorney Name", "Record ID"}, "4-15"},
        {0, {"Attorney Name", "Firm Name", "Record ID"}, "1-15"},
    };
    for (const Order &order : orders) {
        QTest::mouseClick(dialog.PageControlFind->tabBar(), Qt::LeftButton, {},
                          dialog.PageControlFind->tabBar()->tabRect(order.page).center());
        EXPECT_EQ(dialog.PageControlFind->currentIndex(), order.page);
        EXPECT_EQ(firstTitles(), order.titles) << order.page;
        EXPECT_EQ(listedIds(dialog).first(), order.firstId) << order.page;
        EXPECT_EQ(dialog.grdAgents->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }
}

TEST_P(AgentDialogsTest, AGivenIdIsFoundWithoutRegardToCaseAndADoubleClickAssigns)
{
    QString id = QStringLiteral("k7-15 ");
    whileShown<TfrmTamorSelectAgent>(frmTamorSelectAgent, [](TfrmTamorSelectAgent &dialog) {
        EXPECT_EQ(currentId(dialog), QStringLiteral("K7-15"));
        EXPECT_EQ(dialog.grdAgents->currentIndex().row(), 1);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Agent to Assign"));
        EXPECT_TRUE(dialog.btnAssign->isEnabled());
        const QRect row5 = dialog.grdAgents->visualRect(dialog.grdAgents->model()->index(4, 0));
        // As the window system delivers it: a click, then the double click.
        QTest::mouseClick(dialog.grdAgents->viewport(), Qt::LeftButton, {}, row5.center());
        QTest::mouseDClick(dialog.grdAgents->viewport(), Qt::LeftButton, {}, row5.center());
    });
    EXPECT_TRUE(TfrmTamorSelectAgent::_Execute(nullptr, id));
    EXPECT_EQ(id, QStringLiteral("5-15"));

    // An id the list lacks starts on the first row.
    id = QStringLiteral("9-15");
    whileShown<TfrmTamorSelectAgent>(frmTamorSelectAgent,
                                     [](TfrmTamorSelectAgent &dialog) { EXPECT_EQ(dialog.qryAgents->recNo(), 1); });
    EXPECT_FALSE(TfrmTamorSelectAgent::_Execute(nullptr, id));
}

TEST_P(AgentDialogsTest, CancelAnswersFalseAndAnEmptyIdWhateverWasPassed)
{
    QString id = QStringLiteral("3-15");
    whileShown<TfrmTamorSelectAgent>(frmTamorSelectAgent, [](TfrmTamorSelectAgent &dialog) {
        EXPECT_EQ(currentId(dialog), QStringLiteral("3-15"));
        click(dialog.btnCancel);
    });
    EXPECT_FALSE(TfrmTamorSelectAgent::_Execute(nullptr, id));
    EXPECT_EQ(id, QString());
    EXPECT_EQ(frmTamorSelectAgent, nullptr);
}

TEST_P(AgentDialogsTest, AFilterThatListsNothingDisablesAssign)
{
    QString id = QStringLiteral("3-15");
    whileShown<TfrmTamorSelectAgent>(frmTamorSelectAgent, [](TfrmTamorSelectAgent &dialog) {
        click(component<QRadioButton>(dialog, "rbStatusTemporary"));
        click(component<QRadioButton>(dialog, "rbEnabledDisabled"));
        EXPECT_TRUE(dialog.qryAgents->isEmpty());
        EXPECT_FALSE(dialog.btnAssign->isEnabled());
        EXPECT_EQ(dialog.grdAgents->emptyText(), QStringLiteral("<No Agent Records Found>"));

        sendKey(component<QLineEdit>(dialog, "edtFindLastName"), Qt::Key_Return);
        click(dialog.btnAssign);
        EXPECT_TRUE(dialog.isVisible());
        click(dialog.btnCancel);
    });
    EXPECT_FALSE(TfrmTamorSelectAgent::_Execute(nullptr, id));
    EXPECT_EQ(id, QString());
}

TEST_P(AgentDialogsTest, ReadOnlyRecordTakesNoInputAndLeavesTheRowAlone)
{
    whileShown<TfrmTamorAttorneyRecord>(frmTamorAttorneyRecord, [](TfrmTamorAttorneyRecord &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Agent Record"));
        EXPECT_FALSE(dialog.pnlEdit->isEnabled());
        EXPECT_EQ(dialog.edtLName->text(), QStringLiteral("SMITH"));
        EXPECT_EQ(dialog.cboStatus->currentText(), QStringLiteral("PERMANENT"));
        typeKeys(dialog.edtLName, QStringLiteral("x"));
        click(dialog.chkEnabled);
        EXPECT_EQ(dialog.edtLName->text(), QStringLiteral("SMITH"));
        EXPECT_EQ(dialog.qryRecord->state(), Dataset::State::Browse);
        sendKey(&dialog, Qt::Key_Escape);
    });
    TfrmTamorAttorneyRecord::_Execute(nullptr, QStringLiteral("3-15"), false);
    EXPECT_EQ(frmTamorAttorneyRecord, nullptr);
    EXPECT_EQ(agentValue("3-15", "lname").toString(), QStringLiteral("SMITH"));
    EXPECT_EQ(agentValue("3-15", "enabled").toInt(), 1);
}

TEST_P(AgentDialogsTest, EditedRecordIsPostedInCapitalsWhenItCloses)
{
    whileShown<TfrmTamorAttorneyRecord>(frmTamorAttorneyRecord, [this](TfrmTamorAttorneyRecord &dialog) {
        EXPECT_TRUE(dialog.pnlEdit->isEnabled());
        EXPECT_EQ(dialog.edtFirmName->text(), QString());
        typeKeys(dialog.edtFirmName, QStringLiteral("acme legal"));
        EXPECT_EQ(dialog.edtFirmName->text(), QStringLiteral("ACME LEGAL"));
        typeKeys(dialog.edtEmailAddress, QStringLiteral("Mary.Smith@Example.org"));
        // Free text in the status combo, in capitals and cut to the column's one character.
        sendKey(dialog.cboStatus, Qt::Key_A, QString(), Qt::ControlModifier);
        typeKeys(dialog.cboStatus, QStringLiteral("xq"));
        EXPECT_EQ(dialog.cboStatus->currentText(), QStringLiteral("XQ"));
        // The id cannot be changed.
        typeKeys(dialog.edtAttorneyID, QStringLiteral("9"));
        EXPECT_EQ(dialog.edtAttorneyID->text(), QStringLiteral("4-15"));
        // Another user changes another column meanwhile: only our columns are written.
        run(*tamor, QStringLiteral("UPDATE attorneys SET city = 'ELSEWHERE' WHERE attorneyid = '4-15'"));
        sendKey(&dialog, Qt::Key_Escape);
    });
    TfrmTamorAttorneyRecord::_Execute(nullptr, QStringLiteral("4-15"), true);
    EXPECT_EQ(agentValue("4-15", "firmname").toString(), QStringLiteral("ACME LEGAL"));
    EXPECT_EQ(agentValue("4-15", "emailaddress").toString(), QStringLiteral("Mary.Smith@Example.org"));
    EXPECT_EQ(agentValue("4-15", "status").toString(), QStringLiteral("X"));
    EXPECT_EQ(agentValue("4-15", "city").toString(), QStringLiteral("ELSEWHERE"));
    EXPECT_EQ(agentValue("4-15", "lname").toString(), QStringLiteral("smith"));
}

TEST_P(AgentDialogsTest, AnUnknownOrDeletedAgentTakesNoInput)
{
    int shown = 0;
    QTimer::singleShot(0, [&shown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++shown;
            modal->close();
        }
    });
    TfrmTamorAttorneyRecord::_Execute(nullptr, QStringLiteral("NOPE-15"), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(frmTamorAttorneyRecord, nullptr);

    // A row deleted between opening and showing takes no input (typing would insert an agent).
    TfrmTamorAttorneyRecord dialog;
    ASSERT_TRUE(dialog.OpenAgentRecord(true, QStringLiteral("7-15")));
    run(*tamor, QStringLiteral("DELETE FROM attorneys WHERE attorneyid = '7-15'"));
    dialog.show();
    EXPECT_FALSE(dialog.pnlEdit->isEnabled());
    typeKeys(dialog.edtLName, QStringLiteral("x"));
    dialog.OpenAgentRecord(false);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM attorneys")).toInt(), 9);
}

namespace {

// A record form's page control of four case-style memos, followed by an edit: Tab is offered
// to the page control first.
class CaseStyleForm : public QWidget
{
public:
    CaseStyleForm(DataSource *source)
    {
        auto *layout = new QVBoxLayout(this);
        pages = new QTabWidget(this);
        layout->addWidget(pages);
        for (const char *field : {"PLAINTIFF", "DEFENDANT", "THIRDPARTY", "COMMENTS"}) {
            auto *page = new QWidget;
            auto *pageLayout = new QVBoxLayout(page);
            auto *memo = new DbMemo(page);
            memo->setBinding(bindField(source, QLatin1String(field)));
            pageLayout->addWidget(memo);
            memos << memo;
            pages->addTab(page, QLatin1String(field));
        }
        after = new QLineEdit(this);
        layout->addWidget(after);
    }

    QTabWidget *pages;
    QList<DbMemo *> memos;
    QLineEdit *after;

protected:
    bool focusNextPrevChild(bool next) override
    {
        QKeyEvent key(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab,
                      next ? Qt::NoModifier : Qt::ShiftModifier);
        return HandlePageTabKey(focusWidget(), pages, &key) || QWidget::focusNextPrevChild(next);
    }
};

} // namespace

TEST_P(AgentDialogsTest, TabThroughBoundMemosChangesPagesWithoutEditingTheRecord)
{
    run(*tamor, QStringLiteral(
                    "INSERT INTO receipts (uniquekey, receiptno, category, plaintiff, defendant, thirdparty, comments)"
                    " VALUES ('R-1', 'HCSO15TMR000001NON', 'NON', 'P', 'D', 'T', 'C')"));
    TKvMSQuery *document = module->tblDocView;
    document->close();
    document->parameter(QStringLiteral("RECEIPTNO")).setValue(QStringLiteral("HCSO15TMR000001NON"));
    document->open();
    CaseStyleForm form(module->dsDocView);
    form.show();
    QApplication::setActiveWindow(&form);
    form.memos[0]->setFocus(Qt::OtherFocusReason);

    sendKey(form.memos[0], Qt::Key_Tab);
    EXPECT_EQ(form.pages->currentIndex(), 1);
    EXPECT_TRUE(form.memos[1]->hasFocus());
    EXPECT_EQ(document->state(), Dataset::State::Browse);

    form.pages->setCurrentIndex(3);
    form.memos[3]->setFocus(Qt::OtherFocusReason);
    sendKey(form.memos[3], Qt::Key_Tab);
    EXPECT_TRUE(form.after->hasFocus());
    EXPECT_EQ(form.pages->currentIndex(), 3);
    EXPECT_EQ(document->state(), Dataset::State::Browse);
    EXPECT_EQ(form.memos[3]->text(), QStringLiteral("C"));
}

TAMORIX_BOTH_ENGINES(AgentDialogsTest);
