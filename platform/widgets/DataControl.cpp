/*
 * Gives the control's link a callback to this control's refresh.
 */
#include "platform/widgets/DataControl.h"

DataControl::DataControl(QWidget *control)
    : m_link(control, [this] { refresh(); })
{
}
