/*
 * Runs a watchdog thread that wakes every tenth of the timeout, at least every 10 ms. Each time it
 * posts a queued ping to m_receiver unless one is still pending, then compares the age of the last
 * answer with the timeout. m_lastAnswer and m_pingPending are atomics shared with the
 * user-interface thread, and m_stop is guarded by m_mutex.
 */
#include "platform/crash/FreezeWatchdog.h"

#include <QMetaObject>

namespace {

long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

FreezeWatchdog::FreezeWatchdog(std::chrono::milliseconds timeout, std::function<void()> onFreeze)
    : m_timeout(timeout)
    , m_onFreeze(std::move(onFreeze))
    , m_lastAnswer(nowMs())
    , m_thread(&FreezeWatchdog::run, this)
{
}

FreezeWatchdog::~FreezeWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void FreezeWatchdog::run()
{
    // Ping several times per timeout so an answer is never older than the timeout by much.
    const auto interval = std::max(std::chrono::milliseconds(10), m_timeout / 10);
    bool reported = false;
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, interval, [this] { return m_stop; })) {
        if (!m_pingPending.exchange(true)) {
            QMetaObject::invokeMethod(
                &m_receiver,
                [this] {
                    m_lastAnswer = nowMs();
                    m_pingPending = false;
                },
                Qt::QueuedConnection);
        }
        const bool frozen = nowMs() - m_lastAnswer.load() > m_timeout.count();
        if (frozen && !reported) {
            reported = true;
            // The mutex is released around onFreeze so the destructor can still set m_stop while
            // the callback runs.
            lock.unlock();
            m_onFreeze();
            lock.lock();
        } else if (!frozen) {
            reported = false;
        }
    }
}
