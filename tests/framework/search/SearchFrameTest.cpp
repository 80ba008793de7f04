/*
 * Drives the search bar through a subclass that builds three pages of filters and, instead of
 * querying, counts ExecuteSearch calls and records the case number the search read. Each filter's
 * group index equals the index of its page, and only group 0 starts enabled. That lets page
 * switching, the hidden advanced page that combines pages, clearing and saving be checked through
 * the edits and the filter list. The saved-search string is compared character by character and
 * read back through SetSearchString, including strings it must refuse. The report-number helpers
 * are tested on a bare QLineEdit.
 */
#include "framework/search/KvSearchLib.h"
#include "framework/search/fraDAVSearch.h"
#include "platform/sql/SqlDialects.h"
#include "platform/system/FormatSettings.h"
#include "platform/widgets/DbDateEdit.h"

#include <gtest/gtest.h>
#include "support/QtPrinters.h"
#include "support/MessageBoxRecorder.h"
#include "support/Components.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace {

// Delimiters of the saved-search string, as the expected values show. STX opens a filter's record,
// US separates its field name and Name=value pairs, and ETX closes it; a sub-query's list nests
// inside its record.
const QChar US(31);
const QChar STX(2);
const QChar ETX(3);

// A bar with three pages: numbers, subject (name, city, a date range) and levy (a sub-query).
// Searches are counted, not run.
class TestSearchFrame : public TfraDAVSearch
{
public:
    // The edits exist before BuildFilterList binds filters to them. The whole list is then
    // disabled, group 0 is restored as the default, and UpdateAllControls copies those states into
    // the edits.
    TestSearchFrame()
    {
        caseNo = addEdit(AddPage(QStringLiteral("ID Numbers (&1)")), QStringLiteral("edtCaseNo"));
        QWidget *subject = AddPage(QStringLiteral("Subject (&2)"));
        name = addEdit(subject, QStringLiteral("edtName"));
        city = addEdit(subject, QStringLiteral("edtCity"));
        from = new DbDateEdit(subject);
        to = new DbDateEdit(subject);
        subject->layout()->addWidget(from);
        subject->layout()->addWidget(to);
        leviedBy = addEdit(AddPage(QStringLiteral("Levy (&3)")), QStringLiteral("edtLeviedBy"));
        BuildFilterList(FilterList());
        FilterList()->SetEnabled(false);
        FilterList()->SetGroupsEnabledToDefault({0});
        FilterList()->UpdateAllControls();
    }

    // The date range starts from an empty default through ResetValue. The levy filter's own list
    // builds the inner SELECT whose &Where receives the LEVIEDBY condition.
    void BuildFilterList(TFilterList *list) override
    {
        addText(list, QStringLiteral("CASENO"), QStringLiteral("Case Number"), caseNo, 0);
        addText(list, QStringLiteral("S.NAME"), QStringLiteral("Subject Name"), name, 1);
        addText(list, QStringLiteral("S.CITY"), QStringLiteral("City"), city, 1);
        auto *dates = list->Add(std::make_unique<TDateRangeFilter>(QStringLiteral("D.RECEIVEDATE")));
        dates->SetFieldTitle(QStringLiteral("Receive Date"));
        dates->SetDefaultDateRange(TDateRange{});
        dates->ResetValue();
        dates->SetGroupIndex(1);
        dates->SetFromDatePicker(makeFilterDatePicker(from));
        dates->SetToDatePicker(makeFilterDatePicker(to));
        auto *levy = list->Add(std::make_unique<TSubQueryFilter>(QStringLiteral("D.RECEIPTNO")));
        levy->SetGroupIndex(2);
        levy->SubQueryFilterList()->SQL() << QStringLiteral("SELECT RECEIPTNO FROM LEVY WHERE &Where");
        addText(levy->SubQueryFilterList(), QStringLiteral("LEVIEDBY"), QStringLiteral("Levied By"), leviedBy, 2);
    }

    // Copies the edits into the filters, as a real search would, then keeps the CASENO display
    // text the search would have read.
    void ExecuteSearch() override
    {
        ++searches;
        FilterList()->UpdateAllFromControls();
        searchedCaseNo = FilterList()->FindByFieldName(QStringLiteral("CASENO"))->DisplayText();
    }

