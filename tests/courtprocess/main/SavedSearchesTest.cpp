/*
 * Tests the saved-searches list against a live EMPMAST database. The fixture builds the list the
 * way the main window does: its callbacks store after-login handlers and report a simulated
 * logged-in personnel number. Each test seeds rows with raw SQL, drives the list or a search bar,
 * then compares the list's captions with the rows read back from the table. login() sets the
 * number before it runs the stored handlers, so lists made earlier reload at that point. Tests
 * cover ownership by user and program name, naming new saves, renaming, deleting, locks held by
 * another session, the delete prompt, mobile mode and the show/hide menu action.
 */
#include "SearchFixture.h"

#include "courtprocess/main/fraSavedSearches.h"
#include "courtprocess/main/fraTMRDocsSearch.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/KvUniqueID.h"
#include "support/MessageBoxRecorder.h"
#include "support/Components.h"

#include <QAction>
#include <QTest>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTabWidget>

namespace {

// Program names that divide saved searches between lists. A list shows only the rows whose
// programname equals the name given to SetProgramName.
const QString kDocuments = QStringLiteral("RADAVUVOD");
const QString kExecutions = QStringLiteral("ZUZAZUDUDA");

} // namespace

class SavedSearchesTest : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        // On a skipped or failed base setup the fixture returns early, so dbEmpMast is left
        // without a connect string.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the connect string is set here. The list receives this database object, and test
        // ListsBelong... disconnects it to check that the list connects again.
        dbEmpMast.SetConnectString(connectionString(QStringLiteral("EMPMAST")));
        // Confirmation prompts are accepted by default. DeleteKeyAndMenuEntryAskBeforeDeleting
        // switches the answer to false to check that refusing changes nothing.
        boxes.answer = true;
    }
    void TearDown() override
    {
        // Disconnects the list's database before the base teardown closes the fixture's datasets
        // and drops its connections.
        dbEmpMast.Disconnect();
        SearchFixture::TearDown();
    }

    // The list as the main window builds it: connection, login events and the program name.
    std::unique_ptr<TfraSavedSearches> makeList(const QString &programName, bool mobile = false)
    {
        TSavedSearchesSetup setup;
        setup.MobileInstallation = mobile;
        setup.Database = &dbEmpMast;
        // Handlers are stored rather than run, so login() can call them later. The mobile test
        // checks that nothing was stored.
        setup.AddAfterLoginEvent = [this](std::function<void()> handler) { afterLogin.push_back(std::move(handler)); };
        // Counts as logged in exactly when loggedInPerNo is non-empty, so a list built before
        // login() starts empty.
        setup.IsLoggedIn = [this] { return !loggedInPerNo.isEmpty(); };
        setup.LoginPerNo = [this] { return loggedInPerNo; };
        auto list = std::make_unique<TfraSavedSearches>(setup);
        list->SetProgramName(programName);
        return list;
    }

    void login(const QString &perNo)
    {
        // The number is set before the handlers run, because each handler reads it back through
        // the LoginPerNo lambda. Calling login() again runs every stored handler again.
        loggedInPerNo = perNo;
        for (const auto &handler : afterLogin)
            handler();
    }

    void addSaved(const QString &programName, const QString &perNo, const QString &name,
                  const QString &state = QString())
    {
        // Writes straight to the table with a fresh unique key, bypassing the list, the way
        // another session would. The summary is always "SUMMARY OF " plus the name, which the
        // tooltip checks rely on.
        exec(QStringLiteral("EMPMAST"),
             QStringLiteral("INSERT INTO savedsearches (uniquekey, programname, perno, searchname, searchstate, "
                            "searchsummary) VALUES (?, ?, ?, ?, ?, ?)"),
             {NewUniqueKey(), programName, perNo, name, state, QStringLiteral("SUMMARY OF ") + name});
    }

    QStringList storedNames(const QString &perNo)
    {
        QSqlQuery q(rawConnection(QStringLiteral("EMPMAST")));
        // The database does the ordering, so the expected name lists are written in that order.
        q.prepare(QStringLiteral("SELECT searchname FROM savedsearches WHERE perno = ? ORDER BY searchname"));
        q.addBindValue(perNo);
        // EXPECT rather than ASSERT: a failed query records the failure and still returns an empty
        // list.
        EXPECT_TRUE(q.exec());
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    QString storedState(const QString &perNo, const QString &name)
    {
        QSqlQuery q(rawConnection(QStringLiteral("EMPMAST")));
        q.prepare(QStringLiteral("SELECT searchstate FROM savedsearches WHERE perno = ? AND searchname = ?"));
        q.addBindValue(perNo);
        q.addBindValue(name);
        // Requires exactly one matching row to exist. If none exists, the failure is recorded and
        // the returned value is not a stored state.
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toString();
    }

    static QListWidget *view(TfraSavedSearches &list) { return component<QListWidget>(list, "lvSavedSearches"); }

    static QStringList captions(TfraSavedSearches &list)
    {
        QStringList result;
        // Reads the rows in display order, so comparing the result with an ordered list also
        // checks how the list sorted its entries.
        for (int row = 0; row < view(list)->count(); ++row)
            result << view(list)->item(row)->text();
        return result;
    }

    static QListWidgetItem *select(TfraSavedSearches &list, const QString &caption)
    {
        // Exact, case-sensitive match on the caption. More than one hit is reported as a failure
        // but the first hit is still used.
        const auto found = view(list)->findItems(caption, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << caption.toStdString();
        if (found.isEmpty())
            return nullptr;
        // Making the item current is what DeleteSelectedSearch and OpenSelectedSearch act on.
        view(list)->setCurrentItem(found.first());
        return found.first();
    }

    TKvSQLDatabase dbEmpMast;
    MessageBoxRecorder boxes;
    // Handlers the list registered through AddAfterLoginEvent, in registration order.
    std::vector<std::function<void()>> afterLogin;
    QString loggedInPerNo;
};

TEST_P(SavedSearchesTest, ListsBelongToTheLoggedInUserAndTheirList)
{
    // Three rows across two users and two programs. Each (user, program) pair matches exactly one
    // row.
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Served in May"));
    addSaved(kDocuments, QStringLiteral("1002"), QStringLiteral("Someone else's"));
    addSaved(kExecutions, QStringLiteral("1001"), QStringLiteral("Open writs"));

    auto docs = makeList(kDocuments);
    // The list loads nothing until login, even though rows for this program exist.
    EXPECT_TRUE(captions(*docs).isEmpty()) << "nobody logged in";
    login(QStringLiteral("1001"));
    EXPECT_EQ(captions(*docs), QStringList({"Served in May"}));
    // This list is built after the login, so it must load during construction, with no handler
    // call.
    auto execs = makeList(kExecutions);
    EXPECT_EQ(captions(*execs), QStringList({"Open writs"})) << "created after the login: loaded at once";

    // After the disconnect, the next login forces the existing lists to reconnect before they
    // reload for user 1002.
    dbEmpMast.Disconnect(); // the list follows the database to its next connection
    login(QStringLiteral("1002"));
    EXPECT_EQ(captions(*docs), QStringList({"Someone else's"}));
    EXPECT_TRUE(captions(*execs).isEmpty());

    QListWidgetItem *item = select(*docs, QStringLiteral("Someone else's"));
    // The info tip is the stored summary. The item's tooltip role holds the same text wrapped in
    // markup that names a Courier New font.
    EXPECT_EQ(docs->lvSavedSearchesInfoTip(item), QStringLiteral("SUMMARY OF Someone else's"));
    const QString tip = item->data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Courier New"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("SUMMARY OF Someone else's"))) << tip.toStdString();
}

TEST_P(SavedSearchesTest, SavingTakesTheSmallestFreeNumberAndKeepsTheStateExactly)
{
    // User 1001 holds "search 1" (lowercase) and "Search 3". User 1002 holds "Search 2", which
    // must not count as taken for 1001.
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("search 1"));
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Search 3"));
    addSaved(kDocuments, QStringLiteral("1002"), QStringLiteral("Search 2"));
    addDocument(QStringLiteral("AB15TMR000001CLD"), QStringLiteral("NOT SERVED"), QStringLiteral("Smith"), {});
    addDocument(QStringLiteral("AB15TMR000002ENF"), QStringLiteral("NOT SERVED"), QStringLiteral("SMITHERS"), {});
    addDocument(QStringLiteral("AB15TMR000003CLD"), QStringLiteral("NOT SERVED"), QStringLiteral("Jones"), {});
    login(QStringLiteral("1001"));
    auto list = makeList(kDocuments);
    TfraTMRDocsSearch bar(docsSources());
    QString barState;
    // Relays each save from the bar to the list and keeps the exact state string so it can be
    // compared later.
    bar.OnSaveSearch = [&](const QString &state, const QString &summary) {
        barState = state;
        list->SaveSearch(state, summary);
    };
    // Opening a saved entry hands its stored state back to the bar.
    list->OnOpenSearch = [&](const QString &state) { bar.SetSearchString(state); };

    auto *tabs = component<QTabWidget>(bar, "pcSearch");
    // Page 1 holds the subject fields. The save captures the current page along with the typed
    // name.
    tabs->setCurrentIndex(1);
    component<QLineEdit>(bar, "edtSubjectName")->setText(QStringLiteral("SMITH"));
    component<QAction>(bar, "actSave")->trigger();

    // The new entry takes "Search 2". "search 1" counts as taken despite its case, 1002's row does
    // not count, so 2 is the smallest free number.
    EXPECT_EQ(captions(*list), QStringList({"search 1", "Search 2", "Search 3"}));
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"search 1", "Search 2", "Search 3"}));
    // Requires the state to contain both characters 31 and 2, so the comparison below cannot pass
    // on an empty or trivial string.
    ASSERT_TRUE(barState.contains(QChar(31)) && barState.contains(QChar(2)));
    EXPECT_EQ(storedState(QStringLiteral("1001"), QStringLiteral("Search 2")), barState) << "stored as the bar gave it";

    // Reopening in a cleared bar on another page restores the page, the field and the result.
    component<QAction>(bar, "actClearAll")->trigger();
    tabs->setCurrentIndex(3);
    // Reloads the entries from the table before one is selected and opened.
    list->RefreshSavedList();
    select(*list, QStringLiteral("Search 2"));
    // Goes through OnOpenSearch into SetSearchString, which must switch back from page 3 to page
    // 1, refill the field and run the search.
    list->OpenSelectedSearch();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(component<QLineEdit>(bar, "edtSubjectName")->text(), QStringLiteral("SMITH"));
    // The prefix "SMITH" matches both Smith and SMITHERS regardless of case. Jones does not match.
    EXPECT_EQ(column(*tblDocMain, QStringLiteral("NAME")), QStringList({"Smith", "SMITHERS"}));
    EXPECT_EQ(bar.SearchString(), barState);
}

