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

    void AddPortCitySubjects();
    static QStringList CitySearchRows(TfraTMRDocsSearch &docs, const QString &typed, int resultsLimit);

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
    run(*tamor,
        QStringLiteral(
            "INSERT INTO receipts (uniquekey, receiptno, category, status) VALUES (?, ?, 'CLD', 'NOT SERVED')"),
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
    run(*tamor,
        QStringLiteral(
            "INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) VALUES (?, 'WRT', 'Old writ', 0)"),
        {NewUniqueKey()});
    TfraTMRDocsSearch docs(TTMRSearchSources::Documents(*module, tblEmpMast));
    QLineEdit edit;
    for (const auto &[typed, left] :
         {std::pair{"AB15TMR9WRT", "AB15TMR000009WRT"}, std::pair{"AB15TMR12CLD", "AB15TMR000012CLD"}}) {
        edit.setText(QString::fromLatin1(typed));
        docs.NormalizeDocumentNumber(&edit);
        EXPECT_EQ(edit.text(), QString::fromLatin1(left));
    }
}

// The index condition beside a typed prefix changes no result, whatever the letter case and
// at the edges of the alphabet.
TEST_P(ModuleSearchTest, TypedPrefixesFindWhatTheLikeAloneFinds)
{
    const QStringList names = {"zed",
                               "ZED",
                               "Zoe",
                               "z{x",
                               "`tick",
                               "~tilde",
                               "@home",
                               "Smith, J",
                               "SMITH, JOHN",
                               "smithers",
                               "SMITI",
                               "smj",
                               "O'Neil",
                               "10% OFF",
                               "100 OFF",
                               QString::fromUtf8("Øster"),
                               QString::fromUtf8("øster"),
                               "A\\B",
                               "a\\c",
                               "Ab"};
    // Either side of the capitals and of '~', which the index range steps over.
    const QStringList edges = {"a@b", "A@", "A[c", "a[", "a~z", "A~~x", "a{"};
    for (const QString &name : names + edges)
        run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES (?, 'X', ?)"),
            {NewUniqueKey(), name});
    const SqlDialect &dialect = tamor->dialect();
    const auto found = [this](const QString &condition) {
        QStringList result;
        QSqlQuery query = run(*tamor, QStringLiteral("SELECT S.NAME FROM subjects S WHERE ") + condition);
        while (query.next())
            result << query.value(0).toString();
        result.sort();
        return result;
    };
    const QStringList typed = {"z",
                               "Z",
                               "ze",
                               "ZO",
                               "`",
                               "~",
                               "@",
                               "smith",
                               "SMITH, J",
                               "smiti",
                               "Sm_th",
                               "o'n",
                               "10%",
                               "10",
                               QString::fromUtf8("Ø"),
                               QString::fromUtf8("øS"),
                               "a",
                               "{",
                               "zz"};
    for (const QString &prefix : typed + QStringList{"a@", "A@", "a~", "A~~", "a`"}) {
        SCOPED_TRACE(prefix.toStdString());
        TStringFilter filter(QStringLiteral("S.NAME"), QString());
        filter.SetExactMatch(false);
        filter.SetFieldString(prefix);
        EXPECT_EQ(found(filter.FilterStr(dialect)),
                  found(dialect.caseBlindLike(QStringLiteral("S.NAME"), dialect.quoteString(prefix + "%"))));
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
    const std::function<void(const QJsonObject &, QStringList &)> wholeReads = [&](const QJsonObject &node,
                                                                                   QStringList &found) {
        const QString type = node.value(QStringLiteral("Node Type")).toString();
        if (large.contains(node.value(QStringLiteral("Relation Name")).toString())
            && (type == QLatin1String("Seq Scan")
                || (type.startsWith(QLatin1String("Index")) && !node.contains(QStringLiteral("Index Cond")))))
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
                wholeReads(QJsonDocument::fromJson(query.value(0).toString().toUtf8())
                               .array()
                               .first()
                               .toObject()
                               .value(QStringLiteral("Plan"))
                               .toObject(),
                           found);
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
    const struct
    {
        const char *edit;
        int page;
        const char *typed;
    } searches[] = {{"edtSubjectName", 1, "SMITH, J"},
                    {"edtStreet", 1, "OAK"},
                    {"edtCity", 1, "Harl"},
                    {"edtCaseNo", 0, "2025-CA-1"}};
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
            EXPECT_EQ(wholeTableReads(*bar->DataSet()), QStringList())
                << bar->DataSet()->sql().whereLine().toStdString();
        }
    }
}

