/*
 * Drives the data-aware controls, the grid and the record dialog with synthetic input against
 * in-memory FakeBinding fields, then checks both what is shown and what reached the field. The
 * Widgets fixture installs a RecordingHandler for each test, so errors reported by guarded
 * handlers become strings in recorder->messages, and TearDown reinstalls whatever handler was
 * there before. LookupComboTest shares a three-row colour list keyed by code. RecordViewTest hands
 * the dialog a Record whose callbacks build bindings from the values and kinds tables and count
 * posts and cancels. Edit requests, writes and refusals are read off each FakeBinding's counters
 * and flags.
 */
#include "FakeBinding.h"
#include "Input.h"

#include "platform/dataset/Currency.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/FormatSettings.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbCodeCombo.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLabel.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbSpinEdit.h"
#include "platform/widgets/DbTimeEdit.h"
#include "platform/widgets/RecordViewDialog.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QDialog>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QToolButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Keeps errors shown by guarded handlers out of message boxes and lets the test read them.
class RecordingHandler : public ErrorHandler
{
public:
    // Keeps the exception's what() text, decoded as UTF-8, so a test can compare it with the
    // message the binding threw.
    void notify(const std::exception &error) override { messages.append(QString::fromUtf8(error.what())); }
    // Errors that are no std::exception are recorded as the single word unknown.
    void notifyUnknown() override { messages.append(QStringLiteral("unknown")); }
    void skipExceptionClass(std::type_index) override { }
    // Answers false for every exception, and skipExceptionClass records nothing.
    bool isSkipped(const std::exception &) const override { return false; }
    QStringList messages;
};

class Widgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto handler = std::make_unique<RecordingHandler>();
        recorder = handler.get();
        // The fixture keeps whatever installErrorHandler returns and reinstalls it in TearDown.
        // recorder is read during the test while this handler is installed.
        previous = installErrorHandler(std::move(handler));
    }
    void TearDown() override { installErrorHandler(std::move(previous)); }

    RecordingHandler *recorder = nullptr;
    std::unique_ptr<ErrorHandler> previous;
};

TEST_F(Widgets, BoundEditAsksForEditOnTheFirstKeyOnly)
{
    DbEdit edit;
    edit.setUpperCase(true);
    auto *field = new FakeBinding(QStringLiteral("OLD"));
    // The field size of 5 becomes the edit's character limit, as the check below shows.
    field->fieldSize = 5;
    edit.setBinding(field);
    EXPECT_EQ(edit.text(), QStringLiteral("OLD"));
    EXPECT_EQ(edit.characterLimit(), 5);

    edit.selectAll();
    // Seven keys are typed over a full selection. Only the first asks the field to edit. Upper
    // case turns the letters into capitals, and the limit keeps the first five: ABCDE.
    input::type(&edit, QStringLiteral("abcdefg"));
    EXPECT_EQ(field->editCalls, 1);
    EXPECT_EQ(edit.text(), QStringLiteral("ABCDE"));
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("ABCDE")));

    // A value changed behind the control, as on a scroll to another record, replaces the text the
    // user typed.
    field->changeBehind(QStringLiteral("NEXT"));
    EXPECT_EQ(edit.text(), QStringLiteral("NEXT"));
}

TEST_F(Widgets, RefusedEditLeavesTheTextAndShowsTheError)
{
    DbEdit edit;
    auto *field = new FakeBinding(QStringLiteral("kept"));
    // From here every edit() throws the lock error, so no key may change the text or the value.
    field->refuseEdit = true;
    edit.setBinding(field);
    // The keys typed while the refusal shows are dropped: one box for them all.
    input::type(&edit, QStringLiteral("xyz"));
    // Backspace is an edit attempt too. The four quick keys must yield one recorded message, not
    // four.
    input::key(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("kept"));
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("kept")));
    ASSERT_EQ(recorder->messages, QStringList({"Record locked by another user"}));

    // A new attempt after a pause is refused with its own box.
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    // Two keys after the pause add exactly one message, making two in all.
    input::type(&edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.text(), QStringLiteral("kept"));
    EXPECT_EQ(recorder->messages.size(), 2);
    // Moving the cursor is no edit.
    const int attempts = field->editCalls;
    input::key(&edit, Qt::Key_Left);
    EXPECT_EQ(field->editCalls, attempts);

    // A lock let go meanwhile: the next key edits.
    field->refuseEdit = false;
    // Now edit() succeeds. The earlier letters were never stored, so the four characters of kept
    // plus the typed c give size 5, wherever the cursor stood.
    input::type(&edit, QStringLiteral("c"));
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->value().toString().size(), 5);
}

TEST_F(Widgets, UnboundControlsWork)
{
    // Without setBinding the controls work as plain widgets: upper case still applies and a click
    // checks the box.
    DbEdit edit;
    edit.setUpperCase(true);
    input::type(&edit, QStringLiteral("smith"));
    EXPECT_EQ(edit.text(), QStringLiteral("SMITH"));

    DbCheckBox check;
    check.click();
    EXPECT_TRUE(check.isChecked());
}

// Text that is not valid UTF-16 (a lone surrogate pasted) is replaced as it enters a control,
// so no engine ever joins it with the character after it.
TEST_F(Widgets, UnpairedSurrogatesBecomeReplacementCharacters)
{
    const QChar replacement(QChar::ReplacementCharacter);
    // 0xD800 is a high surrogate with no low one after it, and 0xDC00 is a low surrogate with no
    // high one before it.
    QGuiApplication::clipboard()->setText(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00));
    // Each lone surrogate becomes U+FFFD, so the string keeps its four characters.
    const QString repaired = QStringLiteral("a") + replacement + QStringLiteral("b") + replacement;
    // The paste goes through Ctrl+V in the control's own key handling, the path a user's paste
    // takes.
    auto paste = [](QWidget *control) { input::key(control, Qt::Key_V, {}, Qt::ControlModifier); };

    DbEdit edit;
    paste(&edit);
    EXPECT_EQ(edit.text(), repaired);
    DbEdit capitals;
    capitals.setUpperCase(true);
    paste(&capitals);
    // Upper-casing leaves U+FFFD unchanged, so only a and b become capitals.
    EXPECT_EQ(capitals.text(), repaired.toUpper());

    DbLookupCombo combo;
    // With list-only off the combo has an editable line to paste into.
    combo.setListOnly(false);
    paste(combo.lineEdit());
    EXPECT_EQ(combo.currentText(), repaired);

    DbMemo memo;
    auto *notes = new FakeBinding(QString(), FieldBinding::Kind::Memo);
    memo.setBinding(notes);
    // For the memo the repaired text is checked where it lands: the bound field's value.
    paste(&memo);
    EXPECT_EQ(notes->value(), QVariant(repaired));
}

