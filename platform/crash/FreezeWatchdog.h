#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Watches the user-interface thread from a thread of its own: it posts a ping to the thread's
// event loop and, when the ping stays unanswered for the timeout, calls onFreeze once (on the
// watchdog thread). A later answer re-arms it for the next freeze.
class FreezeWatchdog
{
public:
    FreezeWatchdog(std::chrono::milliseconds timeout, std::function<void()> onFreeze);
    ~FreezeWatchdog();

    FreezeWatchdog(const FreezeWatchdog &) = delete;
    FreezeWatchdog &operator=(const FreezeWatchdog &) = delete;

    std::chrono::milliseconds timeout() const { return m_timeout; }

private:
    void run();

    const std::chrono::milliseconds m_timeout;
    const std::function<void()> m_onFreeze;
    QObject m_receiver; // lives in the user-interface thread; pings run there
    std::atomic<long long> m_lastAnswer; // steady-clock milliseconds
    std::atomic<bool> m_pingPending{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
