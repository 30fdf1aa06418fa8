#include "platform/TimerTable.h"

#include <QDateTime>
#include <QTimer>

namespace {

constexpr int kSecondMs = 1000;
// Ticks land this long after the second begins, so a timer that wakes a little early still sees the new second.
constexpr int kAfterSecondMs = 3;

// The wall clock and QTimers of this process.
class SystemTimeSource final : public TimerTable::TimeSource {
public:
    qint64 NowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }

    int WakeOnce(int delayMs, std::function<void()> onWake) override
    {
        const int wake = m_nextWake++;
        QTimer* timer = NewTimer(wake, Qt::PreciseTimer);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this, wake, onWake = std::move(onWake)] {
            // The call may arm new wake-ups or end this one's owner, so the timer is released first.
            const std::function<void()> call = onWake;
            Cancel(wake);
            call();
        });
        timer->start(delayMs);
        return wake;
    }

    int WakeEvery(int periodMs, std::function<void()> onWake) override
    {
        const int wake = m_nextWake++;
        // Longer periods need no precision; a coarse timer lets the system batch wake-ups.
        QTimer* timer = NewTimer(wake, Qt::CoarseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, std::move(onWake));
        timer->start(periodMs);
        return wake;
    }

    void Cancel(int wake) override
    {
        const auto found = m_timers.find(wake);
        if (found != m_timers.end()) {
            // The timer may be the one whose timeout is running now.
            found->second->stop();
            found->second->deleteLater();
            m_timers.erase(found);
        }
    }

private:
    QTimer* NewTimer(int wake, Qt::TimerType type)
    {
        auto* timer = new QTimer(&m_owner);
        timer->setTimerType(type);
        m_timers.emplace(wake, timer);
        return timer;
    }

    // Parent of the timers, so the ones still waiting for deleteLater end with the source.
    QObject m_owner;
    std::map<int, QTimer*> m_timers;
    int m_nextWake = 1;
};

} // namespace

TimerTable::TimerTable(Handler onTick, QObject* parent)
    : QObject(parent)
    , m_onTick(std::move(onTick))
    , m_systemSource(std::make_unique<SystemTimeSource>())
    , m_source(*m_systemSource)
{
}

TimerTable::TimerTable(Handler onTick, TimeSource& source, QObject* parent)
    : QObject(parent)
    , m_onTick(std::move(onTick))
    , m_source(source)
{
}

TimerTable::~TimerTable()
{
    // A source that outlives the table must not call into it.
    for (const auto& [id, entry] : m_timers) {
        m_source.Cancel(entry.wake);
    }
}

int TimerTable::DelayToNextSecond(qint64 nowMs)
{
    const qint64 intoSecond = ((nowMs % kSecondMs) + kSecondMs) % kSecondMs;
    return int(kSecondMs - intoSecond + kAfterSecondMs);
}

void TimerTable::Start(int id, int periodMs)
{
    Stop(id);
    m_timers[id] = Entry {};
    if (periodMs == kSecondMs) {
        // The first tick belongs to the next second, even when its wake-up comes a little early.
        m_timers[id].lastSecond = m_source.NowMs() / kSecondMs;
        ScheduleAligned(id);
    } else {
        m_timers[id].wake = m_source.WakeEvery(periodMs, [this, id] { m_onTick(id); });
    }
}

void TimerTable::Stop(int id)
{
    const auto found = m_timers.find(id);
    if (found != m_timers.end()) {
        m_source.Cancel(found->second.wake);
        m_timers.erase(found);
    }
}

bool TimerTable::IsRunning(int id) const
{
    return m_timers.count(id) != 0;
}

void TimerTable::ScheduleAligned(int id)
{
    m_timers.at(id).wake = m_source.WakeOnce(DelayToNextSecond(m_source.NowMs()), [this, id] { OnAlignedWake(id); });
}

void TimerTable::OnAlignedWake(int id)
{
    const qint64 second = m_source.NowMs() / kSecondMs;
    Entry& entry = m_timers.at(id);
    const bool newSecond = entry.lastSecond != second;
    entry.lastSecond = second;
    ScheduleAligned(id);
    // The handler may stop or restart this very timer, so it runs last.
    if (newSecond) {
        m_onTick(id);
    }
}
