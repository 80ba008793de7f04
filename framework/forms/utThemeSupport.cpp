/*
 * Fits forms to the system's look. The system font, clamped to 8 or 9 points, replaces the form's
 * font face throughout its widget tree, and calendars get the system's base and highlighted-text
 * colours where theirs are plain white. TNoxThemeForm::AfterConstruction runs once per form: it
 * hooks every descendant for calendar colours and record views, applies the theme and the font,
 * and then calls FormCreate. SystemFontWatcher, one per application, turns each application font
 * change into a signal that makes every connected form apply the system font again.
 */
#include "framework/forms/utThemeSupport.h"

#include "platform/system/ErrorHandling.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/RecordViewDialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QPointer>

#include <cmath>

namespace ThemeSupport {

namespace {

// Matched by meta-object class name; any other widget keeps its own font only through a true
// keepOwnFont property.
const char *const keepOwnFontClasses[] = {"TDBRichEdit", "TAddictDBRichEdit"};
const char *const ownedFontProperties[] = {"font", "labelFont"};

bool keepsOwnFont(const QWidget *widget)
{
    const char *className = widget->metaObject()->className();
    for (const char *name : keepOwnFontClasses) {
        if (qstrcmp(className, name) == 0)
            return true;
    }
    return widget->property("keepOwnFont").toBool();
}

void replaceWidgetFont(QWidget *widget, const QFont &oldFont, const QFont &newFont)
{
    // Without WA_SetFont the widget takes its parent's font and changes along with it, so setting
    // a font here would pin it.
    if (!widget->testAttribute(Qt::WA_SetFont) || keepsOwnFont(widget))
        return; // follows its parent's font, or keeps its own
    QFont font = widget->font();
    if (replaceFont(font, oldFont, newFont))
        widget->setFont(font);
}

void replacePropertyFonts(QObject *object, const QFont &oldFont, const QFont &newFont)
{
    for (const char *name : ownedFontProperties) {
        const QVariant value = object->property(name);
        // A missing property yields an invalid variant and is skipped, like any value that is not
        // a font.
        if (value.metaType().id() != QMetaType::QFont)
            continue;
        QFont font = value.value<QFont>();
        if (replaceFont(font, oldFont, newFont))
            object->setProperty(name, font);
    }
}

QCalendarWidget *calendarOf(QObject *component)
{
    if (auto *calendar = qobject_cast<QCalendarWidget *>(component))
        return calendar;
    // A date-time edit without a calendar pop-up has no calendar to colour.
    if (auto *edit = qobject_cast<QDateTimeEdit *>(component); edit && edit->calendarPopup())
        return edit->calendarWidget();
    if (auto *edit = qobject_cast<DbDateEdit *>(component))
        return edit->calendar();
    return nullptr;
}

void applyCalendarPalette(QCalendarWidget *calendar)
{
    const QPalette system = QApplication::palette();
    QPalette palette = calendar->palette();
    bool changed = false;
    // Only pure white is replaced; any other colour chosen at design time stays.
    if (palette.color(QPalette::Base) == QColor(Qt::white)) {
        palette.setColor(QPalette::Base, system.color(QPalette::Base));
        changed = true;
    }
    if (palette.color(QPalette::HighlightedText) == QColor(Qt::white)) {
        palette.setColor(QPalette::HighlightedText, system.color(QPalette::HighlightedText));
        changed = true;
    }
    if (changed)
        calendar->setPalette(palette);
}

// A date edit whose pop-up is not made yet gets its colours when it is: building every pop-up
// of a form only to colour it was most of a form's construction.
void applyWhenCreated(DbDateEdit *edit)
{
    static const char *const kHooked = "calendarColorsHooked";
    // The property marks an edit that is already hooked, so hooking a form again or relaying a
    // control twice adds no second connection.
    if (edit->property(kHooked).toBool())
        return;
    edit->setProperty(kHooked, true);
    QObject::connect(edit, &DbDateEdit::calendarCreated, edit, &applyCalendarPalette);
}

} // namespace

int clampedPointSize(int points)
{
    // E.g. 7 becomes 8, 12 becomes 9, and 8 and 9 stay as they are.
    return std::clamp(points, 8, 9);
}

int pointsOf(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return qRound(font.pointSizeF());
    // A pixel-sized font is converted at 96 pixels per inch, e.g. 16 pixels give 12 points.
    return qRound(font.pixelSize() * 72.0 / 96.0);
}

QFont systemFont()
{
    QFont font = QApplication::font();
    font.setPointSize(clampedPointSize(pointsOf(font)));
    return font;
}

bool replaceFont(QFont &font, const QFont &oldFont, const QFont &newFont)
{
    if (font.family().compare(oldFont.family(), Qt::CaseInsensitive) != 0)
        return false;
    // The offset from the old size is kept: old 8, this font 10 and new 9 give 11; a result below
    // 1 becomes 1.
    const int size = pointsOf(newFont) + pointsOf(font) - pointsOf(oldFont);
    font.setFamily(newFont.family());
    font.setPointSize(std::max(size, 1));
    return true;
}

void ReplaceFonts(QWidget *control, const QFont &oldFont, const QFont &newFont)
{
    // Deepest first: a child that inherits its face from a container must be judged before
    // the container changes, as if every font were its own.
    const QObjectList children = control->children();
    // The loop walks a copy of the child list.
    for (QObject *child : children) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            ReplaceFonts(widget, oldFont, newFont);
            replaceWidgetFont(widget, oldFont, newFont);
        } else {
            // Children that are not widgets only have their font properties changed and are not
            // descended into.
            replacePropertyFonts(child, oldFont, newFont);
        }
    }
}

