/*
 * Tests the document and execution search frames against seeded TAMOR and EMPMAST rows. Each test
 * builds a frame from the fixture's sources, finds widgets by object name, fills them, triggers
 * the apply action, and checks the grid dataset's rows, its where line or the frame's filter list.
 * Coverage includes page captions, filter order and matching rules, the empty first list, the levy
 * subquery, lookup column titles, normalising typed numbers, prefilling an empty number edit, and
 * jumping to a number from another page. A recorder intercepts message boxes so none can stop a
 * test.
 */
#include "SearchFixture.h"

#include "courtprocess/main/fraTMRDocsSearch.h"
#include "courtprocess/main/fraTMRExecsSearch.h"
#include "framework/search/KvSearchLib.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbLookupCombo.h"
#include "support/MessageBoxRecorder.h"
#include "support/Components.h"

#include <QAction>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Defaults to QLineEdit. A missing widget is recorded with its name through EXPECT, and null is
// returned.
template<typename Widget = QLineEdit>
Widget *child(QWidget &frame, const char *name)
{
    auto *widget = component<Widget>(frame, QLatin1String(name));
    EXPECT_TRUE(widget) << name;
    return widget;
}

QTabWidget *tabs(QWidget &frame)
{
    return child<QTabWidget>(frame, "pcSearch");
}

void search(QWidget &frame)
{
    // Runs the search by triggering the frame's apply action instead of clicking a button.
    child<QAction>(frame, "actApply")->trigger();
}

QStringList filterFields(const TBaseFilterList &list)
{
    // Field names in filter-list order, so comparisons also check the order.
    QStringList fields;
    for (int i = 0; i < list.Count(); ++i)
        fields << list.Items(i)->FieldName();
    return fields;
}

} // namespace

class SearchFramesTest : public SearchFixture
{
protected:
    MessageBoxRecorder boxes; // no modal box blocks a test
};

