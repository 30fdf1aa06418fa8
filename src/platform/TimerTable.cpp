#include "platform/TimerTable.h"

#include <QDateTime>
#include <QTimer>

namespace {

constexpr int kSecondMs = 1000;
// Ticks land this long after the second begins, so a timer that wakes a little early still sees the new second.
constexpr int kAfterSecondMs = 3;

} // namespace

TimerTable::TimerTable(Handler onTick, QObject* parent)
    : QObject(parent)
    , m_onTick(std::move(onTick))
{
}

TimerTable::~TimerTable() = default;

int TimerTable::DelayToNextSecond(qint64 nowMs)
{
    const qint64 intoSecond = ((nowMs % kSecondMs) + kSecondMs) % kSecondMs;
    return int(kSecondMs - intoSecond + kAfterSecondMs);
}

void TimerTable::Start(int id, int periodMs)
{
    Stop(id);
    Entry& entry = m_timers[id];
    entry.timer = new QTimer(this);
    if (periodMs == kSecondMs) {
        entry.timer->setSingleShot(true);
        entry.timer->setTimerType(Qt::PreciseTimer);
        connect(entry.timer, &QTimer::timeout, this, [this, id] { OnAlignedTimeout(id); });
        ScheduleAligned(id);
    } else {
        // Longer periods need no alignment; a coarse timer lets the system batch wake-ups.
        entry.timer->setTimerType(Qt::CoarseTimer);
        connect(entry.timer, &QTimer::timeout, this, [this, id] { m_onTick(id); });
        entry.timer->start(periodMs);
    }
}

void TimerTable::Stop(int id)
{
    const auto found = m_timers.find(id);
    if (found != m_timers.end()) {
        // The timer may be the one whose tick is running now.
        found->second.timer->stop();
        found->second.timer->deleteLater();
        m_timers.erase(found);
    }
}

bool TimerTable::IsRunning(int id) const
{
    return m_timers.count(id) != 0;
}

void TimerTable::ScheduleAligned(int id)
{
    m_timers.at(id).timer->start(DelayToNextSecond(QDateTime::currentMSecsSinceEpoch()));
}

void TimerTable::OnAlignedTimeout(int id)
{
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / kSecondMs;
    const bool newSecond = m_timers.at(id).lastSecond != second;
    m_timers.at(id).lastSecond = second;
    ScheduleAligned(id);
    // The handler may stop or restart this very timer, so it runs last.
    if (newSecond) {
        m_onTick(id);
    }
}