// Documents whose subjects live in cities starting "PORT A" (many, of any case) and a few
// elsewhere, each subject's name its own, so the grid's order by name is one order.
void ModuleSearchTest::AddPortCitySubjects()
{
    const QStringList cities = {"PORT ANGELES", "Port Alto", "port arthur", "PORT BELL", "Portland"};
    for (int i = 0; i < 90; ++i) {
        const QString receiptNo = QStringLiteral("HC15TMR%1CLD").arg(900000 + i, 6, 10, QLatin1Char('0'));
        run(*tamor,
            QStringLiteral(
                "INSERT INTO receipts (uniquekey, receiptno, category, status) VALUES (?, ?, 'CLD', 'NOT SERVED')"),
            {NewUniqueKey(), receiptNo});
        // Names in an order of their own, neither the receipts' nor the cities'.
        const QString name = QStringLiteral("%1, %2")
                                 .arg(i % 2 ? QStringLiteral("Doe") : QStringLiteral("DOE"))
                                 .arg((i * 37) % 90, 2, 10, QLatin1Char('0'));
        run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name, city) VALUES (?, ?, ?, ?)"),
            {NewUniqueKey(), receiptNo, name, cities.at(i % 10 < 8 ? i % 3 : 3 + i % 2)});
    }
}

// The documents bar's rows for a city typed over a results limit: receipt numbers in the grid's
// order.
QStringList ModuleSearchTest::CitySearchRows(TfraTMRDocsSearch &docs, const QString &typed, int resultsLimit)
{
    component<QAction>(docs, "actClearAll")->trigger();
    docs.FilterList()->SetResultsLimit(resultsLimit);
    component<QTabWidget>(docs, "pcSearch")->setCurrentIndex(1);
    QTest::keyClicks(component<QLineEdit>(docs, "edtCity"), typed);
    component<QAction>(docs, "actApply")->trigger();
    QStringList rows;
    Dataset &grid = *docs.DataSet();
    for (grid.first(); !grid.eof(); grid.next())
        rows << grid.fieldByName(QStringLiteral("RECEIPTNO")).asString();
    return rows;
}

// A city prefix holding many rows of few shown is written for another plan than a narrow one;
// either finds the rows the LIKE alone finds, in the grid's order.
TEST_P(ModuleSearchTest, WideAndNarrowCityPrefixesFindTheSameRowsInOrder)
{
    AddPortCitySubjects();
    TfraTMRDocsSearch docs(TTMRSearchSources::Documents(*module, tblEmpMast));
    const SqlDialect &dialect = tamor->dialect();
    // The grid's own statement with the LIKE alone, over as many rows as the bar shows.
    const auto likeRows = [&](const QString &typed, int limit) {
        SqlStatement statement = docs.DataSet()->sql();
        statement.replaceWhereLine(
            dialect.caseBlindLike(QStringLiteral("S.CITY"), dialect.quoteString(typed + QLatin1Char('%'))));
        statement.setRowLimit(limit);
        QStringList rows;
        QSqlQuery query = run(*tamor, statement.render(dialect).sql);
        while (query.next())
            rows << query.value(QStringLiteral("RECEIPTNO")).toString();
        return rows;
    };
    const struct
    {
        const char *typed;
        int limit;
        qsizetype rows;
    } searches[] = {
        {"PORT A", 5, 5}, // 72 rows of 5 shown: wide
        {"port a", 3, 3}, // the same, typed in lower case
        {"PORT A", 1000, 72}, // every row shown: narrow
        {"Port Ar", 5, 5}, // 24 rows: narrow
        {"PORT B", 2, 2}, // 9 rows: narrow
    };
    for (const auto &search : searches) {
        SCOPED_TRACE(std::string(search.typed) + " of " + std::to_string(search.limit));
        const QStringList found = CitySearchRows(docs, QLatin1String(search.typed), search.limit);
        EXPECT_EQ(found.size(), search.rows);
        EXPECT_EQ(found, likeRows(QLatin1String(search.typed), search.limit))
            << docs.DataSet()->sql().whereLine().toStdString();
    }
    // The first rows of the wide search are the first of all its rows.
    EXPECT_EQ(CitySearchRows(docs, QStringLiteral("PORT A"), 5),
              CitySearchRows(docs, QStringLiteral("PORT A"), 1000).mid(0, 5));
}

