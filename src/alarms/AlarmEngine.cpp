#include "alarms/AlarmEngine.h"

#include <QDateTime>

#include "platform/TimerTable.h"

namespace {

constexpr int kSecondMs = 1000;

} // namespace

AlarmEngine::AlarmEngine(NowSource now, RingHandler ring, QObject* parent)
    : QObject(parent)
    , m_now(std::move(now))
    , m_ring(std::move(ring))
    , m_timers(new TimerTable([this](int id) { OnTimer(id); }, this))
{
}

AlarmEngine::~AlarmEngine() = default;

void AlarmEngine::Start()
{
    m_timers->Start(AlarmChecker::kTickTimer, kSecondMs);
}

void AlarmEngine::Tick(const QDateTime& now)
{
    m_checker.Tick(now, [this](const AlarmList::Record& alarm, int muteTimer) {
        m_timers->Start(muteTimer, AlarmChecker::kMuteMs);
        m_ring(alarm);
    });
}

void AlarmEngine::OnTimer(int id)
{
    if (id == AlarmChecker::kTickTimer) {
        Tick(m_now());
        return;
    }
    // A mute timer runs once; its alarm may have been deleted since it started.
    m_checker.ReleaseMute(id);
    m_timers->Stop(id);
}

void AlarmEngine::Rebuild(std::vector<AlarmRecord> alarms)
{
    m_alarms.Rebuild(std::move(alarms));
    if (!m_filledOnce) {
        m_filledOnce = true;
        for (const AlarmList::Record& alarm : m_alarms.Records()) {
            if (alarm->isRepeat) {
                m_muteTimers.Add(alarm->id);
            }
        }
    }
}

void AlarmEngine::Remove(const std::string& id)
{
    if (const AlarmList::Record alarm = m_alarms.Find(id); alarm && alarm->isRepeat) {
        m_muteTimers.Remove(id);
    }
    m_alarms.Remove(id);
}

void AlarmEngine::RemoveExpired(const QString& databaseFile, const QDateTime& now)
{
    if (RemoveExpiredAlarms(databaseFile, now) > 0) {
        Q_EMIT AlarmsRemoved();
    }
}
