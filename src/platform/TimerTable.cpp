#include "platform/TimerTable.h"

#include <algorithm>
#include <vector>

#include <QDateTime>
#include <QTimer>

namespace {

constexpr int kSecondMs = 1000;
// Ticks land this long after the second begins, so a timer that wakes a little early still sees the new second.
constexpr int kAfterSecondMs = 3;

// The wall clock and QTimers of this process. A one-second timer arms a new wake-up every second, so the QTimers of
// ended wake-ups are kept for the next ones instead of being made and destroyed each time.
class SystemTimeSource final : public TimerTable::TimeSource {
public:
    qint64 NowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }

    int WakeOnce(int delayMs, std::function<void()> onWake) override
    {
        return Arm(delayMs, Qt::PreciseTimer, true, std::move(onWake));
    }

    int WakeEvery(int periodMs, std::function<void()> onWake) override
    {
        // Longer periods need no precision; a coarse timer lets the system batch wake-ups.
        return Arm(periodMs, Qt::CoarseTimer, false, std::move(onWake));
    }

    void Cancel(int wake) override
    {
        const auto found = m_wakes.find(wake);
        if (found != m_wakes.end()) {
            // The timer may be the one whose timeout is running now; stopped, it can serve another wake-up at once.
            found->second.timer->stop();
            m_spare.push_back(found->second.timer);
            m_wakes.erase(found);
        }
    }

private:
    struct Wake {
        QTimer* timer = nullptr;
        bool once = false;
        std::function<void()> call;
    };

    int Arm(int delayMs, Qt::TimerType type, bool once, std::function<void()> onWake)
    {
        QTimer* timer = nullptr;
        if (m_spare.empty()) {
            timer = new QTimer(&m_owner);
            QObject::connect(timer, &QTimer::timeout, timer, [this, timer] { OnTimeout(timer); });
        } else {
            timer = m_spare.back();
            m_spare.pop_back();
        }
        const int wake = m_nextWake++;
        m_wakes[wake] = Wake { timer, once, std::move(onWake) };
        timer->setTimerType(type);
        timer->setSingleShot(once);
        timer->start(delayMs);
        return wake;
    }

    void OnTimeout(QTimer* timer)
    {
        const auto found = std::find_if(
            m_wakes.begin(), m_wakes.end(), [timer](const auto& entry) { return entry.second.timer == timer; });
        if (found == m_wakes.end()) {
            return;
        }
        // The call may arm new wake-ups or end this one's owner, so a one-time wake-up is released first.
        const std::function<void()> call = found->second.call;
        if (found->second.once) {
            Cancel(found->first);
        }
        call();
    }

    // Parent of the timers, so they end with the source.
    QObject m_owner;
    std::map<int, Wake> m_wakes;
    std::vector<QTimer*> m_spare;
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