TEST_P(SearchFramesTest, DocumentsFrameLayoutFiltersAndEmptyFirstList)
{
    addDocument(QStringLiteral("AB15TMR000001CLD"), QStringLiteral("NOT SERVED"), QStringLiteral("Smith"), {});
    TfraTMRDocsSearch frame(docsSources());

    QStringList captions;
    // Reads one caption per search page in tab order. The "&n" parts are the mnemonic keys.
    for (int i = 0; i < frame.SearchPageCount(); ++i)
        captions << tabs(frame)->tabText(i);
    EXPECT_EQ(captions,
              QStringList({"ID Numbers (&1)", "Subject (&2)", "Service (&3)", "Complainants (&4)", "Misc (&5)"}));
    EXPECT_EQ(tabs(frame)->currentIndex(), 0);
    EXPECT_EQ(child<QPushButton>(frame, "btnApply")->text(), QStringLiteral("Search"));
    EXPECT_EQ(child<QPushButton>(frame, "btnSave")->toolTip(), QStringLiteral("Save Search"));
    EXPECT_EQ(child<QPushButton>(frame, "btnClearAll")->text(), QStringLiteral("Clear"));

    // The frame's filters in their fixed order. Grid columns are qualified with R, S or A where
    // the query joins tables.
    EXPECT_EQ(filterFields(*frame.FilterList()), QStringList({"S.NAME",
                                                              "RTRIM(LTRIM(STREETNU))",
                                                              "DIR",
                                                              "S.STREET",
                                                              "S.CITY",
                                                              "R.RECEIPTNO",
                                                              "AGENCYNO",
                                                              "CASENO",
                                                              "CHECKNO",
                                                              "R.ATTORNEYID",
                                                              "A.FIRMNAME",
                                                              "PLAINTIFF",
                                                              "DEFENDANT",
                                                              "COURTNAME",
                                                              "SERVEDBY",
                                                              "SVCDATE",
                                                              "ASSIGNEDTO",
                                                              "R.STATUS",
                                                              "R.ProcessTypeFKey",
                                                              "RECEIVEDATE",
                                                              "ISSUEDATE",
                                                              "ServeBy",
                                                              "R.UNIQUEKEY"}));
    EXPECT_EQ(frame.TmrNumberFilter()->FieldName(), QStringLiteral("R.RECEIPTNO"));
    EXPECT_EQ(frame.FilterList()->FindByFieldName(QStringLiteral("ServeBy"))->FieldTitle(),
              QStringLiteral("Serve By Date"));
    // The unique-key filter belongs to no page group (-1). It carries the first list's
    // never-matching condition.
    EXPECT_EQ(frame.FilterList()->FindByFieldName(QStringLiteral("R.UNIQUEKEY"))->GroupIndex(), -1);
    const auto exact = [&frame](const char *field) {
        // The cast assumes each of the fields named below has a string filter.
        return static_cast<TStringFilter *>(frame.FilterList()->FindByFieldName(QLatin1String(field)))->ExactMatch();
    };
    // Filters fed by lookups match exactly, so a chosen key such as "12" cannot also match "123".
    EXPECT_TRUE(exact("SERVEDBY") && exact("ASSIGNEDTO") && exact("R.ATTORNEYID") && exact("A.FIRMNAME"))
        << "a chosen key matches only itself";
    EXPECT_FALSE(exact("R.STATUS") || exact("R.ProcessTypeFKey") || exact("S.NAME"))
        << "typed values match as prefixes";

    EXPECT_EQ(child<DbEdit>(frame, "edtStreetNo")->maxLength(), 8);
    EXPECT_EQ(child<DbEdit>(frame, "edtDir")->maxLength(), 2);
    EXPECT_EQ(child<DbEdit>(frame, "edtStreet")->maxLength(), 30);
    // Every plain edit on the frame converts its input to upper case.
    for (DbEdit *edit : frame.findChildren<DbEdit *>())
        EXPECT_TRUE(edit->upperCase()) << edit->objectName().toStdString();
    EXPECT_EQ(child<DbDateEdit>(frame, "dtpSvcDateFrom")->epoch(), 1930);
    EXPECT_EQ(child<DbDateEdit>(frame, "dtpIssueDateTo")->epoch(), 1950);
    EXPECT_TRUE(child<DbDateEdit>(frame, "dtpReceiveDateFrom")->isEmpty()) << "date ranges start empty";
    EXPECT_TRUE(child<DbLookupCombo>(frame, "lcbServedBy")->listOnly());
    EXPECT_FALSE(child<DbLookupCombo>(frame, "lcbStatus")->listOnly());

    // The list opens empty, through a condition that cannot match; only the numbers page is on.
    ASSERT_TRUE(tblDocMain->isActive());
    EXPECT_EQ(tblDocMain->recordCount(), 0);
    // The optional E accepts a dialect that writes the literal as an escape string. The anchors
    // require this condition to be the whole where line.
    EXPECT_TRUE(tblDocMain->sql().whereLine().contains(
        QRegularExpression(QStringLiteral("^\\(\\(R\\.UNIQUEKEY = E?'THIS WILL NEVER MATCH'\\)\\)$"))))
        << tblDocMain->sql().whereLine().toStdString();
    EXPECT_EQ(child<QLabel>(frame, "lblResultCount")->text(), QStringLiteral("0"));
    // After that first load, the unique-key filter is off. Only the numbers page's filters, such
    // as CASENO, are enabled; subject filters stay off.
    EXPECT_FALSE(frame.FilterList()->FindByFieldName(QStringLiteral("R.UNIQUEKEY"))->Enabled());
    EXPECT_TRUE(frame.FilterList()->FindByFieldName(QStringLiteral("CASENO"))->Enabled());
    EXPECT_FALSE(frame.FilterList()->FindByFieldName(QStringLiteral("S.NAME"))->Enabled());
    // The frame opened its lookup datasets as well as the grid.
    EXPECT_TRUE(tblEmpMast->isActive());
    EXPECT_TRUE(qryAgentNameSearch->isActive());
    EXPECT_TRUE(qryFirmNameSearch->isActive());
}

