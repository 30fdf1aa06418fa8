#include "alarms/AlarmEngine.h"

#include <QDateTime>
#include <QTimer>

#include "alarms/AlarmRules.h"
#include "platform/Clock.h"
#include "platform/TimerTable.h"
#include "platform/WallClockTimer.h"
#include "store/AlarmStore.h"
#include "store/CppSQLite3DB.h"
#include "store/OpenKeyedDatabase.h"
#include "store/RingRecordStore.h"

namespace {

constexpr qint64 kMinuteMs = 60000;

} // namespace

AlarmEngine::AlarmEngine(NowSource now, RingHandler ring, QObject* parent)
    : QObject(parent)
    , m_now(std::move(now))
    , m_ring(std::move(ring))
    , m_timers(new TimerTable([this](int id) { OnTimer(id); }, this))
    , m_minuteWake(new WallClockTimer(this))
{
    connect(m_minuteWake, &WallClockTimer::Timeout, this, &AlarmEngine::OnMinuteBegun);
    // A step of the wall clock may skip minutes or go back over them: the check sees which, and the wake-up is set
    // anew from the new time.
    connect(m_minuteWake, &WallClockTimer::ClockChanged, this, &AlarmEngine::OnMinuteBegun);
}

AlarmEngine::~AlarmEngine() = default;

void AlarmEngine::Start()
{
    m_started = true;
    CheckSoon();
    ArmMinuteWake(m_now());
}

bool AlarmEngine::Ticking() const
{
    return m_minuteWake->IsActive();
}

void AlarmEngine::OnMinuteBegun()
{
    Tick(m_now());
    // Worked out after the check, which may have opened ringing windows meanwhile.
    ArmMinuteWake(m_now());
}

void AlarmEngine::ArmMinuteWake(const QDateTime& now)
{
    const qint64 intoMinute = (now.toMSecsSinceEpoch() % kMinuteMs + kMinuteMs) % kMinuteMs;
    m_minuteWake->Start(kMinuteMs - intoMinute);
}

void AlarmEngine::CheckSoon()
{
    if (m_started) {
        QTimer::singleShot(0, this, [this] { Tick(m_now()); });
    }
}

namespace {

qint64 EpochMinute(const QDateTime& moment)
{
    return moment.toSecsSinceEpoch() / 60;
}

} // namespace

void AlarmEngine::UseLastSeen(LastSeen lastSeen)
{
    m_lastSeenStore = std::move(lastSeen);
    m_lastSeen = m_lastSeenStore.read();
    // The previous run saw this minute and rang what was due in it: a start within it must not ring that again.
    m_minuteRungBefore = m_lastSeen.isValid() ? EpochMinute(m_lastSeen) : -1;
}

void AlarmEngine::Tick(const QDateTime& now)
{
    bool rang = false;
    const AlarmChecker::Ring ring = [this, &rang](const AlarmRing& alarmRing, std::optional<int> muteTimer) {
        if (muteTimer) {
            m_timers->Start(*muteTimer, AlarmChecker::kMuteMs);
        }
        rang = true;
        m_ring(alarmRing);
    };
    const qint64 nowMinute = EpochMinute(now);
    // A last moment seen later than now means the clock was set back (a fast clock corrected, another system's local
    // time, the user): it is no record at all. Taken as one, it would skip every check of its minute when that minute
    // comes again.
    if (m_lastSeen.isValid() && EpochMinute(m_lastSeen) > nowMinute) {
        m_lastSeen = {};
        m_minuteRungBefore = -1;
    }
    // A whole minute went by unseen (asleep, stalled, not running, or the clock jumped): its rings are missed ones.
    if (m_lastSeen.isValid() && EpochMinute(m_lastSeen) < nowMinute - 1) {
        m_checker.CatchUp(m_lastSeen, now, ring);
    }
    // The moment is worked out once a tick: the check and the next ring both need it.
    const AlarmMoment moment = AlarmMoment::At(now);
    if (nowMinute != m_minuteRungBefore) {
        // Only the minute the previous run stopped in was rung by it, and only until this run leaves that minute.
        m_minuteRungBefore = -1;
        m_checker.Tick(moment, ring);
    }
    // Written once a minute: enough for the next run to know where this one stopped.
    const bool newMinute = !m_lastSeen.isValid() || EpochMinute(m_lastSeen) != nowMinute;
    m_lastSeen = now;
    if (newMinute && m_lastSeenStore.write) {
        m_lastSeenStore.write(now);
    }
    // The next ring moves on when an alarm rang, when its minute has come (or passed unseen) and when the clock
    // went back past the minute it was worked out in.
    const qint64 minute = moment.wall.IsValid() ? moment.wall.Minutes() : -1;
    if (rang || minute < m_nextRingFrom || (m_nextRing && minute >= m_nextRing->minute)) {
        UpdateNextRing(now);
    }
}