TEST_P(SavedSearchesTest, RenameRefusesAnotherEntrysNameInAnyCase)
{
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Search 1"));
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Search 3"));
    login(QStringLiteral("1001"));
    auto list = makeList(kDocuments);

    QListWidgetItem *item = select(*list, QStringLiteral("Search 3"));
    // "SEARCH 1" differs from "Search 1" only in case and is still refused. The method returns
    // false, shows one message and leaves the caption and the table unchanged.
    EXPECT_FALSE(list->lvSavedSearchesEdited(item, QStringLiteral("SEARCH 1")));
    EXPECT_EQ(
        boxes.messages,
        QStringList({"A search with the name you specified already exists.\r\nSpecify a different search name."}));
    EXPECT_EQ(item->text(), QStringLiteral("Search 3"));
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Search 1", "Search 3"}));

    // Keeping the entry's current name is no conflict and shows no message.
    EXPECT_TRUE(list->lvSavedSearchesEdited(item, QStringLiteral("Search 3"))) << "its own name is accepted";
    EXPECT_TRUE(list->lvSavedSearchesEdited(item, QStringLiteral("Evictions")));
    // After the rename the list is re-sorted, so "Evictions" now comes before "Search 1".
    EXPECT_EQ(captions(*list), QStringList({"Evictions", "Search 1"}));
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Evictions", "Search 1"}));
    EXPECT_EQ(boxes.messages.size(), 1);

    // The same through the list's in-place editor (menu "Rename...", type, Enter).
    const auto renameInPlace = [&](const QString &caption, const QString &typed) {
        // The view must be visible before the rename action can open an in-place editor in it.
        list->show();
        select(*list, caption);
        component<QAction>(*list, "miSavedSearchRename")->trigger();
        // Lets the editor created by the rename action appear before it is searched for.
        QApplication::processEvents();
        auto *editor = view(*list)->viewport()->findChild<QLineEdit *>();
        // ASSERT inside the lambda only leaves the lambda, so the calls after it still run.
        ASSERT_TRUE(editor);
        editor->setText(typed);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Enter commits the editor, which routes the typed text through the same rename check.
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
    };
    renameInPlace(QStringLiteral("Evictions"), QStringLiteral("search 1"));
    // The in-place path shows the same refusal message, bringing the total to two.
    EXPECT_EQ(boxes.messages.size(), 2);
    EXPECT_EQ(captions(*list), QStringList({"Evictions", "Search 1"}));
    renameInPlace(QStringLiteral("Evictions"), QStringLiteral("Writs"));
    EXPECT_EQ(captions(*list), QStringList({"Search 1", "Writs"}));
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Search 1", "Writs"}));
}

