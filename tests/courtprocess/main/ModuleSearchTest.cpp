#include "courtprocess/data/TamorModuleFixture.h"
#include "courtprocess/main/fraSavedSearches.h"
#include "courtprocess/main/fraTMRDocsSearch.h"
#include "courtprocess/main/fraTMRExecsSearch.h"
#include "framework/access/dmAccess.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvUniqueID.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/search/KvSearchLib.h"
#include "platform/dataset/Field.h"
#include "support/Components.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace {

// Gives every filter of a list, sub-query lists included, a value and switches it on.
void EnableEveryFilter(TBaseFilterList &list)
{
    for (int i = 0; i < list.Count(); ++i) {
        TFilter *filter = list.Items(i);
        if (auto *text = dynamic_cast<TStringFilter *>(filter))
            text->SetFieldString(QStringLiteral("Q"));
        else if (auto *dates = dynamic_cast<TBaseDateRangeFilter *>(filter))
            dates->SetFieldDateRange(YearDateRange(2015));
        else if (auto *sub = dynamic_cast<TSubQueryFilter *>(filter))
            EnableEveryFilter(*sub->SubQueryFilterList());
        filter->SetEnabled(true);
    }
}

} // namespace

// The bars on the module data module's own grid and look-up queries.
class ModuleSearchTest : public TamorModuleTest
{
protected:
    void SetUp() override
    {
        TamorModuleTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAgencyAbbreviationSource([] { return QStringLiteral("HC"); });
        module = createModule();
        empMastModule = std::make_unique<TdtmEMPMAST>();
        empMastModule->DataModuleCreate();
        tblEmpMast = empMastModule->tblEmpMast;
    }
    void TearDown() override
    {
        empMastModule.reset();
        module.reset();
        TamorModuleTest::TearDown();
    }

    std::unique_ptr<TdtmTamor> module;
    std::unique_ptr<TdtmEMPMAST> empMastModule;
    TKvMSTable *tblEmpMast = nullptr;
};

TEST_P(ModuleSearchTest, EveryFilterRunsOnTheGridQueries)
{
    TfraTMRDocsSearch docs(TTMRSearchSources::Documents(*module, tblEmpMast));
    TfraTMRExecsSearch execs(TTMRSearchSources::Executions(*module, tblEmpMast));
    EXPECT_EQ(module->tblDocMain->recordCount(), 0);
    EXPECT_EQ(module->tblExecMain->recordCount(), 0);

    for (TfraTMRSearch *bar : {static_cast<TfraTMRSearch *>(&docs), static_cast<TfraTMRSearch *>(&execs)}) {
        EnableEveryFilter(*bar->FilterList());
        EXPECT_NO_THROW(bar->FilterList()->ApplyFilter()) << bar->DataSet()->sql().whereLine().toStdString();
        EXPECT_TRUE(bar->DataSet()->isActive());
    }
}

TEST_P(ModuleSearchTest, DocumentBarFindsANewDocumentByNumberAndName)
{
    run(*tamor, QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, category, status) VALUES (?, ?, 'CLD', 'NOT SERVED')"),
        {NewUniqueKey(), QStringLiteral("HC15TMR900001CLD")});
    run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES (?, ?, ?)"),
        {NewUniqueKey(), QStringLiteral("HC15TMR900001CLD"), QStringLiteral("Zzyzx, Quentin")});
    TfraTMRDocsSearch docs(TTMRSearchSources::Documents(*module, tblEmpMast));

    EXPECT_TRUE(docs.SearchForTMRNumber(QStringLiteral("HC15TMR900001CLD")));
    EXPECT_EQ(module->tblDocMain->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Zzyzx, Quentin"));

    component<QTabWidget>(docs, "pcSearch")->setCurrentIndex(1);
    component<QLineEdit>(docs, "edtSubjectName")->setText(QStringLiteral("ZZYZX"));
    component<QAction>(docs, "actApply")->trigger();
    EXPECT_EQ(module->tblDocMain->recordCount(), 1);
}

// The module's bar splits off every category code of the process-type table, offered or not.
TEST_P(ModuleSearchTest, DocumentNumbersKeepEveryCategoryCodeOfTheTable)
{
    run(*tamor, QStringLiteral("INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES (?, 'WRT', 'Old writ', 0)"),
        {NewUniqueKey()});
    TfraTMRDocsSearch docs(TTMRSearchSources::Documents(*module, tblEmpMast));
    QLineEdit edit;
    for (const auto &[typed, left] : {std::pair{"AB15TMR9WRT", "AB15TMR000009WRT"}, std::pair{"AB15TMR12CLD", "AB15TMR000012CLD"}}) {
        edit.setText(QString::fromLatin1(typed));
        docs.NormalizeDocumentNumber(&edit);
        EXPECT_EQ(edit.text(), QString::fromLatin1(left));
    }
}

TAMORIX_BOTH_ENGINES(ModuleSearchTest);

// The saved-search lists on the user-access data module: loaded for whoever logs in.
TEST_P(ModuleSearchTest, SavedSearchesFollowEveryLogin)
{
    for (const auto &[user, perNo] : {std::pair{"CLERK", "1001"}, std::pair{"DEPUTY", "1002"}})
        run(*empmast, QStringLiteral("INSERT INTO users (uniquekey, username, perno) VALUES (?, ?, ?)"),
            {NewUniqueKey(), QLatin1String(user), QLatin1String(perNo)});
    for (const auto &[perNo, name] : {std::pair{"1001", "Clerk's search"}, std::pair{"1002", "Deputy's search"}})
        run(*empmast,
            QStringLiteral("INSERT INTO savedsearches (uniquekey, programname, perno, searchname, searchstate, searchsummary) "
                           "VALUES (?, 'RADAVUVOD', ?, ?, '00', '')"),
            {NewUniqueKey(), QLatin1String(perNo), QLatin1String(name)});
    TdtmAccess access;
    access.AfterConstruction();
    TfraSavedSearches list(TSavedSearchesSetup::FromAccess(access, false));
    TfraSavedSearches mobile(TSavedSearchesSetup::FromAccess(access, true));
    list.SetProgramName(QStringLiteral("RADAVUVOD"));
    mobile.SetProgramName(QStringLiteral("RADAVUVOD"));
    auto *view = component<QListWidget>(list, "lvSavedSearches");
    EXPECT_EQ(view->count(), 0);

    const struct { const char *user, *perNo, *shown; } logins[] = {{"CLERK", "1001", "Clerk's search"},
                                                                   {"DEPUTY", "1002", "Deputy's search"}};
    for (const auto &login : logins) {
        access.SetUserName(QLatin1String(login.user), false);
        EXPECT_EQ(list.PerNo(), QLatin1String(login.perNo));
        ASSERT_EQ(view->count(), 1) << login.user;
        EXPECT_EQ(view->item(0)->text(), QLatin1String(login.shown));
        EXPECT_EQ(component<QListWidget>(mobile, "lvSavedSearches")->count(), 0);
    }
    access.Logout();
}