// Wherever text goes into a full edit, it takes only what fits, counted in characters as the
// columns count them; the text around it stays, and no emoji is cut in half.
TEST_F(Widgets, AnEditTakesNoMoreCharactersThanItsFieldWhereverTheyGo)
{
    // U+1F693 is one character outside the BMP and takes two UTF-16 code units. The field counts
    // it as one character.
    const QString car = QStringLiteral("\U0001F693");
    DbEdit edit;
    auto *field = new FakeBinding(QStringLiteral("ABCD"));
    field->fieldSize = 6;
    edit.setBinding(field);
    // The cursor sits between AB and CD, so the paste goes there.
    edit.setCursorPosition(2);
    QGuiApplication::clipboard()->setText(car.repeated(3) + QStringLiteral("XYZ"));
    // The field holds 6 characters and already has 4, so 2 fit. Two of the three cars go in, XYZ
    // is dropped, and AB and CD stay on either side.
    input::key(&edit, Qt::Key_V, {}, Qt::ControlModifier);
    const QString full = QStringLiteral("AB") + car + car + QStringLiteral("CD");
    EXPECT_EQ(edit.text(), full);
    // The position is counted in code units: AB is 2 and each car is 2, so the total is 6.
    EXPECT_EQ(edit.cursorPosition(), 6) << "after what was pasted";
    EXPECT_EQ(field->value(), QVariant(full));
    // The field is full at six characters, so the x is refused and the text is left as it was.
    input::type(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), full) << "a key typed into a full edit";
    // Backspace at position 6 removes the whole second car, not half of it, which leaves one free
    // character.
    input::key(&edit, Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(QStringLiteral("PQ\r\n"));
    // Only P fits the single free place. The rest of the clipboard text is not taken.
    input::key(&edit, Qt::Key_V, {}, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("AB") + car + QStringLiteral("PCD"));

    // A list's editable text the same.
    DbLookupCombo combo;
    combo.setListOnly(false);
    auto *court = new FakeBinding(QString());
    court->fieldSize = 4;
    combo.setBinding(court);
    // U+0085 is the NEL line-break character. ROOM already fills the four-character field, so
    // nothing after it is taken.
    QGuiApplication::clipboard()->setText(QStringLiteral("ROOM") + QChar(0x85) + QStringLiteral(" 12"));
    input::key(combo.lineEdit(), Qt::Key_V, {}, Qt::ControlModifier);
    EXPECT_EQ(combo.currentText(), QStringLiteral("ROOM"));
}

// An open list shows each value on one line, its column as wide as its longest value.
TEST_F(Widgets, ALookupListsColumnsFitTheirLongestValue)
{
    QStandardItemModel statuses;
    // The third status is far longer than the width value of 5 that the column asks for below.
    for (const char *status : {"SERVED", "NON-EXECUTED", "RETURNED UNSERVED - NO SUCH ADDRESS"})
        statuses.appendRow(new QStandardItem(QLatin1String(status)));
    DbLookupCombo combo;
    combo.setLookupModel(&statuses, 0, 0);
    combo.setColumns({{0, QStringLiteral("Name"), 5}});
    combo.show();
    combo.showPopup();
    const QTableView *list = combo.listView();
    ASSERT_TRUE(list->isVisible());
    for (int row = 0; row < statuses.rowCount(); ++row) {
        const QString status = statuses.item(row)->text();
        const QRect cell = list->visualRect(statuses.index(row, 0));
        // The cell must be at least 8 pixels wider than the drawn text, and its right edge must
        // not pass the viewport. The widened column therefore still shows whole.
        EXPECT_GE(cell.width(), list->fontMetrics().horizontalAdvance(status) + 8) << status.toStdString();
        EXPECT_LE(cell.right(), list->viewport()->width()) << status.toStdString();
    }
    combo.hidePopup();
}

TEST_F(Widgets, MemoAndSpinEditAskForEditOnTheirFirstChange)
{
    DbMemo memo;
    auto *notes = new FakeBinding(QStringLiteral("line one"), FieldBinding::Kind::Memo);
    memo.setBinding(notes);
    EXPECT_EQ(memo.text(), QStringLiteral("line one"));
    memo.moveCursor(QTextCursor::End);
    // The key carries \r as its text, yet the stored value holds the break as \n.
    input::key(&memo, Qt::Key_Return, QStringLiteral("\r"));
    input::type(&memo, QStringLiteral("two"));
    // Return and three letters make four changes but only one edit request.
    EXPECT_EQ(notes->editCalls, 1);
    EXPECT_EQ(notes->value(), QVariant(QStringLiteral("line one\ntwo")));

    DbSpinEdit spin;
    spin.setRange(0, 10);
    auto *copies = new FakeBinding(2, FieldBinding::Kind::Integer);
    // The edit is refused before the first step. stepUp must leave 2 on show rather than a value
    // the field never took.
    copies->refuseEdit = true;
    spin.setBinding(copies);
    EXPECT_EQ(spin.value(), 2);
    spin.stepUp();
    EXPECT_EQ(spin.value(), 2); // refused
    copies->refuseEdit = false;
    // Once edit() succeeds, the same step goes through: 3 is both shown and stored.
    spin.stepUp();
    EXPECT_EQ(spin.value(), 3);
    EXPECT_EQ(copies->value(), QVariant(3));
}

TEST_F(Widgets, CheckBoxStoresZeroOrOne)
{
    DbCheckBox check;
    auto *field = new FakeBinding(0, FieldBinding::Kind::Boolean);
    check.setBinding(field);
    EXPECT_FALSE(check.isChecked());
    // Each click flips the box and stores the integer 1 or 0.
    check.click();
    EXPECT_EQ(field->value(), QVariant(1));
    check.click();
    EXPECT_EQ(field->value(), QVariant(0));
    // A value changed behind the control re-checks the box.
    field->changeBehind(1);
    EXPECT_TRUE(check.isChecked());
}

TEST_F(Widgets, LabelShowsTheMaskedValue)
{
    DbLabel label;
    // This mask groups thousands and keeps two decimals, so 1234.5 shows as $1,234.50.
    label.setDisplayMask(QStringLiteral("$###,##0.00"));
    label.setBinding(new FakeBinding(QVariant::fromValue(Currency::fromString("1234.5"))));
    EXPECT_EQ(label.text(), QStringLiteral("$1,234.50"));
}

