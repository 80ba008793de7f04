/*
 * Tests how TNoxThemeForm adapts a designed form to the system look. The form takes the
 * application font's face with its size held between 8 and 9 points. Controls in the form's
 * designed face follow it and keep their size offset, while controls in other faces, or marked
 * keepOwnFont, keep their own font. White date-picker calendars take the application's Base
 * colour. Each test saves the application font and palette with SystemLook, builds a form with
 * constructForm and finds controls by object name. Other tests check that an error thrown in
 * FormCreate is shown without ending construction, that controls a record-view dialog creates
 * later pass through RelayAfterCreateControl, and that DbDateEdit builds its calendar only when
 * first opened.
 */
#include "framework/forms/utThemeSupport.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/RecordViewDialog.h"

#include <gtest/gtest.h>

#include "support/MessageBoxRecorder.h"
#include "support/QtPrinters.h"
#include "support/Components.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTextEdit>

namespace {

// Sets the application's (system) font and palette for one test and restores them.
class SystemLook
{
public:
    // The font and palette are copied here and set back in the destructor, so a test that fails
    // part way still restores them for the tests after it.
    SystemLook()
        : m_font(QApplication::font())
        , m_palette(QApplication::palette())
    {
    }
    ~SystemLook()
    {
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
    }

private:
    QFont m_font;
    QPalette m_palette;
};

QFont makeFont(const char *family, int points, bool bold = false)
{
    QFont f{QString::fromLatin1(family), points};
    f.setBold(bold);
    return f;
}

// Sets a font only when one is given; otherwise the label inherits its parent's font.
QLabel *label(QWidget *parent, const char *name, const QFont *own = nullptr)
{
    auto *widget = new QLabel(parent);
    widget->setObjectName(QString::fromLatin1(name));
    if (own)
        widget->setFont(*own);
    return widget;
}

// A form as its stored definition would build it: Tahoma 8 with controls in several fonts.
class DesignedForm : public TNoxThemeForm
{
public:
    // The designed font is 8 points. lblTitle uses the same face in lower case at 12 points, so it
    // is 4 points above the form's size.
    DesignedForm()
    {
        setFont(makeFont("Tahoma", 8));
        const QFont tahoma12 = makeFont("tahoma", 12, true);
        const QFont arial10 = makeFont("Arial", 10);
        label(this, "lblTitle", &tahoma12);
        label(this, "lblArial", &arial10);
        label(this, "lblPlain");
        auto *panel = new QFrame(this);
        QFont sizeOnly;
        sizeOnly.setPointSize(12); // the face comes from the form
        label(panel, "lblInPanel", &sizeOnly);
        auto *richEdit = new QTextEdit(this);
        richEdit->setObjectName(QStringLiteral("edtNotes"));
        // Marked to keep its own font even though it uses the form's face.
        richEdit->setProperty("keepOwnFont", true);
        richEdit->setFont(makeFont("Tahoma", 12));
    }

    // Records the font at creation so tests can check that the handler runs after the font has
    // been adjusted.
    void FormCreate() override { fontAtCreate = font(); }

    QFont fontAtCreate;
};

QFont fontOf(const QWidget &form, const char *name)
{
    return component<QWidget>(form, QString::fromLatin1(name))->font();
}

} // namespace

// Sizes of 8 and 9 pass unchanged; 11 is lowered to 9 and 7 is raised to 8. lblTitle keeps its +4
// offset: with a system size of 11 the form gets 9 and lblTitle 13.
TEST(ThemeSupportTest, SystemFontIsHeldToEightOrNinePoints)
{
    SystemLook restore;
    const struct
    {
        int systemPoints;
        int formPoints;
    } cases[] = {{9, 9}, {11, 9}, {7, 8}, {8, 8}};
    for (const auto &c : cases) {
        QApplication::setFont(makeFont("Segoe UI", c.systemPoints));
        const auto form = constructForm<DesignedForm>();
        EXPECT_EQ(form->font().family(), QStringLiteral("Segoe UI"));
        EXPECT_EQ(form->font().pointSize(), c.formPoints) << "system font " << c.systemPoints;
        EXPECT_EQ(form->fontAtCreate, form->font()) << "the creation handler sees the final font";
        // A control in the form's face keeps its size relative to the form's.
        EXPECT_EQ(fontOf(*form, "lblTitle").pointSize(), c.formPoints + 4);
    }
}