TEST_P(SavedSearchesTest, RenameAndDeleteRespectAnotherSessionsLock)
{
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Search 1"));
    login(QStringLiteral("1001"));
    auto list = makeList(kDocuments);

    // A second connection, separate from the list's, opens the table and starts editing its first
    // row (the only row), keeping that edit pending.
    auto otherConnection = SqlConnection::open(connectionString(QStringLiteral("EMPMAST")));
    TKvMSQuery other;
    other.setConnection(otherConnection.get());
    other.setSql(QStringLiteral("SELECT * FROM SavedSearches"));
    other.open();
    other.edit();

    QListWidgetItem *item = select(*list, QStringLiteral("Search 1"));
    // The lock surfaces as an EKvDBLockError exception rather than a false return. The caption
    // keeps its old text.
    EXPECT_THROW(list->lvSavedSearchesEdited(item, QStringLiteral("Mine")), EKvDBLockError);
    EXPECT_EQ(item->text(), QStringLiteral("Search 1"));
    EXPECT_THROW(list->DeleteSelectedSearch(), EKvDBLockError);
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Search 1"}));

    // Cancelling the other session's edit releases the row, after which the same rename succeeds.
    other.cancel();
    select(*list, QStringLiteral("Search 1"));
    EXPECT_TRUE(list->lvSavedSearchesEdited(view(*list)->currentItem(), QStringLiteral("Mine")));
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Mine"}));
}