struct DateCase
{
    const char *text;
    // The pivot: a two-digit year yy is read as the first year at or after this one that ends in
    // yy.
    int epoch;
    // An invalid QDate where the text must be rejected.
    QDate expected;
};

TEST_F(Widgets, DateEditReadsTwoDigitYearsByThePivot)
{
    // With pivot 1950, 49 reads as 2049 and 50 as 1950. With pivot 1930, 29 reads as 2029 and 30
    // as 1930. Four-digit years are taken as written. 2/29/2015, month 13, a three-digit year, a
    // lone number and a word give no date.
    const DateCase cases[] = {
        {"3/5/49", 1950, QDate(2049, 3, 5)},
        {"3/5/50", 1950, QDate(1950, 3, 5)},
        {"3/5/99", 1950, QDate(1999, 3, 5)},
        {"3/5/00", 1950, QDate(2000, 3, 5)},
        {"3/5/29", 1930, QDate(2029, 3, 5)},
        {"3/5/30", 1930, QDate(1930, 3, 5)},
        {"3/5/2049", 1950, QDate(2049, 3, 5)},
        {"03-05-1949", 1950, QDate(1949, 3, 5)},
        {"2/29/2016", 1950, QDate(2016, 2, 29)},
        {"2/29/2015", 1950, QDate()},
        {"13/5/20", 1950, QDate()},
        {"3/5/201", 1950, QDate()},
        {"3", 1950, QDate()},
        {"tomorrow", 1950, QDate()},
    };
    for (const DateCase &c : cases)
        EXPECT_EQ(DbDateEdit::parseDate(QString::fromLatin1(c.text), c.epoch, QStringLiteral("M/d/yyyy")), c.expected)
            << c.text << " pivot " << c.epoch;
    // The format decides the order of the parts: dd first makes 5 the day, so 5.3.49 is 5 March
    // 2049.
    EXPECT_EQ(DbDateEdit::parseDate(QStringLiteral("5.3.49"), 1950, QStringLiteral("dd.mm.yyyy")), QDate(2049, 3, 5));
}

TEST_F(Widgets, DateEditEmptyInvalidAndTypedText)
{
    DbDateEdit edit;
    edit.setEpoch(1950);
    auto *field = new FakeBinding(QDate(2015, 3, 5), FieldBinding::Kind::Date);
    edit.setBinding(field);
    // The date shows in month/day/year order with no leading zeros.
    EXPECT_EQ(edit.text(), QStringLiteral("3/5/2015"));

    edit.selectAll();
    // Typing over the selection asks the field to edit once. The text is not parsed until
    // commitText.
    input::type(&edit, QStringLiteral("3/5/49"));
    EXPECT_EQ(field->editCalls, 1);
    // commitText parses the typed text, writes the date to the field and reports whether the text
    // was a date.
    EXPECT_TRUE(edit.commitText());
    EXPECT_EQ(edit.date(), QDate(2049, 3, 5));
    EXPECT_EQ(field->value(), QVariant(QDate(2049, 3, 5)));
    // After the commit the text is redrawn from the date, with the two-digit year widened to 2049.
    EXPECT_EQ(edit.text(), QStringLiteral("3/5/2049"));

    edit.selectAll();
    input::type(&edit, QStringLiteral("3/5/50"));
    EXPECT_TRUE(edit.commitText());
    EXPECT_EQ(edit.date(), QDate(1950, 3, 5));

    // Text that is no date stays as typed, marked, and the field keeps its date.
    edit.selectAll();
    // Day 45 does not exist, so commitText fails. The text stays for correcting, and invalidReason
    // quotes it.
    input::type(&edit, QStringLiteral("3/45/50"));
    EXPECT_FALSE(edit.commitText());
    EXPECT_TRUE(edit.hasInvalidText());
    EXPECT_EQ(edit.text(), QStringLiteral("3/45/50"));
    EXPECT_EQ(edit.invalidReason(), QStringLiteral("'3/45/50' is not a valid date"));
    EXPECT_EQ(field->value(), QVariant(QDate(1950, 3, 5)));

    // Empty is no date.
    edit.selectAll();
    // Delete over a full selection empties the edit. Empty text commits as a null field value, not
    // as invalid text.
    input::key(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.commitText());
    EXPECT_FALSE(edit.hasInvalidText());
    EXPECT_TRUE(edit.isEmpty());
    EXPECT_FALSE(edit.date().isValid());
    EXPECT_TRUE(field->value().isNull());

    // A null value set from behind clears the text.
    field->changeBehind(QVariant());
    EXPECT_EQ(edit.text(), QString());
}

// The forms give their date edits a fixed width (92 pixels) that cut the first digit at the
// default font: the whole date shows left of the calendar button, whatever width was given.
TEST_F(Widgets, DateEditShowsAFullDateBesideItsButtonWhateverWidthTheFormGave)
{
    QWidget form;
    auto *layout = new QHBoxLayout(&form);
    auto *edit = new DbDateEdit;
    edit->setMinimumWidth(60);
    // The minimum and maximum of 60 pin the width the form asks for, much less than a full date
    // and its button need by default.
    edit->setMaximumWidth(60);
    layout->addWidget(edit);
    layout->addStretch();
    edit->setDate(QDate(2026, 12, 13));
    form.show();
    // Lets the layout give the edit and its button their geometry before any positions are read.
    QApplication::processEvents();
    const QToolButton *button = edit->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    const int textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
    EXPECT_EQ(edit->text(), QStringLiteral("12/13/2026"));
    // The text must end at least 2 pixels before the button, and the button must end inside the
    // edit.
    EXPECT_GE(button->geometry().left(), textWidth + 2) << "the text must end before the button";
    EXPECT_LE(button->geometry().right(), edit->width());
}

TEST_F(Widgets, DateEditCalendarPicksADate)
{
    DbDateEdit edit;
    edit.show();
    // Opens the calendar popup on the shown edit.
    edit.showCalendar();
    ASSERT_NE(edit.calendar(), nullptr);
    EXPECT_TRUE(edit.calendar()->isVisible());
    // Emitting clicked acts as a click on a day: it must close the calendar and set both the date
    // and the text.
    emit edit.calendar()->clicked(QDate(2020, 7, 4));
    EXPECT_FALSE(edit.calendar()->isVisible());
    EXPECT_EQ(edit.date(), QDate(2020, 7, 4));
    EXPECT_EQ(edit.text(), QStringLiteral("7/4/2020"));
}