void applySystemFont(QWidget *form)
{
    const QFont oldFont = form->font();
    const QFont newFont = systemFont();
    // The children first, while those that inherit the form's face still show it.
    ReplaceFonts(form, oldFont, newFont);
    form->setFont(newFont);
}

void applyCalendarColors(QObject *component)
{
    if (QCalendarWidget *calendar = calendarOf(component)) {
        applyCalendarPalette(calendar);
        return;
    }
    if (auto *edit = qobject_cast<DbDateEdit *>(component))
        applyWhenCreated(edit);
}

} // namespace ThemeSupport

SystemFontWatcher *SystemFontWatcher::instance()
{
    static QPointer<SystemFontWatcher> watcher;
    // Before the application object exists this returns null; QPointer also clears the watcher if
    // it is destroyed with the application, so a later call makes a new one.
    if (!watcher && qGuiApp) {
        watcher = new SystemFontWatcher(qGuiApp); // lives as long as the application
        qGuiApp->installEventFilter(watcher);
    }
    return watcher;
}

bool SystemFontWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationFontChange)
        Q_EMIT changed();
    // Returns false so the event still reaches every other receiver.
    return false;
}

TNoxThemeForm::TNoxThemeForm(QWidget *parent)
    : QDialog(parent)
{
}

TNoxThemeForm::~TNoxThemeForm() = default;

void TNoxThemeForm::AfterConstruction()
{
    // A second call does nothing, so hooks and connections are made once per form.
    if (m_constructed)
        return;
    m_constructed = true;
    HookComponents(this);
    ApplyTheme();
    ApplySystemFont();
    // The system settings changed: the form's current font is the old one.
    if (qGuiApp)
        connect(SystemFontWatcher::instance(), &SystemFontWatcher::changed, this,
                [this] { guarded([this] { ApplySystemFont(); }); });
    // FormCreate comes last, so it sees the form with the theme and the system font already
    // applied.
    guarded([this] { FormCreate(); });
}

void TNoxThemeForm::ApplySystemFont()
{
    ThemeSupport::applySystemFont(this);
}

void TNoxThemeForm::ApplyCalendarColors(QObject *component)
{
    ThemeSupport::applyCalendarColors(component);
}

void TNoxThemeForm::HookComponents(QObject *component)
{
    const QObjectList children = component->children();
    for (QObject *child : children) {
        ApplyCalendarColors(child);
        // Record view dialogs relay the controls they create later, and those controls get their
        // calendar colours then.
        hookRecordView(child);
        HookComponents(child);
    }
}

void TNoxThemeForm::hookRecordView(QObject *recordView)
{
    // UniqueConnection stops a dialog that is hooked twice from relaying each control twice.
    if (auto *dialog = qobject_cast<RecordViewDialog *>(recordView))
        connect(dialog, &RecordViewDialog::afterCreateControl, this, &TNoxThemeForm::RelayAfterCreateControl,
                Qt::UniqueConnection);
}

void TNoxThemeForm::RelayAfterCreateControl(QWidget *, QObject *, QWidget *control)
{
    guarded([&] { ApplyCalendarColors(control); });
}

void TNoxThemeForm::ThemeChange(QObject *)
{
    ApplyTheme();
}

TNoxStartupForm::TNoxStartupForm(QWidget *parent)
    : TNoxThemeForm(parent)
{
}
