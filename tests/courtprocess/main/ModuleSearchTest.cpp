#include "courtprocess/data/TamorModuleFixture.h"
#include "courtprocess/main/fraSavedSearches.h"
#include "courtprocess/main/fraTMRDocsSearch.h"
#include "courtprocess/main/fraTMRExecsSearch.h"
#include "framework/access/dmAccess.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvUniqueID.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/search/KvFilters.h"
#include "framework/search/KvSearchLib.h"
#include "platform/dataset/Field.h"
#include "platform/sql/SqlDialect.h"
#include "support/Components.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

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

// The index condition beside a typed prefix changes no result, whatever the letter case and
// at the edges of the alphabet.
TEST_P(ModuleSearchTest, TypedPrefixesFindWhatTheLikeAloneFinds)
{
    const QStringList names = {"zed", "ZED", "Zoe", "z{x", "`tick", "~tilde", "@home", "Smith, J", "SMITH, JOHN",
                               "smithers", "SMITI", "smj", "O'Neil", "10% OFF", "100 OFF", QString::fromUtf8("Øster"),
                               QString::fromUtf8("øster"), "A\\B", "a\\c", "Ab"};
    // Either side of the capitals and of '~', which the index range steps over.
    const QStringList edges = {"a@b", "A@", "A[c", "a[", "a~z", "A~~x", "a{"};
    for (const QString &name : names + edges)
        run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES (?, 'X', ?)"), {NewUniqueKey(), name});
    const SqlDialect &dialect = tamor->dialect();
    const auto found = [this](const QString &condition) {
        QStringList result;
        QSqlQuery query = run(*tamor, QStringLiteral("SELECT S.NAME FROM subjects S WHERE ") + condition);
        while (query.next())
            result << query.value(0).toString();
        result.sort();
        return result;
    };
    const QStringList typed = {"z", "Z", "ze", "ZO", "`", "~", "@", "smith", "SMITH, J", "smiti", "Sm_th", "o'n",
                               "10%", "10", QString::fromUtf8("Ø"), QString::fromUtf8("øS"), "a", "{", "zz"};
    for (const QString &prefix : typed + QStringList{"a@", "A@", "a~", "A~~", "a`"}) {
        SCOPED_TRACE(prefix.toStdString());
        TStringFilter filter(QStringLiteral("S.NAME"), QString());
        filter.SetExactMatch(false);
        filter.SetFieldString(prefix);
        EXPECT_EQ(found(filter.FilterStr(dialect)), found(dialect.caseBlindLike(QStringLiteral("S.NAME"), dialect.quoteString(prefix + "%"))));
    }
    TStringFilter backslash(QStringLiteral("S.NAME"), QString());
    backslash.SetExactMatch(false);
    backslash.SetFieldString(QStringLiteral("a\\"));
    EXPECT_EQ(found(backslash.FilterStr(dialect)), (QStringList{"A\\B", "a\\c"}));
}

// The search bars' name, street, city and case-number prefixes start from an index: neither
// RECEIPTS, SUBJECTS nor DOCKETS is read whole, by a sequential scan or a whole index (PostgreSQL
// plans as if sequential scans were too dear, as they are on a large suite; SQLite plans without
// statistics as if every table were large).
TEST_P(ModuleSearchTest, PrefixSearchesReadNoTableWhole)
{
    TfraTMRDocsSearch docs(TTMRSearchSources::Documents(*module, tblEmpMast));
    TfraTMRExecsSearch execs(TTMRSearchSources::Executions(*module, tblEmpMast));
    SqlConnection &connection = *module->tblDocMain->connection();
    // Neither statement can be prepared on PostgreSQL: run as plain text.
    const auto unprepared = [&](const QString &sql) {
        QSqlQuery query(connection.database());
        EXPECT_TRUE(query.exec(connection.prepareForStatement(sql))) << query.lastError().text().toStdString();
        return query;
    };
    if (isPostgres())
        unprepared(QStringLiteral("SET enable_seqscan = off"));
    const QStringList large = {QStringLiteral("receipts"), QStringLiteral("subjects"), QStringLiteral("dockets")};
    // The plan's steps that read one of the large tables whole.
    const std::function<void(const QJsonObject &, QStringList &)> wholeReads = [&](const QJsonObject &node, QStringList &found) {
        const QString type = node.value(QStringLiteral("Node Type")).toString();
        if (large.contains(node.value(QStringLiteral("Relation Name")).toString())
            && (type == QLatin1String("Seq Scan") || (type.startsWith(QLatin1String("Index")) && !node.contains(QStringLiteral("Index Cond")))))
            found << type + QStringLiteral(" on ") + node.value(QStringLiteral("Relation Name")).toString();
        for (const QJsonValue &child : node.value(QStringLiteral("Plans")).toArray())
            wholeReads(child.toObject(), found);
    };
    const auto wholeTableReads = [&](const Dataset &grid) {
        const QString sql = grid.sql().render(connection.dialect()).sql;
        QStringList found;
        if (isPostgres()) {
            QSqlQuery query = unprepared(QStringLiteral("EXPLAIN (FORMAT JSON) ") + sql);
            if (query.next())
                wholeReads(QJsonDocument::fromJson(query.value(0).toString().toUtf8()).array().first().toObject().value(QStringLiteral("Plan")).toObject(), found);
        } else {
            static const QRegularExpression scan(QStringLiteral("^SCAN (R|S|D)\\b"));
            QSqlQuery query = unprepared(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            while (query.next()) {
                if (scan.match(query.value(3).toString()).hasMatch())
                    found << query.value(3).toString();
            }
        }
        return found;
    };
    const struct { const char *edit; int page; const char *typed; } searches[] = {
        {"edtSubjectName", 1, "SMITH, J"}, {"edtStreet", 1, "OAK"}, {"edtCity", 1, "Harl"}, {"edtCaseNo", 0, "2025-CA-1"}};
    for (TfraTMRSearch *bar : {static_cast<TfraTMRSearch *>(&docs), static_cast<TfraTMRSearch *>(&execs)}) {
        for (const auto &search : searches) {
            SCOPED_TRACE(bar->DataSet()->objectName().toStdString() + " " + search.edit);
            component<QAction>(*bar, "actClearAll")->trigger();
            component<QTabWidget>(*bar, "pcSearch")->setCurrentIndex(search.page);
            auto *edit = component<QLineEdit>(*bar, QLatin1String(search.edit));
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, QLatin1String(search.typed));
            component<QAction>(*bar, "actApply")->trigger();
            ASSERT_TRUE(bar->DataSet()->isActive());
            EXPECT_EQ(wholeTableReads(*bar->DataSet()), QStringList()) << bar->DataSet()->sql().whereLine().toStdString();
        }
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