TEST_P(SearchFramesTest, SubjectNameFindsPrefixesAndServedPapersStayHidden)
{
    // Two unserved "Smith" names plus SMITHERS and Jones. Document 3 is served and is hidden by
    // the fixture's fixed status filter.
    addDocument(QStringLiteral("AB15TMR000001CLD"), QStringLiteral("NOT SERVED"), QStringLiteral("Smith"), {});
    addDocument(QStringLiteral("AB15TMR000002ENF"), QStringLiteral("NOT SERVED"), QStringLiteral("SMITHERS"), {});
    addDocument(QStringLiteral("AB15TMR000003CLD"), QStringLiteral("SERVED"), QStringLiteral("Smith"), {});
    addDocument(QStringLiteral("AB15TMR000004CLD"), QStringLiteral("NOT SERVED"), QStringLiteral("Jones"), {});
    TfraTMRDocsSearch frame(docsSources());

    tabs(frame)->setCurrentIndex(1);
    child(frame, "edtSubjectName")->setText(QStringLiteral("SMITH"));
    search(frame);
    // "SMITH" matches as a prefix regardless of case, which gives documents 1 and 2; document 3 is
    // excluded by status, and Jones does not match.
    EXPECT_EQ(column(*tblDocMain, QStringLiteral("RECEIPTNO")), QStringList({"AB15TMR000001CLD", "AB15TMR000002ENF"}));
    EXPECT_EQ(column(*tblDocMain, QStringLiteral("NAME")), QStringList({"Smith", "SMITHERS"}));
    EXPECT_EQ(child<QLabel>(frame, "lblResultCount")->text(), QStringLiteral("2"));
}

TEST_P(SearchFramesTest, ChosenEmployeeMatchesOnlyThatEmployee)
{
    // "12" is a prefix of "123", so only exact matching can separate the two employees' documents.
    addEmployee(QStringLiteral("12"), QStringLiteral("ADAMS"), 0, 0);
    addEmployee(QStringLiteral("123"), QStringLiteral("BAKER"), 0, 0);
    addDocument(QStringLiteral("AB15TMR000001CLD"), QStringLiteral("NOT SERVED"), QStringLiteral("Smith"),
                QStringLiteral("12"));
    addDocument(QStringLiteral("AB15TMR000002CLD"), QStringLiteral("NOT SERVED"), QStringLiteral("Wong"),
                QStringLiteral("123"));
    TfraTMRDocsSearch frame(docsSources());

    tabs(frame)->setCurrentIndex(2);
    auto *servedBy = child<DbLookupCombo>(frame, "lcbServedBy");
    // Stops the test if the lookup does not offer the key, since setKey would then choose nothing.
    ASSERT_GE(servedBy->rowOfKey(QStringLiteral("12")), 0);
    servedBy->setKey(QStringLiteral("12"));
    search(frame);
    EXPECT_EQ(column(*tblDocMain, QStringLiteral("RECEIPTNO")), QStringList({"AB15TMR000001CLD"}));
    // The summary shows the employee's name, not the stored key.
    EXPECT_TRUE(frame.FilterList()->Summary().contains(QStringLiteral("ADAMS"))) << "the summary shows the name";
}