TEST_F(Widgets, TimeEditReadsCommonForms)
{
    // Twelve-hour text with AM or PM, 24-hour text with seconds, and the compact 905p (9, then 05,
    // with p for PM) all parse. Hour 13 with PM and hour 25 do not.
    EXPECT_EQ(DbTimeEdit::parseTime(QStringLiteral("9:05 PM")), QTime(21, 5));
    EXPECT_EQ(DbTimeEdit::parseTime(QStringLiteral("12:00 am")), QTime(0, 0));
    EXPECT_EQ(DbTimeEdit::parseTime(QStringLiteral("21:05:30")), QTime(21, 5, 30));
    EXPECT_EQ(DbTimeEdit::parseTime(QStringLiteral("905p")), QTime(21, 5));
    EXPECT_FALSE(DbTimeEdit::parseTime(QStringLiteral("13:00 PM")).isValid());
    EXPECT_FALSE(DbTimeEdit::parseTime(QStringLiteral("25:00")).isValid());

    DbTimeEdit edit;
    auto *field = new FakeBinding(QTime(0, 5), FieldBinding::Kind::Time);
    edit.setBinding(field);
    // 00:05 shows as 12:05 AM, because the midnight hour prints as 12.
    EXPECT_EQ(edit.text(), QStringLiteral("12:05 AM"));
    edit.selectAll();
    // 12:00 with no suffix is read in 24-hour terms as noon. It is stored as 12:00 and shown again
    // as 12:00 PM.
    input::type(&edit, QStringLiteral("12:00"));
    EXPECT_TRUE(edit.commitText());
    EXPECT_EQ(field->value(), QVariant(QTime(12, 0)));
    EXPECT_EQ(edit.text(), QStringLiteral("12:00 PM"));
}

// A list whose rows are read anew, as a dataset's model is on a reopen or refresh.
class ResettableList : public QStandardItemModel
{
public:
    void reset()
    {
        // An empty reset keeps every row but tells connected views that the model was reset, as a
        // dataset's model does on a reread.
        beginResetModel();
        endResetModel();
    }
};

class LookupComboTest : public Widgets
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the error recorder is in place before the combo is bound.
        Widgets::SetUp();
        list.setColumnCount(2);
        const QList<QPair<QString, QString>> rows = {{"R", "Red"}, {"G", "Green"}, {"B", "Blue"}};
        for (const auto &[code, name] : rows)
            list.appendRow({new QStandardItem(code), new QStandardItem(name)});
        // Column 0 holds the key (R, G or B) and column 1 the name shown for it.
        combo.setLookupModel(&list, 0, 1);
        // Colour is listed before Code, so the view shows model column 1 first. The width values
        // 12 and 4 make Colour the wider column.
        combo.setColumns({{1, QStringLiteral("Colour"), 12}, {0, QStringLiteral("Code"), 4}});
    }

    ResettableList list;
    DbLookupCombo combo;
};

TEST_F(LookupComboTest, KeepsAndShowsAKeyMissingFromItsList)
{
    auto *field = new FakeBinding(QStringLiteral("X"));
    combo.setBinding(field);
    // X is in no row. The combo shows the raw key, keeps it as its key, and writes nothing back
    // (writes stays 0).
    EXPECT_EQ(combo.currentText(), QStringLiteral("X"));
    EXPECT_EQ(combo.key(), QVariant(QStringLiteral("X")));
    EXPECT_EQ(combo.rowOfKey(combo.key()), -1);
    EXPECT_EQ(field->writes, 0);

    // g has no exact match yet finds G's row and shows Green. An exact key still wins, as Kq shows
    // below against kQ.
    field->changeBehind(QStringLiteral("g"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Green"));

    // Keys that differ only in case are told apart.
    list.appendRow({new QStandardItem("kQ"), new QStandardItem("Writ")});
    list.appendRow({new QStandardItem("Kq"), new QStandardItem("Warrant")});
    combo.setKey(QStringLiteral("Kq"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Warrant"));

    // setKey with an unlisted key also writes it to the field and shows it as the text.
    combo.setKey(QStringLiteral("Z9"));
    EXPECT_EQ(combo.key(), QVariant(QStringLiteral("Z9")));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Z9"));
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("Z9")));
}

TEST_F(LookupComboTest, ChoosingClearingAndTyping)
{
    auto *field = new FakeBinding(QStringLiteral("R"));
    combo.setBinding(field);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Red"));
    // activated(2) acts as picking the third row, so the field gets its key, B.
    emit combo.activated(2);
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("B")));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Blue"));

    // List only: the clear key does nothing until allowed.
    input::key(&combo, Qt::Key_Delete);
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("B")));
    combo.setAllowClearKey(true);
    input::key(&combo, Qt::Key_Delete);
    EXPECT_TRUE(field->value().isNull());
    EXPECT_EQ(combo.currentText(), QString());

    // Typing allowed: a listed text takes its key, other text is kept as the key.
    combo.setListOnly(false);
    // green matches the listed Green regardless of case, so Return stores its key, G.
    input::type(&combo, QStringLiteral("green"));
    input::key(&combo, Qt::Key_Return);
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("G")));
    combo.lineEdit()->selectAll();
    // The selection makes Mauve replace the text. Mauve is in no row, so Return stores it as
    // typed.
    input::type(&combo, QStringLiteral("Mauve"));
    input::key(&combo, Qt::Key_Return);
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("Mauve")));

    // The drop-down shows the listed columns with their titles, in the order given.
    const QTableView *view = combo.listView();
    EXPECT_FALSE(view->isColumnHidden(0));
    EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Colour"));
    // The first visual column is model column 1, Colour. The titles from setColumns land in the
    // model's header data.
    EXPECT_EQ(view->horizontalHeader()->logicalIndex(0), 1);
    EXPECT_GT(view->columnWidth(1), view->columnWidth(0));
}

TEST_F(LookupComboTest, TheListKeepsItsColumnsWhenItsRowsAreReadAgain)
{
    // Only Colour is listed, so the Code column must stay hidden and Colour must keep the width
    // measured here.
    combo.setColumns({{1, QStringLiteral("Colour"), 12}});
    const QTableView *view = combo.listView();
    const int width = view->columnWidth(1);
    for (int reading = 1; reading <= 2; ++reading) {
        SCOPED_TRACE(reading);
        // Each reset is followed by opening the list with Alt+Down. The hidden column, the width
        // and the title must all come back, on both readings.
        list.reset();
        input::key(&combo, Qt::Key_Down, QString(), Qt::AltModifier);
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(view->isColumnHidden(0)) << "the code stays hidden";
        EXPECT_FALSE(view->isColumnHidden(1));
        EXPECT_EQ(view->columnWidth(1), width);
        EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Colour"));
        // Escape closes the list without choosing anything.
        input::key(&combo, Qt::Key_Escape);
        EXPECT_FALSE(view->isVisible());
    }
}