    // Each page gets a vertical layout because addEdit and the constructor add widgets through
    // page->layout().
    QWidget *AddPage(const QString &caption)
    {
        auto *page = new QWidget;
        page->setLayout(new QVBoxLayout);
        AddSearchPage(page, caption);
        return page;
    }

    static QLineEdit *addEdit(QWidget *page, const QString &objectName)
    {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(objectName);
        page->layout()->addWidget(edit);
        return edit;
    }

    // The title is what the summary line shows; the group index ties the filter to a page.
    static void addText(TBaseFilterList *list, const QString &field, const QString &title, QLineEdit *edit, int group)
    {
        auto *filter = list->Add(std::make_unique<TStringFilter>(field, QString()));
        filter->SetExactMatch(false);
        filter->SetFieldTitle(title);
        filter->SetGroupIndex(group);
        filter->SetCustomEdit(makeFilterEdit(edit));
    }

    QTabWidget *tabs() const { return component<QTabWidget>(*this, "pcSearch"); }
    QCheckBox *advancedBox() const { return component<QCheckBox>(*this, "ckAdvancedSearchEnabled"); }

    QLineEdit *caseNo;
    QLineEdit *name;
    QLineEdit *city;
    DbDateEdit *from;
    DbDateEdit *to;
    QLineEdit *leviedBy;
    // Incremented only by ExecuteSearch; tests read it to tell how many searches an action ran.
    int searches = 0;
    QString searchedCaseNo;
};

class SearchFrameTest : public ::testing::Test
{
protected:
    // Fixes the short date format so date ranges in saved strings read as 1/1/2015,1/31/2015.
    void SetUp() override { FormatSettings::setShortDateFormat(QStringLiteral("M/d/yyyy")); }

    // Shared by the whole test, so cases that loop clear it themselves.
    MessageBoxRecorder boxes;
};

