/*
 * Arms a Linux timerfd on CLOCK_REALTIME at an absolute moment and watches it with a
 * QSocketNotifier, so its expirations arrive through the event loop. When there is no descriptor,
 * a single-shot QTimer is used instead. m_active records whether a Timeout is still owed: Start
 * sets it, Stop, a firing or a clock step clears it. OnReadable turns the descriptor's readiness
 * into Timeout, or into ClockChanged when the clock was stepped.
 */
#include "platform/WallClockTimer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

namespace {

constexpr qint64 kNsPerMs = 1000000;
constexpr qint64 kNsPerS = 1000000000;

// A timer on the wall clock; -1, and a warning, when the system gives none.
int WallClockDescriptor()
{
    // TFD_NONBLOCK keeps the read in OnReadable from blocking the event loop.
    const int descriptor = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (descriptor < 0) {
        qWarning("No wall-clock timer, an ordinary one stands in: %s", strerror(errno));
    }
    return descriptor;
}

} // namespace

WallClockTimer::WallClockTimer(QObject* parent)
    : WallClockTimer(parent, WallClockDescriptor())
{
}

WallClockTimer::WallClockTimer(QObject* parent, int descriptor)
    : QObject(parent)
    , m_descriptor(descriptor)
{
    if (m_descriptor >= 0) {
        m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &WallClockTimer::OnReadable);
        return;
    }
    m_standIn = new QTimer(this);
    m_standIn->setSingleShot(true);
    connect(m_standIn, &QTimer::timeout, this, [this] {
        m_active = false;
        Q_EMIT Timeout();
    });
}

std::unique_ptr<WallClockTimer> WallClockTimer::WithoutSystemTimer()
{
    return std::unique_ptr<WallClockTimer>(new WallClockTimer(nullptr, -1));
}

WallClockTimer::~WallClockTimer()
{
    // Only the descriptor path owns a notifier; it is deleted before the descriptor closes.
    if (m_descriptor >= 0) {
        delete m_notifier;
        close(m_descriptor);
    }
}

void WallClockTimer::Start(qint64 delayMs)
{
    if (m_standIn != nullptr) {
        // QTimer takes int milliseconds, so a negative delay fires at once and a longer one is
        // capped at INT_MAX.
        m_standIn->start(int(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
        m_active = true;
        return;
    }
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // This is nanoseconds since the epoch: at 100 s 900000000 ns with delayMs 250, at is
    // 101150000000, which is split below into 101 s and 150000000 ns.
    const qint64 at = qint64(now.tv_sec) * kNsPerS + now.tv_nsec + std::max<qint64>(delayMs, 0) * kNsPerMs;
    itimerspec when {};
    when.it_value.tv_sec = time_t(at / kNsPerS);
    when.it_value.tv_nsec = long(at % kNsPerS);
    // A moment on the wall clock, so a step of the clock or a sleep moves the wake-up with it; a step is told too.
    m_active = timerfd_settime(m_descriptor, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) == 0;
    if (!m_active) {
        qWarning("Cannot set the wall-clock timer: %s", strerror(errno));
    }
}

void WallClockTimer::Stop()
{
    if (m_standIn != nullptr) {
        m_standIn->stop();
    } else {
        const itimerspec never {};
        // An all-zero it_value disarms the timerfd.
        timerfd_settime(m_descriptor, 0, &never, nullptr);
    }
    m_active = false;
}

void WallClockTimer::OnReadable()
{
    std::uint64_t expirations = 0;
    const ssize_t got = read(m_descriptor, &expirations, sizeof expirations);
    // With TFD_TIMER_CANCEL_ON_SET, the read fails with ECANCELED after a step of the clock.
    if (got < 0 && errno == ECANCELED) {
        m_active = false;
        Q_EMIT ClockChanged();
        return;
    }
    // An expiration read while m_active is false, as after Stop, emits nothing.
    if (got == sizeof expirations && m_active) {
        m_active = false;
        Q_EMIT Timeout();
    }
}
