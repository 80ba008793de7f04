#pragma once

// The Alt keys of a window that more than one of its controls answers at once: a mnemonic
// ("&Edit") of a button, a label's buddy, a group box, a tab or a menu bar title, or an action's
// Alt shortcut. Each Alt+letter and Alt+digit is pressed through the shortcut map as typed keys
// are, so the controls that answer are those Qt finds (visible and enabled, in the active window);
// the shortcut events are held back, so nothing is pressed, opened or focused.

#include <QStringList>
#include <QWidget>

// The keys of the active window, as it stands, that reach more than one control:
// "Alt+E: bbEdit "&Edit", tbEditComments "&Edit Comments..."".
QStringList clashingAltKeys(QWidget *window);

// The same on every page a clerk can bring up: each page (shown and enabled) of every page control
// that shows, nested page controls on each of their pages, each page reached as a click on its tab.
// A clash is named by its pages: "Description [F1] / Plaintiffs: Alt+E: ...". The window is shown and
// active; it is left on the last page visited.
QStringList clashingAltKeysOnEveryPage(QWidget *window);

// The Alt keys a popup menu of the window (and its sub-menus) takes while it is open that more than
// one of its entries carries: "pmGridMenu: Alt+E: "&Edit Comments...", "&Exit"".
QStringList clashingMenuKeys(QWidget *window);