TEST_P(SearchFramesTest, LevyPageFindsExecutionsThroughTheirLevies)
{
    // 1234 is hidden but must still be offered. 12345 starts with 1234, which tests exact
    // matching. ENG1 is marked as apparatus.
    addEmployee(QStringLiteral("1234"), QStringLiteral("HIDDEN DEPUTY"), 1, 0);
    addEmployee(QStringLiteral("12345"), QStringLiteral("OTHER DEPUTY"), 0, 0);
    addEmployee(QStringLiteral("ENG1"), QStringLiteral("ENGINE ONE"), 0, 1);
    for (const char *number : {"AB15TMR000045EXEC", "AB15TMR000046EXEC", "AB15TMR000047EXEC", "AB15TMR000048EXEC"})
        addExecution(QLatin1String(number), QStringLiteral("NOT SATISFIED"));
    // Levies: 045 on Jan 31 at midnight by 1234; 046 on Feb 1 by 1234; 047 by 12345; 048 twice in
    // January by 1234.
    addLevy(QStringLiteral("L1"), QStringLiteral("AB15TMR000045EXEC"), QStringLiteral("1234"),
            QStringLiteral("2015-01-31 00:00:00"));
    addLevy(QStringLiteral("L2"), QStringLiteral("AB15TMR000046EXEC"), QStringLiteral("1234"),
            QStringLiteral("2015-02-01 00:00:00"));
    addLevy(QStringLiteral("L3"), QStringLiteral("AB15TMR000047EXEC"), QStringLiteral("12345"),
            QStringLiteral("2015-01-15 10:00:00"));
    addLevy(QStringLiteral("L4"), QStringLiteral("AB15TMR000048EXEC"), QStringLiteral("1234"),
            QStringLiteral("2015-01-01 12:30:00"));
    addLevy(QStringLiteral("L5"), QStringLiteral("AB15TMR000048EXEC"), QStringLiteral("1234"),
            QStringLiteral("2015-01-02 12:30:00"));
    TfraTMRExecsSearch frame(execsSources());

    QStringList captions;
    for (int i = 0; i < frame.SearchPageCount(); ++i)
        captions << tabs(frame)->tabText(i);
    EXPECT_EQ(captions, QStringList({"ID Numbers (&1)", "Debtor (&2)", "Levy (&3)", "Complainants (&4)", "Misc (&5)"}));
    EXPECT_EQ(filterFields(*frame.FilterList()), QStringList({"S.Name",
                                                              "D.THIRDPARTY",
                                                              "RTRIM(LTRIM(STREETNU))",
                                                              "RTRIM(LTRIM(DIR))",
                                                              "S.STREET",
                                                              "S.CITY",
                                                              "/*DOCKET_RECEIPTNO*/D.RECEIPTNO",
                                                              "AGENCYNO",
                                                              "CASENO",
                                                              "STATENO",
                                                              "FEECHECKNO",
                                                              "D.ATTORNEYID",
                                                              "A.FIRMNAME",
                                                              "PLAINTIFF",
                                                              "DEFENDANT",
                                                              "COURTNAME",
                                                              "/*DOCKET_RECEIPTNO_SUB*/D.RECEIPTNO",
                                                              "D.STATUS",
                                                              "D.RECEIVEDATE",
                                                              "JUDGEMENTDATE",
                                                              "D.UNIQUEKEY"}));
    auto *levies = static_cast<TSubQueryFilter *>(frame.FilterList()->Items(16));
    EXPECT_EQ(filterFields(*levies->SubQueryFilterList()), QStringList({"LEVIEDBY", "LEVYDATE"}));
    // The subquery's conditions are inserted at its Where macro.
    EXPECT_EQ(levies->SubQueryFilterList()->SQL(), QStringList({"SELECT RECEIPTNO FROM LEVY WHERE &Where"}));
    EXPECT_EQ(frame.TmrNumberFilter()->FieldTitle(), QStringLiteral("Execution/Levy Number Number"));

    EXPECT_EQ(tblExecMain->recordCount(), 0);
    EXPECT_TRUE(tblExecMain->sql().whereLine().contains(
        QRegularExpression(QStringLiteral("^\\(\\(D\\.UNIQUEKEY = E?'THIS WILL NEVER MATCH'\\)\\)$"))));
    auto *leviedBy = child<DbLookupCombo>(frame, "lcbLeviedBy");
    // The levied-by list keeps hidden employees but leaves out apparatus rows.
    EXPECT_GE(leviedBy->rowOfKey(QStringLiteral("1234")), 0) << "hidden deputies still levied old writs";
    EXPECT_EQ(leviedBy->rowOfKey(QStringLiteral("ENG1")), -1) << "apparatus is no employee";

    tabs(frame)->setCurrentIndex(2);
    leviedBy->setKey(QStringLiteral("1234"));
    // Range Jan 1 to Jan 31 with deputy 1234. Expected: 045 (Jan 31 at midnight falls inside) and
    // 048 (its two levies give one row). 046 is out of range, and 047 belongs to 12345.
    child<DbDateEdit>(frame, "dtpLevyDateFrom")->setDate(QDate(2015, 1, 1));
    child<DbDateEdit>(frame, "dtpLevyDateTo")->setDate(QDate(2015, 1, 31));
    search(frame);
    EXPECT_EQ(column(*tblExecMain, QStringLiteral("RECEIPTNO")),
              QStringList({"AB15TMR000045EXEC", "AB15TMR000048EXEC"}))
        << tblExecMain->sql().whereLine().toStdString();
    // The levy conditions reach the grid through the marked subquery column.
    EXPECT_TRUE(tblExecMain->sql().whereLine().contains(QStringLiteral("/*DOCKET_RECEIPTNO_SUB*/D.RECEIPTNO")));
}