TEST_F(SearchFrameTest, FormLayout)
{
    TestSearchFrame frame;
    QTabWidget *tabs = frame.tabs();
    // Four tabs but only three search pages: the advanced tab comes after the frame's own pages,
    // takes the next number, and stays hidden until advanced search is on.
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(frame.SearchPageCount(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("ID Numbers (&1)"));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Advanced (&4)")) << "numbered after the frame's own pages";
    EXPECT_FALSE(tabs->isTabVisible(3));
    EXPECT_EQ(tabs->widget(3)->objectName(), QStringLiteral("tsAdvancedSearch"));

    const struct
    {
        const char *action, *caption, *key, *button, *buttonText;
    } actions[] = {
        {"actApply", "&Search", "F8", "btnApply", "Search (F8)"},
        {"actSave", "Save Sea&rch", "F9", "btnSave", "Save Search (F9)"},
        {"actClearAll", "&Clear", "F10", "btnClearAll", "Clear (F10)"},
    };
    for (const auto &a : actions) {
        auto *action = component<QAction>(frame, QLatin1String(a.action));
        ASSERT_TRUE(action) << a.action;
        EXPECT_EQ(action->text(), QLatin1String(a.caption));
        EXPECT_EQ(action->shortcut(), QKeySequence(QLatin1String(a.key)));
        EXPECT_EQ(action->shortcutContext(), Qt::WidgetWithChildrenShortcut) << "scoped to the frame";
        EXPECT_TRUE(frame.actions().contains(action));
        EXPECT_EQ(component<QPushButton>(frame, QLatin1String(a.button))->text(), QLatin1String(a.buttonText));
    }
    EXPECT_EQ(frame.advancedBox()->text(), QStringLiteral("Adv Search"));
    EXPECT_EQ(component<QLabel>(frame, "lblCount")->text(), QStringLiteral("Count:"));
    EXPECT_EQ(component<QLabel>(frame, "lblResultCount")->text(), QStringLiteral("0"));
    auto *memo = component<QPlainTextEdit>(frame, "mmSummary");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(memo->font().pointSize(), 8);
}

TEST_F(SearchFrameTest, EnterInAFieldSearches)
{
    TestSearchFrame frame;
    // sendEvent delivers the press synchronously, so the count is final on the next line.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(frame.caseNo, &press);
    EXPECT_EQ(frame.searches, 1);
}

// The field being left finishes its editing before the search reads it, whether the search is
// asked for by F8 (the focus leaves the field for the Search button) or by a click on the button
// (the press took the focus there already).
TEST_F(SearchFrameTest, SearchNormalisesTheReportNumberBeingEditedFirst)
{
    const struct
    {
        const char *how;
        std::function<void(TestSearchFrame &)> search;
    } searches[] = {
        {"F8", [](TestSearchFrame &frame) { QTest::keyClick(frame.caseNo, Qt::Key_F8); }},
        {"click",
         [](TestSearchFrame &frame) { QTest::mouseClick(component<QPushButton>(frame, "btnApply"), Qt::LeftButton); }},
    };
    // Each way of searching gets a fresh frame, shown and made active so the edit can hold focus.
    // editingFinished runs the report-number normalisation. Typing ab15tmr45 must leave
    // AB15TMR000045, with the number padded to six digits, both in the edit and in what the one
    // search read.
    for (const auto &s : searches) {
        TestSearchFrame frame;
        QObject::connect(frame.caseNo, &QLineEdit::editingFinished, &frame,
                         [&frame] { frame.ReportNumberEditExit(frame.caseNo); });
        frame.show();
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        frame.caseNo->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(frame.caseNo->hasFocus()) << s.how;
        QTest::keyClicks(frame.caseNo, QStringLiteral("ab15tmr45"));
        s.search(frame);
        EXPECT_EQ(frame.searches, 1) << s.how;
        EXPECT_EQ(frame.searchedCaseNo, QStringLiteral("AB15TMR000045")) << s.how;
        EXPECT_EQ(frame.caseNo->text(), QStringLiteral("AB15TMR000045")) << s.how;
    }
}

TEST_F(SearchFrameTest, PageSwitchingWithoutAdvancedSearchClearsTheOtherPages)
{
    TestSearchFrame frame;
    // With advanced search off, switching to page 1 clears page 0's edit, disables its filter and
    // edit, and enables page 1's filters.
    frame.caseNo->setText(QStringLiteral("CV-1"));
    frame.tabs()->setCurrentIndex(1); // as the user's click
    EXPECT_EQ(frame.caseNo->text(), QString());
    EXPECT_FALSE(frame.FilterList()->FindByFieldName(QStringLiteral("CASENO"))->Enabled());
    EXPECT_TRUE(frame.FilterList()->FindByFieldName(QStringLiteral("S.NAME"))->Enabled());
    EXPECT_FALSE(frame.caseNo->isEnabled()) << "the edits follow their filters";

    frame.name->setText(QStringLiteral("SMITH"));
    frame.tabs()->setCurrentIndex(2);
    frame.leviedBy->setText(QStringLiteral("1234"));
    // The leading 2 is page 2 and the 0 is advanced search off. S.NAME, which the switch cleared
    // and disabled, is absent. The levy record holds its sub-query list's record nested inside it.
    const QString state = frame.SearchString();
    EXPECT_EQ(state, QStringLiteral("20") + STX + "D.RECEIPTNO" + US + "Enabled=1" + US + "SubQueryFilterList=" + STX
                         + "LEVIEDBY" + US + "Enabled=1" + US + "FieldString=1234" + US + "UseSoundex=0" + ETX + ETX);
    EXPECT_EQ(frame.name->text(), QString());
}

TEST_F(SearchFrameTest, AdvancedSearchCombinesThePages)
{
    TestSearchFrame frame;
    // With advanced search on, page switches keep other pages' values, and the summary memo lists
    // conditions from every page.
    frame.advancedBox()->click();
    EXPECT_TRUE(frame.AdvancedSearchEnabled());
    EXPECT_TRUE(frame.tabs()->isTabVisible(3));

    frame.caseNo->setText(QStringLiteral("CV-1"));
    frame.tabs()->setCurrentIndex(1);
    frame.name->setText(QStringLiteral("SMITH"));
    frame.tabs()->setCurrentIndex(3);
    EXPECT_EQ(frame.caseNo->text(), QStringLiteral("CV-1"));
    auto *memo = component<QPlainTextEdit>(frame, "mmSummary");
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("CV-1")));
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("SMITH")));

    const QString state = frame.SearchString();
    EXPECT_TRUE(state.startsWith(QStringLiteral("31"))) << "the advanced page is index 3 here";
    // A new frame reading the string runs one search, restores both pages and the advanced flag,
    // and writes the same string back.
    TestSearchFrame reopened;
    reopened.SetSearchString(state);
    EXPECT_EQ(reopened.searches, 1);
    EXPECT_EQ(reopened.caseNo->text(), QStringLiteral("CV-1"));
    EXPECT_EQ(reopened.name->text(), QStringLiteral("SMITH"));
    EXPECT_TRUE(reopened.AdvancedSearchEnabled());
    EXPECT_EQ(reopened.SearchString(), state);

    // Switching advanced search off hides its tab and resets the filter values. The edits keep
    // their text until UpdateAllControls copies the reset values in.
    frame.advancedBox()->click();
    EXPECT_FALSE(frame.tabs()->isTabVisible(3));
    EXPECT_EQ(frame.caseNo->text(), QStringLiteral("CV-1")) << "values are reset, shown at the next update";
    frame.FilterList()->UpdateAllControls();
    EXPECT_EQ(frame.caseNo->text(), QString());
}