void AlarmEngine::UpdateNextRing(const QDateTime& now)
{
    std::optional<NextAlarm> next = NextRingFinder(now).Of(m_alarms);
    const WallTime wall = AlarmMoment::At(now).wall;
    m_nextRingFrom = wall.IsValid() ? wall.Minutes() : -1;
    const bool same = next.has_value() == m_nextRing.has_value()
        && (!next || (next->alarm == m_nextRing->alarm && next->minute == m_nextRing->minute));
    m_nextRing = std::move(next);
    if (!same) {
        Q_EMIT NextRingChanged();
    }
}

void AlarmEngine::Snooze(const std::string& id, qint64 rungMinute, int hours, int minutes, const QDateTime& now)
{
    m_checker.Snooze(id, SnoozeMinute(rungMinute, hours, minutes, AlarmMoment::At(now).wall));
    UpdateNextRing(now);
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
    // An interval alarm due again in the minute its mute ended in rings now, not a minute late.
    if (m_started) {
        Tick(m_now());
    }
}

void AlarmEngine::Load(const QString& databaseFile)
{
    const FixedClock clock(m_now());
    const std::shared_ptr<CppSQLite3DB> db = OpenKeyedDatabase(databaseFile);
    std::vector<AlarmRecord> alarms = AlarmStore(db, clock).list();
    const std::map<std::string, QString> rung = RingRecordStore(db).list();
    Rebuild(std::move(alarms));
    TakeRings(rung);
}

void AlarmEngine::TakeRings(const std::map<std::string, QString>& rung)
{
    // A moment later than now is no record (a clock set back, or a damaged value): taken, it would silence the
    // alarm until then.
    const qint64 nowMinute = AlarmMoment::At(m_now()).wall.Minutes();
    for (const auto& [id, text] : rung) {
        const qint64 minute = RungMinute(text);
        if (minute >= 0 && minute <= nowMinute && m_alarms.Find(id) != nullptr) {
            AlarmRingState& state = m_alarms.State(id);
            state.lastRungMinute = std::max(state.lastRungMinute, minute);
        }
    }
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
    UpdateNextRing(m_now());
    Q_EMIT AlarmsChanged();
    // An alarm set for the present minute rings at once.
    CheckSoon();
}

void AlarmEngine::Remove(const std::string& id)
{
    if (const AlarmList::Record alarm = m_alarms.Find(id); alarm && alarm->isRepeat) {
        m_muteTimers.Remove(id);
    }
    m_alarms.Remove(id);
    UpdateNextRing(m_now());
}

void AlarmEngine::RemoveExpired(const QString& databaseFile, const QDateTime& now)
{
    // An alarm with a snooze still to ring is not over yet.
    const auto snoozed = [this](const std::string& id) {
        return m_alarms.Find(id) != nullptr && m_alarms.State(id).snoozeMinute >= 0;
    };
    if (RemoveExpiredAlarms(databaseFile, now, snoozed) > 0) {
        Load(databaseFile);
    }
}
