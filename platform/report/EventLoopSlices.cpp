/*
 * Times each slice from construction or from the last run of events, and restarts the timer after
 * running events so the next slice is measured from then.
 */
#include "platform/report/EventLoopSlices.h"

#include <QCoreApplication>

EventLoopSlices::EventLoopSlices(QEventLoop::ProcessEventsFlags flags)
    : m_flags(flags)
{
    m_slice.start();
}

void EventLoopSlices::turn()
{
    if (m_slice.elapsed() >= SliceMs)
        turnNow();
}

void EventLoopSlices::turnNow()
{
    QCoreApplication::processEvents(m_flags);
    m_slice.restart();
}