TAMORIX_BOTH_ENGINES(ModuleSearchTest);

// SQLite plans a range without knowing its width: a city prefix holding many times the rows a
// search shows walks the index of the grid's order (by name) and stops at the rows shown,
// instead of reading the whole range through the city's index and sorting it; a narrow prefix
// keeps the city's index.
TEST_P(ModuleSearchTest, WideCityPrefixWalksTheOrdersIndexOnSqlite)
{
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL weighs a range's width from its histogram";
    AddPortCitySubjects();
    TfraTMRDocsSearch docs(TTMRSearchSources::Documents(*module, tblEmpMast));
    tamor->updateStatistics();
    const auto plan = [&] {
        QStringList steps;
        QSqlQuery query =
            run(*tamor, QStringLiteral("EXPLAIN QUERY PLAN ") + docs.DataSet()->sql().render(tamor->dialect()).sql);
        while (query.next())
            steps << query.value(3).toString();
        return steps.join(QLatin1Char('\n'));
    };
    CitySearchRows(docs, QStringLiteral("PORT A"), 5);
    const QString wide = plan();
    EXPECT_TRUE(wide.contains(QLatin1String("SCAN S USING INDEX ix_subjects_name"))) << wide.toStdString();
    EXPECT_FALSE(wide.contains(QLatin1String("TEMP B-TREE FOR ORDER BY"))) << wide.toStdString();
    CitySearchRows(docs, QStringLiteral("Port Ar"), 5);
    const QString narrow = plan();
    EXPECT_TRUE(narrow.contains(QLatin1String("ix_subjects_city"))) << narrow.toStdString();
}

// The saved-search lists on the user-access data module: loaded for whoever logs in.
TEST_P(ModuleSearchTest, SavedSearchesFollowEveryLogin)
{
    for (const auto &[user, perNo] : {std::pair{"CLERK", "1001"}, std::pair{"DEPUTY", "1002"}})
        run(*empmast, QStringLiteral("INSERT INTO users (uniquekey, username, perno) VALUES (?, ?, ?)"),
            {NewUniqueKey(), QLatin1String(user), QLatin1String(perNo)});
    for (const auto &[perNo, name] : {std::pair{"1001", "Clerk's search"}, std::pair{"1002", "Deputy's search"}})
        run(*empmast,
            QStringLiteral(
                "INSERT INTO savedsearches (uniquekey, programname, perno, searchname, searchstate, searchsummary) "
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

    const struct
    {
        const char *user, *perNo, *shown;
    } logins[] = {{"CLERK", "1001", "Clerk's search"}, {"DEPUTY", "1002", "Deputy's search"}};
    for (const auto &login : logins) {
        access.SetUserName(QLatin1String(login.user), false);
        EXPECT_EQ(list.PerNo(), QLatin1String(login.perNo));
        ASSERT_EQ(view->count(), 1) << login.user;
        EXPECT_EQ(view->item(0)->text(), QLatin1String(login.shown));
        EXPECT_EQ(component<QListWidget>(mobile, "lvSavedSearches")->count(), 0);
    }
    access.Logout();
}