TEST_F(SearchFrameTest, SearchStringRoundTripRunsOneSearch)
{
    TestSearchFrame frame;
    frame.tabs()->setCurrentIndex(1);
    // The leading space, apostrophe and later equals sign must survive, since FieldString= is
    // followed by the text exactly as typed.
    frame.name->setText(QStringLiteral(" O'BRIEN = JR"));
    frame.from->setDate(QDate(2015, 1, 1));
    frame.to->setDate(QDate(2015, 1, 31));
    const QString state = frame.SearchString();
    EXPECT_EQ(state, QStringLiteral("10") + STX + "S.NAME" + US + "Enabled=1" + US + "FieldString= O'BRIEN = JR" + US
                         + "UseSoundex=0" + ETX + STX + "D.RECEIVEDATE" + US + "Enabled=1" + US
                         + "FieldDateRange=1/1/2015,1/31/2015" + ETX);

    // SetSearchString selects page 1 and runs one search; calling SearchString afterwards only
    // reads.
    TestSearchFrame reopened;
    reopened.SetSearchString(state);
    EXPECT_EQ(reopened.searches, 1);
    EXPECT_EQ(reopened.tabs()->currentIndex(), 1);
    EXPECT_EQ(reopened.name->text(), QStringLiteral(" O'BRIEN = JR"));
    EXPECT_EQ(reopened.from->date(), QDate(2015, 1, 1));
    EXPECT_EQ(reopened.SearchString(), state);
    EXPECT_EQ(reopened.searches, 1) << "reading the string runs no search";
}

TEST_F(SearchFrameTest, SaveSearchHandsOverStateAndSummary)
{
    TestSearchFrame frame;
    frame.caseNo->setText(QStringLiteral("CV-1"));
    QString savedState;
    QString savedSummary;
    // The summary is the page caption in capitals without its accelerator, followed by SEARCH.
    // Then comes an underline of = as long as the filter summary line, then that line, joined with
    // CRLF.
    frame.OnSaveSearch = [&](const QString &state, const QString &summary) {
        savedState = state;
        savedSummary = summary;
    };
    component<QAction>(frame, "actSave")->trigger();
    EXPECT_EQ(savedState, frame.SearchString());
    const QString line = frame.FilterList()->Summary();
    EXPECT_TRUE(line.startsWith(QStringLiteral("Case Number")));
    EXPECT_EQ(savedSummary,
              QStringLiteral("ID NUMBERS SEARCH\r\n") + QString(line.size(), QLatin1Char('=')) + "\r\n" + line);

    // With advanced search on, the state starts with page 3 and the flag set, and the heading
    // becomes ADVANCED SEARCH.
    frame.advancedBox()->click();
    component<QAction>(frame, "actSave")->trigger();
    EXPECT_TRUE(savedState.startsWith(QStringLiteral("31")));
    EXPECT_TRUE(savedSummary.startsWith(QStringLiteral("ADVANCED SEARCH\r\n")));
}

