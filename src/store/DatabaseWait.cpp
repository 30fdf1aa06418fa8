#include "store/DatabaseWait.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {

using std::chrono::milliseconds;

// Short enough for the windows to paint smoothly, long enough not to spin.
constexpr milliseconds kEventSlice { 25 };
constexpr milliseconds kSleepSlice { 10 };

std::atomic<milliseconds> g_userActionLimit { DatabaseWaitLimits {}.userAction };
std::atomic<milliseconds> g_timerWorkLimit { DatabaseWaitLimits {}.timerWork };

thread_local DatabaseWait t_wait = DatabaseWait::UserAction;
// Set while a wait runs the event loop. Whatever runs inside it (a timer's work, a window's repaint) must not run the
// loop again, nor hold up the action that waits underneath for long.
thread_local bool t_runningEvents = false;

bool CanRunEvents()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void RunEventsFor(milliseconds slice)
{
    t_runningEvents = true;
    QEventLoop loop;
    QTimer::singleShot(slice, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    t_runningEvents = false;
}

} // namespace

DatabaseWaitLimits CurrentDatabaseWaitLimits()
{
    return { g_userActionLimit.load(), g_timerWorkLimit.load() };
}

void SetDatabaseWaitLimits(const DatabaseWaitLimits& limits)
{
    g_userActionLimit = limits.userAction;
    g_timerWorkLimit = limits.timerWork;
}

DatabaseWaitScope::DatabaseWaitScope(DatabaseWait wait)
    : m_previous(t_wait)
{
    t_wait = wait;
}

DatabaseWaitScope::~DatabaseWaitScope()
{
    t_wait = m_previous;
}

bool BusyWaiter::Retry(int attempt) noexcept
{
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) {
        m_since = now;
    }
    const bool longWait = t_wait == DatabaseWait::UserAction && !t_runningEvents;
    const milliseconds limit = longWait ? g_userActionLimit.load() : g_timerWorkLimit.load();
    const auto waited = std::chrono::duration_cast<milliseconds>(now - m_since);
    if (waited >= limit) {
        return false;
    }
    const bool runEvents = longWait && CanRunEvents();
    const milliseconds slice = std::min(limit - waited, runEvents ? kEventSlice : kSleepSlice);
    if (runEvents) {
        RunEventsFor(slice);
    } else {
        std::this_thread::sleep_for(slice);
    }
    return true;
}