TEST_P(SavedSearchesTest, DeleteRemovesTheSelectedEntryAfterOthersWereAdded)
{
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Banks"));
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Courts"));
    login(QStringLiteral("1001"));
    auto list = makeList(kDocuments);
    // "Courts" is the second of the two loaded rows when it is selected.
    select(*list, QStringLiteral("Courts"));

    // Another session of the same user adds an entry that sorts first.
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Appeals"));
    list->DeleteSelectedSearch();
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Appeals", "Banks"}));
    // The list also reloads after deleting and now shows "Appeals", which it had never loaded.
    EXPECT_EQ(captions(*list), QStringList({"Appeals", "Banks"}));

    // An entry deleted meanwhile elsewhere: nothing else is touched.
    select(*list, QStringLiteral("Banks"));
    exec(QStringLiteral("EMPMAST"), QStringLiteral("DELETE FROM savedsearches WHERE searchname = ?"),
         {QStringLiteral("Banks")});
    // The selected entry is already gone. The delete removes nothing else, and the list reloads to
    // the rows that remain.
    list->DeleteSelectedSearch();
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Appeals"}));
    EXPECT_EQ(captions(*list), QStringList({"Appeals"}));

    // Renaming an entry that is gone changes nothing and shows what is left.
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Zoning"));
    QListWidgetItem *appeals = select(*list, QStringLiteral("Appeals"));
    exec(QStringLiteral("EMPMAST"), QStringLiteral("DELETE FROM savedsearches WHERE searchname = ?"),
         {QStringLiteral("Appeals")});
    // Renaming a vanished entry returns false, leaves "Zoning" untouched and reloads the list so
    // it shows "Zoning".
    EXPECT_FALSE(list->lvSavedSearchesEdited(appeals, QStringLiteral("Zoning 2")));
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Zoning"}));
    EXPECT_EQ(captions(*list), QStringList({"Zoning"}));
}