TEST(ThemeSupportTest, ControlsInTheFormsFaceFollowOthersKeepTheirOwn)
{
    SystemLook restore;
    QApplication::setFont(makeFont("Segoe UI", 9));
    const auto form = constructForm<DesignedForm>();

    struct Case
    {
        const char *control;
        const char *family;
        int points;
    };
    // With the form at 9 points, both 12-point controls in the form's face become 9 + (12 − 8) =
    // 13.
    const Case cases[] = {
        {"lblTitle", "Segoe UI", 13}, // Tahoma 12 (letter case ignored)
        {"lblArial", "Arial", 10}, // another face stays
        {"lblPlain", "Segoe UI", 9}, // follows the form
        {"lblInPanel", "Segoe UI", 13}, // face inherited from the form, own size
        {"edtNotes", "Tahoma", 12}, // data-aware rich edit keeps its font
    };
    for (const Case &c : cases) {
        const QFont f = fontOf(*form, c.control);
        EXPECT_EQ(f.family(), QString::fromLatin1(c.family)) << c.control;
        EXPECT_EQ(f.pointSize(), c.points) << c.control;
    }
    EXPECT_TRUE(fontOf(*form, "lblTitle").bold());
}

// Changing the application font after construction applies the rule again, starting from the
// form's current 9-point font. lblTitle is 13 in the same face, so it keeps +4 and becomes 8 + 4 =
// 12.
TEST(ThemeSupportTest, ChangedSystemFontIsAppliedAgainFromTheFormsCurrentFont)
{
    SystemLook restore;
    QApplication::setFont(makeFont("Segoe UI", 9));
    const auto form = constructForm<DesignedForm>();

    QApplication::setFont(makeFont("Liberation Sans", 8));
    EXPECT_EQ(form->font().family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(form->font().pointSize(), 8);
    EXPECT_EQ(fontOf(*form, "lblTitle").family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(fontOf(*form, "lblTitle").pointSize(), 12);
    EXPECT_EQ(fontOf(*form, "lblArial").family(), QStringLiteral("Arial"));
}

TEST(ThemeSupportTest, CreationHandlerErrorIsShownAndConstructionCompletes)
{
    // The creation handler throws a database error. constructForm still returns the form, and the
    // error text appears once in an error box.
    struct FailingForm : TNoxThemeForm
    {
        void FormCreate() override { throw EDatabaseError(QStringLiteral("Cannot open table 'tmr_config'.")); }
    };
    ErrorBoxRecorder boxes;
    const auto form = constructForm<FailingForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(boxes.messages, QStringList{QStringLiteral("Cannot open table 'tmr_config'.")});
}

namespace {

// Gives the application a window colour no calendar starts with; returns it.
QColor useSystemWindowColour()
{
    // Sets the Base role, which the calendar tests compare against, not the Window role.
    QPalette system = QApplication::palette();
    const QColor systemWindow(236, 233, 216);
    system.setColor(QPalette::Base, systemWindow);
    QApplication::setPalette(system);
    return systemWindow;
}

// The pop-up is turned on first so calendarWidget() can be given its own Base colour.
QDateEdit *dateEdit(QWidget *parent, const char *name, QColor monthBack)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    QPalette palette = edit->calendarWidget()->palette();
    palette.setColor(QPalette::Base, monthBack);
    edit->calendarWidget()->setPalette(palette);
    return edit;
}

QColor monthBackOf(const QWidget &form, const char *name)
{
    return component<QDateEdit>(form, QString::fromLatin1(name))->calendarWidget()->palette().color(QPalette::Base);
}

// A date field of a record that is never edited.
class DateBinding : public FieldBinding
{
public:
    QVariant value() const override { return QDate(2015, 1, 31); }
    void setValue(const QVariant &) override { }
    bool isEditing() const override { return false; }
    void edit() override { }
    QString fieldName() const override { return QStringLiteral("ExpDate"); }
    Kind kind() const override { return Kind::Date; }
};

RecordViewDialog::Record dateRecord()
{
    RecordViewDialog::Record record;
    // Every field the dialog binds gets a new DateBinding.
    record.bindField = [](const QString &) { return new DateBinding; };
    record.isModified = [] { return false; };
    record.post = [] {};
    record.cancel = [] {};
    return record;
}

class FormWithDates : public TNoxThemeForm
{
public:
    // The record-view dialog is a child of the form, but its controls are not created until
    // createControls is called.
    FormWithDates()
    {
        dateEdit(this, "dtpWhite", Qt::white);
        dateEdit(this, "dtpYellow", Qt::yellow);
        recordView = new RecordViewDialog(dateRecord(), {"ExpDate"}, this);
    }
    // Records each relay and then calls the base class, so a test can check both that the relay
    // happened and that the base class coloured the control.
    void RelayAfterCreateControl(QWidget *form, QObject *field, QWidget *control) override
    {
        relayed.append({form, field, control});
        TNoxThemeForm::RelayAfterCreateControl(form, field, control);
    }
    RecordViewDialog *recordView;
    struct Relayed
    {
        QWidget *form;
        QObject *field;
        QWidget *control;
    };
    QList<Relayed> relayed;
};

} // namespace

TEST(ThemeSupportTest, DateEditsWithWhiteCalendarsTakeTheSystemWindowColour)
{
    SystemLook restore;
    const QColor systemWindow = useSystemWindowColour();

    const auto form = constructForm<FormWithDates>();
    EXPECT_EQ(monthBackOf(*form, "dtpWhite"), systemWindow);
    EXPECT_EQ(monthBackOf(*form, "dtpYellow"), QColor(Qt::yellow));

    // The controls the form's record-view dialog creates later reach the form's relay, whose
    // date pickers get the same colours.
    form->recordView->createControls();
    // The dialog has one field, so one relay arrives. It passes the dialog as the form, a
    // FieldBinding as the field and the ExpDate editor as the control.
    ASSERT_EQ(form->relayed.size(), 1);
    EXPECT_EQ(form->relayed[0].form, form->recordView);
    EXPECT_EQ(form->relayed[0].control, form->recordView->editor(QStringLiteral("ExpDate")));
    EXPECT_NE(qobject_cast<FieldBinding *>(form->relayed[0].field), nullptr);
    auto *picker = qobject_cast<DbDateEdit *>(form->relayed[0].control);
    ASSERT_NE(picker, nullptr);
    // Resets the picker's calendar to white and relays it again with no field, checking that the
    // base relay alone recolours a white calendar.
    QPalette white = picker->calendarWidget()->palette();
    white.setColor(QPalette::Base, Qt::white);
    picker->calendarWidget()->setPalette(white);
    form->RelayAfterCreateControl(form->recordView, nullptr, picker);
    EXPECT_EQ(picker->calendarWidget()->palette().color(QPalette::Base), systemWindow);
}

TEST(ThemeSupportTest, NullableDateEditsBuildTheirCalendarWhenFirstOpenedWithTheSystemColours)
{
    SystemLook restore;
    const QColor systemWindow = useSystemWindowColour();

    struct FormWithNullableDates : TNoxThemeForm
    {
        FormWithNullableDates()
        {
            for (const char *name : {"dtpFrom", "dtpTo"}) {
                auto *edit = new DbDateEdit(this);
                edit->setObjectName(QString::fromLatin1(name));
            }
        }
    };
    const auto form = constructForm<FormWithNullableDates>();
    // Before any pop-up is opened, no calendar widget exists anywhere in the form.
    EXPECT_TRUE(form->findChildren<QCalendarWidget *>().isEmpty());

    auto *from = component<DbDateEdit>(*form, QStringLiteral("dtpFrom"));
    form->show();
    from->setFocus();
    // Alt+Down opens the pop-up, which builds the calendar with the system Base colour. Only the
    // edit that was opened gets a calendar.
    QTest::keyClick(from, Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(from->calendar(), nullptr);
    EXPECT_TRUE(from->calendar()->isVisible());
    EXPECT_EQ(from->calendar()->palette().color(QPalette::Base), systemWindow);
    // The other edit's pop-up is still not built.
    EXPECT_EQ(component<DbDateEdit>(*form, QStringLiteral("dtpTo"))->calendar(), nullptr);
    from->calendar()->hide();
}