// As desktop lists do: letters typed together find the first entry that starts with them, a
// letter that extends no match starts anew, Home and End go to the first and last entries.
TEST_F(LookupComboTest, AClosedListTakesTypedLettersHomeAndEnd)
{
    // A fourth row, K named Black, makes B the start of two names.
    list.appendRow({new QStandardItem("K"), new QStandardItem("Black")});
    auto *field = new FakeBinding(QStringLiteral("R"));
    combo.setBinding(field);
    // G picks Green (G). B picks Blue, the first name starting with B. L makes Bl, still Blue. A
    // makes Bla, which only Black matches (K). Home goes to Red and End to Black. X extends no
    // match and no name starts with X, so K stays. R then starts anew and finds Red.
    const struct
    {
        Qt::Key key;
        const char *stored;
    } steps[] = {
        {Qt::Key_G, "G"},    {Qt::Key_B, "B"},   {Qt::Key_L, "B"}, {Qt::Key_A, "K"},
        {Qt::Key_Home, "R"}, {Qt::Key_End, "K"}, {Qt::Key_X, "K"}, {Qt::Key_R, "R"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(&combo, step.key);
        EXPECT_EQ(field->value(), QVariant(QString::fromLatin1(step.stored)));
        // The list stays closed the whole time: typing changes the value in place.
        EXPECT_FALSE(combo.listView()->isVisible());
    }
    EXPECT_EQ(combo.currentText(), QStringLiteral("Red"));

    // A record another user holds keeps its value.
    field->changeBehind(QStringLiteral("R"));
    field->refuseEdit = true;
    // With edits refused, G must not move the value off R.
    QTest::keyClick(&combo, Qt::Key_G);
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("R")));
}

// A list that drops down on typing: the letters after the first and Enter choose in the open
// list whether they reach the list or still the combo.
TEST_F(LookupComboTest, AnOpenListTakesTheKeysAndEnterWhereverTheyArrive)
{
    list.appendRow({new QStandardItem("K"), new QStandardItem("Black")});
    // The first typed letter drops the list down. The remaining letters and Enter must then choose
    // in it, whichever widget receives them.
    combo.setDropDownOnTyping(true);
    for (const bool atTheList : {true, false}) {
        SCOPED_TRACE(atTheList ? "keys at the open list" : "keys at the combo");
        auto *field = new FakeBinding(QStringLiteral("R"));
        combo.setBinding(field);
        // Waiting past keyboardInputInterval ends the earlier pass's search, so B begins a new
        // one.
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new word
        QTest::keyClick(&combo, Qt::Key_B);
        ASSERT_TRUE(combo.listView()->isVisible());
        QWidget *target = atTheList ? static_cast<QWidget *>(combo.listView()) : &combo;
        // l and a narrow B to Black. Return stores its key, K, and closes the list.
        QTest::keyClicks(target, QStringLiteral("la"));
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_FALSE(combo.listView()->isVisible());
        EXPECT_EQ(field->value(), QVariant(QStringLiteral("K")));
        EXPECT_EQ(combo.currentText(), QStringLiteral("Black"));
    }
}

TEST_F(LookupComboTest, UpperCaseFreeTextIsTypedAndPastedInCapitalsAndCutToTheField)
{
    auto *field = new FakeBinding(QStringLiteral("R"));
    // With a field size of 1, free text is cut to one character when it is stored.
    field->fieldSize = 1;
    combo.setBinding(field);
    combo.setListOnly(false);
    combo.setUpperCase(true);

    // Ctrl+A selects the line's text, so the keys that follow replace it.
    input::key(&combo, Qt::Key_A, QString(), Qt::ControlModifier);
    input::type(&combo, QStringLiteral("xy"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("XY"));
    // XY is shown, but only X fits the field.
    input::key(&combo, Qt::Key_Return);
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("X")));

    // A listed text typed in lower case still takes its key.
    input::key(&combo, Qt::Key_A, QString(), Qt::ControlModifier);
    // blue is shown as BLUE and still matches Blue's row, so B is stored.
    input::type(&combo, QStringLiteral("blue"));
    input::key(&combo, Qt::Key_Return);
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("B")));

    QApplication::clipboard()->setText(QStringLiteral("mauve"));
    input::key(&combo, Qt::Key_A, QString(), Qt::ControlModifier);
    input::key(&combo, Qt::Key_V, QString(), Qt::ControlModifier);
    // Pasted text is capitalised too. All five letters show, because nothing has been stored yet.
    EXPECT_EQ(combo.currentText(), QStringLiteral("MAUVE"));

    // Without the option, text stays as typed.
    combo.setUpperCase(false);
    input::key(&combo, Qt::Key_A, QString(), Qt::ControlModifier);
    input::type(&combo, QStringLiteral("q"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("q"));
}

TEST_F(Widgets, GridDrawsItsEmptyTextWhileTheModelHasNoRows)
{
    QStandardItemModel rows(0, 2);
    DbGrid grid;
    grid.setModel(&rows);
    grid.resize(400, 200);
    grid.show();
    const auto shot = [&grid] { return grid.viewport()->grab().toImage(); };
    // A baseline grab taken before any empty text is set.
    const QImage blank = shot();
    grid.setEmptyText(QStringLiteral("<No Agent Records Found>"));
    const QImage withText = shot();
    // Setting the empty text redraws at once, with no model change needed.
    EXPECT_NE(withText, blank);

    rows.appendRow({new QStandardItem(QStringLiteral("SMITH")), new QStandardItem(QStringLiteral("P"))});
    const QImage listed = shot();
    grid.setEmptyText(QString());
    // Once a row exists the empty text is not drawn, so clearing it changes no pixel.
    EXPECT_EQ(shot(), listed);

    grid.setEmptyText(QStringLiteral("<No Agent Records Found>"));
    rows.removeRow(0);
    // Removing the last row brings back exactly the earlier picture with the text.
    EXPECT_EQ(shot(), withText);
}

