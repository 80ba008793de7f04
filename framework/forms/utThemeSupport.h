#pragma once

#include <QDialog>
#include <QFont>
#include <memory>

class QWidget;

// The look every form shares: the system font held to 8 or 9 points, carried into the
// controls that use the form's face, and the calendar colours of date edits. Free functions so
// that forms on other bases (a QMainWindow) can use them too.
namespace ThemeSupport {

// Qt's general font with its size held to 8 or 9 points.
QFont systemFont();
int clampedPointSize(int points);
// A font's size in whole points (pixel-sized fonts converted at 96 dots per inch).
int pointsOf(const QFont &font);

// The font rule: a font with the old font's face (letter case ignored) takes the new face and
// the new size plus its own difference from the old size. Returns false when the face differs.
bool replaceFont(QFont &font, const QFont &oldFont, const QFont &newFont);

// Applies the rule below a control: to every child widget with a font of its own (widgets that
// follow their parent's font are left to follow it), deepest first, and to the "font" and
// "labelFont" properties of the non-widget objects it owns. Data-aware rich edits
// (TDBRichEdit, TAddictDBRichEdit, or any widget with the property "keepOwnFont" true) keep
// their own font.
void ReplaceFonts(QWidget *control, const QFont &oldFont, const QFont &newFont);

// The form takes the system font; the controls that used its face follow, keeping their size
// relative to the form's.
void applySystemFont(QWidget *form);

// A date edit with a calendar (or a calendar itself) whose month background is still white gets
// the system's window colour, and white title text the system's caption-text colour; any
// other colour is left alone. A nullable date edit's pop-up, made when it first opens, gets
// them then.
void applyCalendarColors(QObject *component);

} // namespace ThemeSupport

// Tells the forms that the application's font changed. Qt sends that to the application only,
// not to widgets that carry a font of their own.
class SystemFontWatcher : public QObject
{
    Q_OBJECT

public:
    static SystemFontWatcher *instance(); // null without an application
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void changed();

private:
    using QObject::QObject;
};

// The base of every form. Construction has two phases: the constructor reads the stored
// definition (setupUi); AfterConstruction() hooks the owned components, applies the theme and
// the system font, then runs the creation handler FormCreate() under the error handling, so
// an error there is shown and the caller goes on. Forms are created through the application's
// creation call (ApplicationForms::CreateForm) or constructForm<T>(), which run both phases.
//
// The system font is applied again when the application's font changes. Tree-view themes and
// menu-image refreshes of the described platform have no counterpart here: Qt draws both
// with the current style.
class TNoxThemeForm : public QDialog
{
    Q_OBJECT

public:
    explicit TNoxThemeForm(QWidget *parent = nullptr);
    ~TNoxThemeForm() override;

    void AfterConstruction();

    // The creation handler; runs once, after the system font is in place.
    virtual void FormCreate() { }

    virtual void ApplySystemFont();
    // Nothing to do here: Qt styles every control alike. Kept as the place a theme would go.
    virtual void ApplyTheme() { }
    virtual void ApplyCalendarColors(QObject *component);
    // Gives the date edits below a component their calendar colours and relays the record-view
    // dialogs' afterCreateControl(dialog, field, control) signal to RelayAfterCreateControl, so
    // the controls those dialogs create are treated alike.
    virtual void HookComponents(QObject *component);
    // Hooks one record-view dialog created after construction.
    void hookRecordView(QObject *recordView);

    void ThemeChange(QObject *sender);

public Q_SLOTS:
    virtual void RelayAfterCreateControl(QWidget *form, QObject *field, QWidget *control);

private:
    bool m_constructed = false;
};

// A form shown before the main window is active (the splash, the login dialog). A window
// without a parent has a task-bar button of its own here, so nothing more is needed.
class TNoxStartupForm : public TNoxThemeForm
{
    Q_OBJECT

public:
    explicit TNoxStartupForm(QWidget *parent = nullptr);
};

// Constructs a form outside the application's list and runs its second phase.
template<typename Form, typename... Args>
std::unique_ptr<Form> constructForm(Args &&...args)
{
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}
