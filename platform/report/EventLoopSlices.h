#pragma once

#include <QElapsedTimer>
#include <QEventLoop>

// Long work on the user-interface thread in slices: turn() lets the event loop run once a slice
// has passed, so the windows repaint, timers fire, the freeze watchdog is answered and (unless
// excluded) the user can page, cancel or close between two slices.
class EventLoopSlices
{
public:
    static constexpr int SliceMs = 40;

    explicit EventLoopSlices(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

    // Runs the pending events when the current slice is over.
    void turn();
    // Runs them now.
    void turnNow();

private:
    QEventLoop::ProcessEventsFlags m_flags;
    QElapsedTimer m_slice;
};
