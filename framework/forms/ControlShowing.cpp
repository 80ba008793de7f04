/*
 * Walks up the parent chain and answers false at the first hidden ancestor; a null widget counts
 * as showing.
 */
#include "framework/forms/ControlShowing.h"

#include <QWidget>

bool IsControlShowing(const QWidget *AControl)
{
    for (const QWidget *parent = AControl ? AControl->parentWidget() : nullptr; parent;
         parent = parent->parentWidget()) {
        if (!parent->isVisible())
            return false;
    }
    return true;
}