TEST_F(SearchFrameTest, UnreadableSavedSearchWarnsAndLeavesTheBarCleared)
{
    // The refused strings are a non-digit page, a non-digit flag, the empty string, Enabled=maybe
    // and a date with month 31. Each gives one warning and no search, and leaves the bar cleared
    // on page 0 with no condition.
    for (const QString &bad :
         {QStringLiteral("x0"), QStringLiteral("1x"), QStringLiteral(""),
          QStringLiteral("10") + STX + "S.NAME" + US + "Enabled=maybe" + ETX,
          QStringLiteral("10") + STX + "D.RECEIVEDATE" + US + "FieldDateRange=1/1/2015,31/31/2015" + ETX}) {
        // A new frame per case keeps leftovers out of the next case.
        TestSearchFrame frame;
        frame.caseNo->setText(QStringLiteral("CV-1"));
        boxes.messages.clear();
        frame.SetSearchString(bad);
        EXPECT_EQ(boxes.messages, QStringList({"The saved search could not be opened."})) << bad.toStdString();
        EXPECT_EQ(frame.searches, 0);
        EXPECT_EQ(frame.caseNo->text(), QString());
        EXPECT_EQ(frame.tabs()->currentIndex(), 0);
        EXPECT_EQ(frame.FilterList()->FilterStr(SqliteDialect()), QStringLiteral("1 = 1"));
    }

    TestSearchFrame frame;
    boxes.messages.clear();
    // Page 7 does not exist on this frame, so it falls back to page 0 and still searches, with no
    // warning.
    frame.SetSearchString(QStringLiteral("70"));
    EXPECT_EQ(frame.tabs()->currentIndex(), 0) << "a page the frame does not have means page 0";
    EXPECT_EQ(frame.searches, 1);
    EXPECT_TRUE(boxes.messages.isEmpty());
}

TEST_F(SearchFrameTest, ClearResetsEveryPage)
{
    TestSearchFrame frame;
    frame.advancedBox()->click();
    frame.caseNo->setText(QStringLiteral("CV-1"));
    frame.tabs()->setCurrentIndex(1);
    frame.name->setText(QStringLiteral("SMITH"));
    // Copies the edits into the filters so Clear has filter values to reset on two pages, not just
    // edit text.
    frame.FilterList()->UpdateAllFromControls();
    component<QAction>(frame, "actClearAll")->trigger();
    EXPECT_EQ(frame.caseNo->text(), QString());
    EXPECT_EQ(frame.name->text(), QString());
    // Clearing restores group 0's default enabled state.
    EXPECT_TRUE(frame.FilterList()->FindByFieldName(QStringLiteral("CASENO"))->Enabled());
}

TEST_F(SearchFrameTest, ReportNumberEdits)
{
    // The prefix is the trimmed, uppercased abbreviation, then the current two-digit year, then
    // the uppercased report type, so the year is read at run time.
    SetAgencyAbbreviationSource([] { return QStringLiteral(" ab "); });
    const QString yy = QDate::currentDate().toString(QStringLiteral("yy"));
    EXPECT_EQ(DefaultReportNumberPrefix(QStringLiteral("tmr")), QStringLiteral("AB") + yy + "TMR");

    QLineEdit edit;
    // On an empty edit Prepare fills in the prefix with the cursor at the end. Normalize treats an
    // edit holding only that prefix as empty.
    PrepareReportNumberEdit(&edit, QStringLiteral("TMR"));
    EXPECT_EQ(edit.text(), QStringLiteral("AB") + yy + "TMR");
    EXPECT_FALSE(edit.hasSelectedText());
    EXPECT_EQ(edit.cursorPosition(), edit.text().size());
    NormalizeReportNumberEdit(&edit);
    EXPECT_EQ(edit.text(), QString()) << "only the pre-filled prefix: emptied";

    // The digits after the prefix are padded to six. Prepare on a complete number selects those
    // digits for overtyping.
    edit.setText(QStringLiteral("ab15tmr45"));
    NormalizeReportNumberEdit(&edit);
    EXPECT_EQ(edit.text(), QStringLiteral("AB15TMR000045"));
    PrepareReportNumberEdit(&edit, QStringLiteral("TMR"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("000045"));

    // Text that does not parse as a report number is left as typed.
    edit.setText(QStringLiteral("not a number"));
    NormalizeReportNumberEdit(&edit);
    EXPECT_EQ(edit.text(), QStringLiteral("not a number"));
    // The source is global, so it is reset for later tests.
    SetAgencyAbbreviationSource(nullptr);
}

} // namespace
