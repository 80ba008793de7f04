/*
 * Handles the keyboard for the record forms: tab order in reading order over a panel's direct
 * children, and Tab or Shift+Tab moving between the pages of a tab widget. ArrangeTabOrder sorts
 * the focusable children with ComparePositions and chains them. HandlePageTabKey turns a key into
 * a direction, finds the next selectable page, clears focus from the old page before switching and
 * focuses the new page's first control. HandlePageTabStep builds a key for focusNextPrevChild and
 * runs it under guarded, so an error becomes false.
 */
#include "courtprocess/records/RecordFormKeys.h"

#include "platform/system/ErrorHandling.h"

#include <QKeyEvent>
#include <QList>
#include <QTabWidget>
#include <QWidget>

namespace {

// isVisibleTo judges visibility against the container, so a control that is hidden only because
// the panel isn't shown yet still counts; its focus policy must include Tab.
bool takesTabFocus(const QWidget *control, const QWidget *container)
{
    return control->isVisibleTo(container) && (control->focusPolicy() & Qt::TabFocus);
}

// Insertion sort: defined for any comparator, and stable where the order is ambiguous.
void sortByPosition(QList<QWidget *> &controls)
{
    for (int i = 1; i < controls.size(); ++i) {
        QWidget *moving = controls[i];
        int j = i;
        // A control moves left only while it is strictly before its neighbour, so controls that
        // compare equal keep their findChildren order.
        for (; j > 0 && ComparePositions(moving, controls[j - 1]) < 0; --j)
            controls[j] = controls[j - 1];
        controls[j] = moving;
    }
}

enum class Direction { None, Forward, Backward };

Direction tabDirection(const QKeyEvent *event)
{
    // Only these four modifiers count; any other flag on the event, such as keypad, is masked out
    // so it can't block a Tab.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier)
        return Direction::Forward;
    // Shift+Tab arrives as Backtab, usually with Shift still set.
    const bool shiftAlone = modifiers == Qt::ShiftModifier;
    if ((event->key() == Qt::Key_Tab && shiftAlone)
        || (event->key() == Qt::Key_Backtab && (shiftAlone || modifiers == Qt::NoModifier)))
        return Direction::Backward;
    return Direction::None;
}

// The page the user could select next in that direction; -1 when none.
int neighbourPage(const QTabWidget *pages, Direction direction)
{
    const int step = direction == Direction::Forward ? 1 : -1;
    // Disabled or hidden tabs are skipped: with tabs 0 to 3, tab 1 current and tab 2 hidden,
    // Forward gives 3. Forward from the last tab gives -1.
    for (int index = pages->currentIndex() + step; index >= 0 && index < pages->count(); index += step) {
        if (pages->isTabEnabled(index) && pages->isTabVisible(index))
            return index;
    }
    return -1;
}

} // namespace

int ComparePositions(const QWidget *Item1, const QWidget *Item2)
{
    const QRect a = Item1->geometry();
    const QRect b = Item2->geometry();
    // The bottom edge here is top plus height: a control at top 0 with height 20 comes before one
    // at top 30, since 20 < 30.
    if (a.top() + a.height() < b.top())
        return -1;
    if (b.top() + b.height() < a.top())
        return 1;
    if (a.left() + a.width() < b.left())
        return -1;
    if (b.left() + b.width() < a.left())
        return 1;
    // When the rectangles overlap both ways, the top difference decides; equal tops give 0.
    return a.top() - b.top();
}

void ArrangeTabOrder(QWidget *Panel)
{
    QList<QWidget *> controls;
    // Only direct children that are not windows are taken, so grandchildren keep their order.
    for (QWidget *child : Panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && takesTabFocus(child, Panel))
            controls << child;
    }
    sortByPosition(controls);
    // Each consecutive pair is chained; with fewer than two controls nothing changes.
    for (int i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

bool HandlePageTabKey(QWidget *ActiveControl, QTabWidget *PageControl, QKeyEvent *Message)
{
    // The key is handled only when the focus lies inside this page control.
    if (!ActiveControl || !PageControl || !PageControl->isAncestorOf(ActiveControl))
        return false;
    const Direction direction = tabDirection(Message);
    if (direction == Direction::None)
        return false;
    const int page = neighbourPage(PageControl, direction);
    if (page < 0)
        return false;
    // Hiding the page that holds the focus would have Qt move the focus on by itself (through
    // the form's focusNextPrevChild, which may offer Tab here again): the focus leaves first.
    if (QWidget *focused = PageControl->window()->focusWidget(); focused && PageControl->isAncestorOf(focused))
        focused->clearFocus();
    PageControl->setCurrentIndex(page);
    // When the new page has no focusable control, the check below hands focus to the page control,
    // so it doesn't stay cleared or end up outside.
    FocusFirstControl(PageControl->widget(page));
    if (!PageControl->isAncestorOf(PageControl->window()->focusWidget()))
        PageControl->setFocus(Qt::TabFocusReason);
    Message->accept();
    return true;
}

void FocusFirstControl(QWidget *Sheet)
{
    // Walks the focus chain from the sheet until it wraps back to it, skipping controls outside
    // the sheet.
    for (QWidget *control = Sheet->nextInFocusChain(); control && control != Sheet;
         control = control->nextInFocusChain()) {
        if (Sheet->isAncestorOf(control) && control->isEnabled() && takesTabFocus(control, Sheet)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool HandlePageTabStep(QWidget *ActiveControl, QTabWidget *PageControl, bool Next)
{
    // A backward step is sent as Backtab with Shift, which tabDirection reads as Backward.
    QKeyEvent key(QEvent::KeyPress, Next ? Qt::Key_Tab : Qt::Key_Backtab, Next ? Qt::NoModifier : Qt::ShiftModifier);
    bool handled = false;
    guarded([&] { handled = HandlePageTabKey(ActiveControl, PageControl, &key); });
    return handled;
}

bool SelectVisiblePage(QTabWidget *PageControl, QWidget *Page)
{
    const int index = PageControl->indexOf(Page);
    if (!PageControl->isTabVisible(index))
        return false;
    PageControl->setCurrentIndex(index);
    return true;
}
