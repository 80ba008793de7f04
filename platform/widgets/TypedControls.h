#pragma once

class QWidget;

// What the typed-value controls (DbEdit, DbDateEdit, DbTimeEdit) of a window part still hold and
// have not written: numbers, money and dates are written when their control is left, so a post,
// an OK or a page change asks for them first.
namespace TypedControls {

// Writes what each of the container's typed-value controls holds, in creation order; the first
// control whose text was refused (nothing is shown), or null when all is written.
QWidget *writePending(QWidget *container);
// The same; at a refused value shows why, named by its caption, puts the focus on it and
// returns false.
bool commitPending(QWidget *container);

} // namespace TypedControls