TEST_F(Widgets, CodeComboMapsShownTextsToCodes)
{
    DbCodeCombo combo;
    // The shown text comes first and the code second: Served is stored as S.
    combo.addCode(QStringLiteral("Served"), QStringLiteral("S"));
    combo.addCode(QStringLiteral("Not served"), QStringLiteral("N"));
    auto *field = new FakeBinding(QStringLiteral("N"));
    combo.setBinding(field);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Not served"));
    // activated(0) picks Served and stores S.
    emit combo.activated(0);
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("S")));
    EXPECT_EQ(combo.code(), QStringLiteral("S"));
    // An unknown code, Q, is shown as itself and kept as the code.
    field->changeBehind(QStringLiteral("Q"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Q"));
    EXPECT_EQ(combo.code(), QStringLiteral("Q"));

    // The closed list takes typed letters, Home and End.
    QTest::keyClick(&combo, Qt::Key_N);
    EXPECT_EQ(combo.code(), QStringLiteral("N"));
    QTest::keyClick(&combo, Qt::Key_Home);
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("S")));
    QTest::keyClick(&combo, Qt::Key_End);
    EXPECT_EQ(field->value(), QVariant(QStringLiteral("N")));
}

TEST_F(Widgets, GridTitlesCheckBoxesAndWidths)
{
    QStandardItemModel rows(2, 3);
    rows.setHorizontalHeaderLabels({"Name", "Active", "Notes"});
    rows.setData(rows.index(0, 0), "SMITH");
    rows.setData(rows.index(0, 1), 0);
    rows.setData(rows.index(1, 1), 1);
    DbGrid grid;
    grid.setModel(&rows);
    grid.setColumnKind(1, DbGrid::ColumnKind::CheckBox);
    grid.setColumnKind(2, DbGrid::ColumnKind::Memo);
    // The widths are given in characters, 30 against 3, so column 0 must come out more than two
    // and a half times as wide as column 1.
    grid.setColumnWidthInChars(0, 30);
    grid.setColumnWidthInChars(1, 3);
    grid.resize(600, 200);
    grid.show();
    EXPECT_GT(grid.columnWidth(0), 5 * grid.columnWidth(1) / 2);

    QList<int> clicked;
    QObject::connect(&grid, &DbGrid::titleClicked, [&](int column) { clicked.append(column); });
    QHeaderView *header = grid.horizontalHeader();
    // A click 5 pixels into the Active title emits titleClicked with column 1.
    input::click(header->viewport(), QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(clicked, QList<int>{1});
    const QImage before = header->grab().toImage();
    grid.titleHeader()->setArrow(1, TitleHeader::Arrow::Descending);
    EXPECT_EQ(grid.titleHeader()->arrow(1), TitleHeader::Arrow::Descending);
    EXPECT_EQ(grid.titleHeader()->arrow(0), TitleHeader::Arrow::None);
    // The arrow is drawn at the right end of its title, and only there.
    const QImage after = header->grab().toImage();
    // The arrow's band is the 16 pixels left of section 1's right edge. A changed pixel anywhere
    // outside it fails the check.
    const int arrowRight = header->sectionViewportPosition(1) + header->sectionSize(1);
    int changedInTitle = 0;
    int changedElsewhere = 0;
    for (int x = 0; x < after.width(); ++x)
        for (int y = 0; y < after.height(); ++y)
            if (before.pixel(x, y) != after.pixel(x, y))
                ++(x >= arrowRight - 16 && x < arrowRight ? changedInTitle : changedElsewhere);
    EXPECT_GT(changedInTitle, 4);
    EXPECT_EQ(changedElsewhere, 0);

    const QRect cell = grid.visualRect(rows.index(0, 1));
    // With the default edit triggers, a click on the check box cell flips 0 to 1.
    input::click(grid.viewport(), cell.center());
    EXPECT_EQ(rows.data(rows.index(0, 1)).toInt(), 1);
    // A read-only grid (no edit triggers) keeps its check boxes as they are.
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With NoEditTriggers neither a click nor Space changes the stored 1.
    input::click(grid.viewport(), cell.center());
    EXPECT_EQ(rows.data(rows.index(0, 1)).toInt(), 1);
    grid.setCurrentIndex(rows.index(0, 1));
    input::key(&grid, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(rows.data(rows.index(0, 1)).toInt(), 1);
    // Double-click editing is set again for the rest of the test.
    grid.setEditTriggers(QAbstractItemView::DoubleClicked);

    // The styler is asked per row: row 1 gets yellow, and every other row an empty optional
    // background.
    grid.setRowStyler([](int row) {
        DbGrid::RowStyle style;
        if (row == 1)
            style.background = QColor(Qt::yellow);
        return style;
    });
    EXPECT_EQ(grid.rowStyle(1).background, QColor(Qt::yellow));
    EXPECT_FALSE(grid.rowStyle(0).background.has_value());
    const QImage shot = grid.grab().toImage();
    const QPoint inRow1 = grid.viewport()->mapTo(&grid, grid.visualRect(rows.index(1, 0)).center());
    // A point 40 pixels left of the centre of row 1's first cell must show the yellow background.
    EXPECT_EQ(shot.pixelColor(inRow1 + QPoint(-40, 0)), QColor(Qt::yellow));
}

namespace {

// The pixels of a cell in a grab of the grid's viewport.
int pixelsOfColour(const QImage &shot, const QRect &cell, const QColor &colour)
{
    int count = 0;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            count += shot.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

// Whether any pixel of the rectangle is darker than mid grey (text drawn there).
bool hasInk(const QImage &shot, const QRect &area)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(shot.pixel(x, y)) < 128)
                return true;
    return false;
}

// The lines of text drawn in a cell: bands of pixel rows with ink, blank rows between them.
int textLines(const QImage &shot, const QRect &cell)
{
    int lines = 0;
    bool inLine = false;
    // Starting one row in, ending one row early, and trimming a pixel on each side leaves the
    // cell's edge pixels out.
    for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
        const bool ink = hasInk(shot, QRect(cell.left() + 1, y, cell.width() - 2, 1));
        // A line starts where a row with ink follows one without. For example, ink on rows 3 to 8
        // and 12 to 17 counts 2.
        lines += ink && !inLine ? 1 : 0;
        inLine = ink;
    }
    return lines;
}

void doubleClick(QWidget *widget, QPoint at)
{
    // A press and release, then a double-click event and a second release: the events a double
    // click delivers.
    input::click(widget, at);
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent twice(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &twice);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &release);
}

} // namespace