TEST_P(SavedSearchesTest, DeleteKeyAndMenuEntryAskBeforeDeleting)
{
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Search 1"));
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Search 3"));
    login(QStringLiteral("1001"));
    auto list = makeList(kDocuments);
    select(*list, QStringLiteral("Search 3"));

    // Every prompt below is refused until the answer is set back to true.
    boxes.answer = false;
    QTest::keyClick(view(*list), Qt::Key_Delete);
    // The prompt quotes the selected entry's caption. Refusing it leaves both rows in the table.
    EXPECT_EQ(boxes.messages, QStringList({"Delete saved search 'Search 3'?"}));
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Search 1", "Search 3"}));
    component<QAction>(*list, "miSavedSearchDelete")->trigger();
    EXPECT_EQ(boxes.messages.size(), 2) << "the menu entry asks too";
    EXPECT_EQ(captions(*list), QStringList({"Search 1", "Search 3"}));

    boxes.answer = true;
    // The selection is still "Search 3" after the refused prompts, so the accepted delete removes
    // that entry.
    QTest::keyClick(view(*list), Qt::Key_Delete);
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Search 1"}));
    EXPECT_EQ(captions(*list), QStringList({"Search 1"}));
}

TEST_P(SavedSearchesTest, MobileInstallationKeepsNoSavedSearches)
{
    addSaved(kDocuments, QStringLiteral("1001"), QStringLiteral("Search 1"));
    // Built in mobile mode without a login, so the list never registers a handler.
    auto list = makeList(kDocuments, true);
    EXPECT_TRUE(afterLogin.empty()) << "no after-login handler";
    login(QStringLiteral("1001"));
    // Even with the user set directly, saving and refreshing do nothing, and the list has no
    // connection.
    list->SetPerNo(QStringLiteral("1001"));
    list->SaveSearch(QStringLiteral("10"), QStringLiteral("SUMMARY"));
    list->RefreshSavedList();
    EXPECT_TRUE(captions(*list).isEmpty());
    EXPECT_EQ(list->Connection(), nullptr);
    // The mobile save did not reach the table: only the seeded row is present.
    EXPECT_EQ(storedNames(QStringLiteral("1001")), QStringList({"Search 1"}));
}

TEST_P(SavedSearchesTest, ShowHideMenuItemFollowsTheList)
{
    auto list = makeList(kDocuments);
    QAction item;
    list->SetShowHideSavedSearchesMenuItem(&item);
    // Showing the list sets the action's caption to "Hide". Triggering the action hides the list
    // and switches the caption to "Show".
    list->SetVisible(true);
    EXPECT_EQ(item.text(), QStringLiteral("Hide Saved Sea&rches"));
    item.trigger();
    EXPECT_TRUE(list->isHidden());
    EXPECT_EQ(item.text(), QStringLiteral("Show Saved Sea&rches"));
}

TAMORIX_BOTH_ENGINES(SavedSearchesTest);
