#pragma once

class QWidget;

// Whether every parent of the widget, up to its window, is showing; a widget without a parent
// counts as showing. The widget's own visibility is not tested, so a handler can ask it of the
// frame it belongs to whatever the frame's own state: on a hidden page of a tab widget, or in a
// window that is not shown, the answer is false.
bool IsControlShowing(const QWidget *AControl);