TEST_F(Widgets, GridImagesWrappedMemosAndRowHeight)
{
    QStandardItemModel rows(3, 3);
    rows.setData(rows.index(0, 0), 1);
    // Column 0 holds image indexes: 1 has a red icon, 7 has none, and the third row holds no
    // value.
    rows.setData(rows.index(1, 0), 7); // no icon at 7
    for (int row = 0; row < 3; ++row) {
        // Text with a CR LF break, so the memo columns have a second line to show or hide.
        rows.setData(rows.index(row, 1), QStringLiteral("FIRST\r\nSECOND"));
        rows.setData(rows.index(row, 2), QStringLiteral("FIRST\r\nSECOND"));
    }
    DbGrid grid;
    grid.setModel(&rows);
    grid.setColumnKind(0, DbGrid::ColumnKind::Image);
    grid.setColumnKind(1, DbGrid::ColumnKind::Memo);
    grid.setColumnKind(2, DbGrid::ColumnKind::WrappedMemo);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    // Index 1 maps to a red 16 × 16 icon, and any other index to an empty icon.
    grid.setImageList([&](int index) { return index == 1 ? QIcon(red) : QIcon(); });
    grid.setColumnWidth(0, 40);
    grid.setColumnWidth(1, 200);
    grid.setColumnWidth(2, 200);
    // Every edit trigger is on, so a missing editor below comes from the wrapped memo kind itself.
    grid.setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid.resize(600, 300);
    grid.show();

    // Rows are 120 % of the font's row height, also after the font changes.
    const int base = grid.verticalHeader()->defaultSectionSize();
    grid.setRowHeightPercent(120);
    // Integer arithmetic: a base of 30 would give 30 * 120 / 100 = 36.
    EXPECT_EQ(grid.rowHeight(0), base * 120 / 100);
    QFont larger = grid.font();
    larger.setPointSize(larger.pointSize() * 2);
    grid.setFont(larger);
    // After the font doubles, the height is worked out again from the new font: its line height
    // plus 6, times 120 / 100.
    EXPECT_EQ(grid.rowHeight(0), (QFontMetrics(larger).height() + 6) * 120 / 100);
    // 250 % leaves room for both lines of the wrapped memo.
    grid.setRowHeightPercent(250);

    // The icon of the cell's index at its own size, centred; nothing for an index without one.
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect iconCell = grid.visualRect(rows.index(0, 0));
    // All 256 pixels of the icon are drawn, so it is shown at its own 16 × 16 size.
    EXPECT_EQ(pixelsOfColour(shot, iconCell, Qt::red), 16 * 16);
    // The 2 × 2 square starting at the centre minus (7, 7) lies inside a centred 16-pixel icon, so
    // all 4 of its pixels are red.
    EXPECT_EQ(pixelsOfColour(shot, QRect(iconCell.center() - QPoint(7, 7), QSize(2, 2)), Qt::red), 4);
    EXPECT_EQ(pixelsOfColour(shot, grid.visualRect(rows.index(1, 0)), Qt::red), 0);
    // No text: the index is not written where it would start.
    EXPECT_FALSE(hasInk(shot, QRect(iconCell.left(), iconCell.top(), 10, iconCell.height())));

    // A memo cell shows its first line; a wrapped one the whole text, line under line.
    EXPECT_EQ(textLines(shot, grid.visualRect(rows.index(0, 1))), 1);
    EXPECT_EQ(textLines(shot, grid.visualRect(rows.index(0, 2))), 2);

    // A wrapped memo is view-only: no memo dialog on a double click, no editor on a key.
    QString dialogTitle;
    // Runs from the event loop. If a modal dialog is open, it records the dialog's object name and
    // rejects it; otherwise dialogTitle stays empty.
    const auto closeDialog = [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialogTitle = dialog->objectName();
            dialog->reject();
        }
    };
    // A zero-delay timer fires inside any modal loop the double click starts, so that loop cannot
    // hold up the test.
    QTimer::singleShot(0, closeDialog);
    doubleClick(grid.viewport(), grid.visualRect(rows.index(0, 2)).center());
    // Lets the timer run even when no dialog opened, so it cannot fire later during the next
    // check.
    QApplication::processEvents();
    EXPECT_EQ(dialogTitle, QString());
    grid.setCurrentIndex(rows.index(0, 2));
    // A typed x must open no editor, neither an index widget nor a line edit, and must leave the
    // CR LF text as it was.
    QTest::keyClicks(&grid, QStringLiteral("x"));
    EXPECT_EQ(grid.indexWidget(rows.index(0, 2)), nullptr);
    EXPECT_EQ(grid.findChild<QLineEdit *>(), nullptr);
    EXPECT_EQ(rows.data(rows.index(0, 2)).toString(), QStringLiteral("FIRST\r\nSECOND"));
    // The first-line memo still opens its dialog.
    QTimer::singleShot(0, closeDialog);
    doubleClick(grid.viewport(), grid.visualRect(rows.index(0, 1)).center());
    // The first-line memo's dialog has the object name MemoDialog.
    EXPECT_EQ(dialogTitle, QStringLiteral("MemoDialog"));
}

class RecordViewTest : public Widgets
{
protected:
    RecordViewDialog::Record record()
    {
        RecordViewDialog::Record r;
        // Each field the dialog binds gets a new FakeBinding seeded from values and kinds. A name
        // missing from a table gets a null value or a default-constructed Kind.
        r.bindField = [this](const QString &name) {
            auto *binding = new FakeBinding(values.value(name), kinds.value(name), name);
            // Kept in the order bindField was called, so bindings.first() is the first field
            // bound.
            bindings.append(binding);
            return binding;
        };
        // isModified reads modified, so a test decides whether the record has changes to lose.
        r.isModified = [this] { return modified; };
        // post and cancel only count their calls.
        r.post = [this] { ++posts; };
        r.cancel = [this] { ++cancels; };
        return r;
    }

    QHash<QString, QVariant> values{{"Name", "SMITH"}, {"Served", 1}, {"CourtDate", QDate(2015, 3, 5)}};
    QHash<QString, FieldBinding::Kind> kinds{{"Name", FieldBinding::Kind::Text},
                                             {"Served", FieldBinding::Kind::Boolean},
                                             {"CourtDate", FieldBinding::Kind::Date}};
    QList<FakeBinding *> bindings;
    bool modified = false;
    int posts = 0;
    int cancels = 0;
};