// The titles a lookup's drop-down list shows, left to right.
QStringList listTitles(DbLookupCombo *combo)
{
    QStringList titles;
    // Walks visual positions, maps each to its logical column and skips hidden ones, so the titles
    // follow the on-screen order.
    const QHeaderView *header = combo->listView()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            titles << combo->listView()->model()->headerData(column, Qt::Horizontal).toString();
    }
    return titles;
}

TEST_P(SearchFramesTest, EmployeeAndStatusListsReadAsAClerkExpects)
{
    TfraTMRExecsSearch executions(execsSources());
    // The two employee lists differ only in the third column: Rank for levies and Unit for
    // service.
    EXPECT_EQ(listTitles(child<DbLookupCombo>(executions, "lcbLeviedBy")),
              QStringList({"Name", "Call Number", "Rank", "Personnel No"}));
    TfraTMRDocsSearch documents(docsSources());
    EXPECT_EQ(listTitles(child<DbLookupCombo>(documents, "lcbServedBy")),
              QStringList({"Name", "Call Number", "Unit", "Personnel No"}));
    // The titles are the lists' own: the shared employee table keeps its field labels.
    EXPECT_EQ(tblEmpMast->fieldByName(QStringLiteral("NAME")).displayLabel().toUpper(), QStringLiteral("NAME"));

    // The longest status fits on one line.
    auto *status = child<DbLookupCombo>(documents, "lcbStatus");
    // The column shown at the first visual position holds the status name.
    const int nameColumn = status->listView()->horizontalHeader()->logicalIndex(0);
    EXPECT_GE(status->listView()->columnWidth(nameColumn),
              status->listView()->fontMetrics().horizontalAdvance(QStringLiteral("NON-EXECUTED")));
}

