#pragma once

class QKeyEvent;
class QTabWidget;
class QWidget;

// The record forms' keyboard helpers: Tab in reading order over a panel's controls, Tab and
// Shift+Tab through the pages of a page control, and focus on a page's first control.

// The reading order of two controls of one parent (their geometry in the parent): negative
// when Item1 comes first, positive when Item2 does. A control wholly above another comes
// first; of two that overlap vertically, one wholly to the left; otherwise the upper top.
// Not a strict weak order: overlaps are not transitive.
int ComparePositions(const QWidget *Item1, const QWidget *Item2);

// Chains the tab order of the panel's direct children that would show with it and take focus
// by Tab, in reading order (ComparePositions); the other children keep their places.
void ArrangeTabOrder(QWidget *Panel);

// Offers a key to the page control: Tab (no modifier) selects the next page, Shift+Tab the
// previous one, and focuses its first control, when ActiveControl lies inside the page control
// and there is such a page (the page control itself takes the focus when the page has no such
// control). True when the key was consumed (the event is then accepted); any other key or
// modifier, and Tab past the last or first page, are left to the caller. Forms call it from an
// event filter or from focusNextPrevChild.
bool HandlePageTabKey(QWidget *ActiveControl, QTabWidget *PageControl, QKeyEvent *Message);

// Makes the page current when its tab shows; false (and nothing changes) when it is hidden.
bool SelectVisiblePage(QTabWidget *PageControl, QWidget *Page);

// The Tab (Next) or Shift+Tab a form's focusNextPrevChild stands for, offered to HandlePageTabKey
// under the error handling; false when it was not consumed or raised.
bool HandlePageTabStep(QWidget *ActiveControl, QTabWidget *PageControl, bool Next);

// Focuses the first enabled control of the sheet that would show with it and takes focus by
// Tab, in focus-chain order; nothing when it has none.
void FocusFirstControl(QWidget *Sheet);