TEST_F(RecordViewTest, BuildsItsEditorsAndRelaysThem)
{
    QWidget form;
    // A form font that the dialog must take over, as the last check shows.
    QFont font(QStringLiteral("Liberation Sans"), 13);
    form.setFont(font);
    RecordViewDialog dialog(record(), {"Name", "Served", "CourtDate"}, &form);
    QList<QWidget *> created;
    // afterCreateControl is expected once per editor, in field-list order, with the dialog, the
    // binding and the new control.
    QObject::connect(&dialog, &RecordViewDialog::afterCreateControl,
                     [&](QWidget *owner, QObject *field, QWidget *control) {
                         EXPECT_EQ(owner, &dialog);
                         EXPECT_NE(qobject_cast<FieldBinding *>(field), nullptr);
                         created.append(control);
                     });
    dialog.createControls();
    EXPECT_EQ(created, (QList<QWidget *>{dialog.editor("Name"), dialog.editor("Served"), dialog.editor("CourtDate")}));
    // Looking up an editor by name ignores case: name finds Name's DbEdit.
    EXPECT_NE(qobject_cast<DbEdit *>(dialog.editor("name")), nullptr);
    // Served's value of 1 gives a checked box, and CourtDate shows as 3/5/2015.
    EXPECT_TRUE(qobject_cast<DbCheckBox *>(dialog.editor("Served"))->isChecked());
    EXPECT_EQ(qobject_cast<DbDateEdit *>(dialog.editor("CourtDate"))->text(), QStringLiteral("3/5/2015"));
    EXPECT_EQ(dialog.font(), font);
}

TEST_F(RecordViewTest, TheFieldListChoosesEditorsCaptionsAndFlags)
{
    values.insert("SubjectType", "P");
    kinds.insert("SubjectType", FieldBinding::Kind::Text);
    RecordViewField type("SubjectType");
    // A code-list editor, with shown texts paired with their codes and a caption of its own.
    type.editor = RecordViewField::Editor::CodeList;
    type.codes = {{"BUSINESS", "B"}, {"PERSON", "P"}};
    type.caption = "Subject Type";
    RecordViewField name("Name");
    name.upperCase = true;
    // The width is counted in the dialog font's average character widths, as the minimum-width
    // check below shows.
    name.width = 70;
    RecordViewField served("Served");
    // Read-only disables the check box in this dialog.
    served.readOnly = true;
    RecordViewDialog dialog(record(), {type, name, served}, nullptr);
    dialog.createControls();

    auto *codes = qobject_cast<DbCodeCombo *>(dialog.editor("SubjectType"));
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->currentText(), QStringLiteral("PERSON"));
    EXPECT_EQ(dialog.caption("SubjectType"), QStringLiteral("Subject Type"));
    // A field without a caption uses its name as the caption.
    EXPECT_EQ(dialog.caption("Name"), QStringLiteral("Name"));
    auto *nameEdit = qobject_cast<DbEdit *>(dialog.editor("Name"));
    ASSERT_NE(nameEdit, nullptr);
    EXPECT_TRUE(nameEdit->upperCase());
    EXPECT_GE(nameEdit->minimumWidth(), 70 * dialog.fontMetrics().averageCharWidth());
    auto *servedBox = qobject_cast<DbCheckBox *>(dialog.editor("Served"));
    ASSERT_NE(servedBox, nullptr);
    EXPECT_FALSE(servedBox->isEnabled()) << "read-only in this dialog";

    // Choosing from the code list stores the code.
    input::key(codes, Qt::Key_Up);
    EXPECT_EQ(codes->currentText(), QStringLiteral("BUSINESS"));
    EXPECT_EQ(bindings.first()->value(), QVariant(QStringLiteral("B")));
}

// The dialog opens wide enough for its editors, so nothing needs scrolling.
TEST_F(RecordViewTest, OpensAsLargeAsItsEditorsNeed)
{
    RecordViewField name("Name");
    name.width = 80; // wider than a scroll area asks for by itself
    RecordViewDialog dialog(record(), {name, "Served", "CourtDate"}, nullptr);
    // Runs once exec has shown the dialog. Both scroll bars must have a maximum of 0, which means
    // nothing can scroll.
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto *scroll = dialog.findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        dialog.accept();
    });
    dialog.exec();
    // accept posted the record once.
    EXPECT_EQ(posts, 1);
}

// Typing starts in the first editor that takes it: a read-only check box is passed over.
TEST_F(RecordViewTest, OpensWithTheFocusInTheFirstEditor)
{
    RecordViewField served("Served");
    served.readOnly = true;
    // Served comes first but is read-only, so Name should get the focus.
    RecordViewDialog dialog(record(), {served, "Name", "CourtDate"}, nullptr);
    QWidget *focused = nullptr;
    // The focus is read once exec has shown the dialog, which is then rejected.
    QTimer::singleShot(0, &dialog, [&] {
        focused = dialog.focusWidget();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(focused, dialog.editor("Name"));
}

// Enter in any one-line editor presses OK, a code list and a date edit too; the buttons have
// mnemonics.
TEST_F(RecordViewTest, EnterInAnyEditorPressesOk)
{
    values.insert("Type", "P");
    RecordViewField type("Type");
    type.editor = RecordViewField::Editor::CodeList;
    type.codes = {{QStringLiteral("BUSINESS"), QStringLiteral("B")}, {QStringLiteral("PERSON"), QStringLiteral("P")}};
    for (const char *field : {"Type", "Name", "CourtDate"}) {
        SCOPED_TRACE(field);
        RecordViewDialog dialog(record(), {type, "Name", "CourtDate"}, nullptr);
        QStringList buttonTexts;
        QTimer::singleShot(0, &dialog, [&] {
            for (const QPushButton *button : dialog.findChildren<QPushButton *>())
                buttonTexts << button->text();
            // The editor gets the focus, then Return. If the dialog is still visible, Return did
            // not press OK; reject then makes exec return Rejected and the check fails.
            QWidget *editor = dialog.editor(QLatin1String(field));
            editor->setFocus();
            QTest::keyClick(editor, Qt::Key_Return);
            if (dialog.isVisible())
                dialog.reject();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        buttonTexts.sort();
        // Sorting makes the button order irrelevant. Both buttons must carry an & mnemonic.
        EXPECT_EQ(buttonTexts, QStringList({"&Cancel", "&OK"}));
    }
    // One post per pass, over three editors.
    EXPECT_EQ(posts, 3);
}

TEST_F(RecordViewTest, CancelIsConfirmedAndClosingCountsAsCancel)
{
    RecordViewDialog dialog(record(), {"Name"}, nullptr);
    // Records Question boxes and answers them. The first close shows that the answer starts as a
    // decline.
    MessageBoxRecorder questions(MessageBoxes::Kind::Question);
    dialog.createControls();
    dialog.show();

    // With changes pending, closing must ask before anything is cancelled.
    modified = true;
    dialog.close(); // declined: stays open, nothing cancelled
    EXPECT_EQ(questions.messages, QStringList({"Cancel changes to this record?"}));
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(dialog.isVisible());

    // Accepting the question cancels once, and the dialog closes with Rejected.
    questions.answer = true;
    dialog.close();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.show();
    // accept posts the record, and the shown dialog ends with Accepted.
    dialog.accept();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