TEST_P(SearchFramesTest, NumberEditsAreNormalisedOnExit)
{
    // WRT is stored as not offered (include 0), yet it is still accepted as a document code.
    addProcessType(QStringLiteral("WRT"), QStringLiteral("Old writ, no longer offered"), 0);
    TfraTMRDocsSearch docs(docsSources());
    TfraTMRExecsSearch execs(execsSources());
    // Each case pairs typed text with the text left after editing ends. Digits are zero-padded to
    // six, and a typed code is kept or the default code is added. For example, "AB15TMR45" in
    // executions becomes "AB15TMR000045EXEC", and "AB15TMR" alone is cleared.
    const struct
    {
        TfraTMRSearch *frame;
        const char *typed, *left;
    } cases[] = {
        {&docs, "AB15TMR123CLD", "AB15TMR000123CLD"},
        {&docs, "AB15TMR000123CLD", "AB15TMR000123CLD"},
        {&docs, "AB15TMR", ""},
        {&docs, "AB15TMRCLD", "CLD"},
        {&docs, "ab15tmr7", "AB15TMR000007"},
        {&docs, "AB15TMR9WRT", "AB15TMR000009WRT"}, // every code of the table, offered or not
        {&execs, "AB15TMR45", "AB15TMR000045EXEC"},
        {&execs, "AB15TMR000045EXEC", "AB15TMR000045EXEC"},
        {&execs, "AB15TMR", ""},
        {&execs, "AB15TMREXEC", ""},
        {&execs, "", ""},
    };
    for (const auto &c : cases) {
        QLineEdit *edit = child(*c.frame, "edtTmrNumber");
        edit->setText(QLatin1String(c.typed));
        // Emitting the signal directly runs the normalisation without moving the focus.
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), QLatin1String(c.left)) << c.typed;
    }
}

TEST_P(SearchFramesTest, EnteringAnEmptyNumberEditPrefillsThePrefix)
{
    TfraTMRDocsSearch frame(docsSources());
    QLineEdit *edit = child(frame, "edtTmrNumber");
    // The frame must be shown and active before the edit can take focus and run its focus-in
    // handling.
    frame.show();
    QApplication::setActiveWindow(&frame);
    edit->setFocus();
    QApplication::processEvents();
    // The prefill is "AB", then the current two-digit year, then "TMR", so the expected text is
    // built from today's date.
    EXPECT_EQ(edit->text(),
              QStringLiteral("AB") + QDate::currentDate().toString(QStringLiteral("yy")) + QStringLiteral("TMR"));
}

TEST_P(SearchFramesTest, SearchForTMRNumberFromAnotherPage)
{
    addDocument(QStringLiteral("AB15TMR000001CLD"), QStringLiteral("NOT SERVED"), QStringLiteral("Smith"), {});
    addDocument(QStringLiteral("AB15TMR000002ENF"), QStringLiteral("NOT SERVED"), QStringLiteral("Jones"), {});
    TfraTMRDocsSearch frame(docsSources());
    tabs(frame)->setCurrentIndex(1);
    child(frame, "edtSubjectName")->setText(QStringLiteral("SMITH"));
    search(frame);

    // Returns true when the number is found. It switches to the numbers page, leaves one current
    // row and turns the earlier subject filter off.
    EXPECT_TRUE(frame.SearchForTMRNumber(QStringLiteral("AB15TMR000002ENF")));
    EXPECT_EQ(tabs(frame)->currentIndex(), 0);
    EXPECT_EQ(tblDocMain->fieldByName(QStringLiteral("RECEIPTNO")).asString(), QStringLiteral("AB15TMR000002ENF"));
    EXPECT_EQ(tblDocMain->recordCount(), 1);
    EXPECT_EQ(child(frame, "edtTmrNumber")->text(), QStringLiteral("AB15TMR000002ENF"));
    EXPECT_FALSE(frame.FilterList()->FindByFieldName(QStringLiteral("S.NAME"))->Enabled()) << "the subject page is off";

    tabs(frame)->setCurrentIndex(3);
    // An unknown number returns false and empties the grid, but the edit keeps the number as
    // typed.
    EXPECT_FALSE(frame.SearchForTMRNumber(QStringLiteral("AB15TMR000099CLD")));
    EXPECT_EQ(tblDocMain->recordCount(), 0);
    EXPECT_EQ(child(frame, "edtTmrNumber")->text(), QStringLiteral("AB15TMR000099CLD"));
}

TAMORIX_BOTH_ENGINES(SearchFramesTest);
