#include "app/Session.h"

#include "alarms/AlarmEngine.h"
#include "alarms/AlarmRules.h"
#include "app/StoreSync.h"
#include "app/SyncService.h"
#include "notes/DesktopNotes.h"
#include "notes/NoteEvents.h"
#include "platform/Clock.h"
#include "platform/Inhibitor.h"
#include "platform/IniFile.h"
#include "platform/LocalisedText.h"
#include "platform/ProgramFolder.h"
#include "platform/QuietHours.h"
#include "platform/TimerTable.h"
#include "platform/WallClockTimer.h"
#include "reminders/RestReminder.h"
#include "reminders/TimeChime.h"
#include "store/LiveSettings.h"
#include "store/CppSQLite3DB.h"
#include "store/CppSQLite3Exception.h"
#include "store/NoteStore.h"
#include "store/OpenKeyedDatabase.h"
#include "store/RingRecordStore.h"
#include "store/RunGuarded.h"
#include "store/SettingsStore.h"
#include "store/StoreText.h"
#include "web/UpdateCheck.h"
#include "web/WebAddresses.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kSecondMs = 1000;
constexpr int kMinuteMs = 60000;

} // namespace

Session::Session(const Platform& platform, SessionWindows& windows, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_windows(windows)
    , m_settings(new LiveSettings(this))
    , m_noteEvents(new NoteEvents(this))
    , m_updateServer(UpdateServerAddress())
{
    // The settings row is read once for the whole start-up.
    RunGuarded(m_platform.messageBoxes, nullptr, [this] {
        SettingsStore(m_platform.programFolder.DatabaseFile()).read(m_startSettings);
        m_settings->Reset(MirrorsOf(m_startSettings));
    });
    const QuietHours quietHours = ReadQuietHours(m_platform.programFolder.ConfigFile());
    m_settings->Change([&quietHours](SettingMirrors& values) { values.quietHours = quietHours; });

    m_timers = new TimerTable([this](int id) { OnTimer(id); }, this);
    // The chime speaks the language of the interface this run shows.
    m_chime = std::make_unique<TimeChime>(
        m_settings->Values(), m_platform.sound, m_platform.programFolder, ChimeVoiceOf(CurrentLanguageIndex()));
    m_restReminder = std::make_unique<RestReminder>(m_settings->Values(), [this](int worked) { OpenRestVeil(worked); });
    m_alarmEngine = new AlarmEngine(
        [this] { return m_platform.clock.Now(); }, [this](const AlarmRing& ring) { OpenRingWindow(ring); }, this);
    // The last moment the engine saw lives in the configuration file, so the next start knows what it missed.
    const QString configFile = m_platform.programFolder.ConfigFile();
    m_alarmEngine->UseLastSeen({
        [configFile] { return QDateTime::fromString(ReadIniValue(configFile, u"settings", u"lastSeen"), Qt::ISODate); },
        [configFile](const QDateTime& now) {
            WriteIniValue(configFile, u"settings", u"lastSeen", now.toUTC().toString(Qt::ISODate));
        },
    });
}

Session::~Session()
{
    m_desktopNotes.reset();
    for (QObject* window : RingWindows()) {
        delete window;
    }
    for (QObject* veil : RestVeils()) {
        delete veil;
    }
    // Closed by the program's end, not by the user: "showClock" stays as it is.
    ShowDesktopClock(false);
}

void Session::ReloadAlarms()
{
    // When the store cannot be read the engine keeps what it had; the error has been shown.
    RunGuarded(
        m_platform.messageBoxes, nullptr, [this] { m_alarmEngine->Load(m_platform.programFolder.DatabaseFile()); });
}

void Session::TakeImportedNotes(const QStringList& added, const QStringList& changed)
{
    Q_EMIT NotesAndMemosImported();
    for (const QString& id : added) {
        Q_EMIT m_noteEvents->Added(id);
    }
    if (changed.isEmpty()) {
        return;
    }
    RunGuarded(m_platform.messageBoxes, nullptr, [&] {
        NoteStore store(m_platform.programFolder.DatabaseFile(), m_platform.clock);
        for (const QString& id : changed) {
            NoteRecord note;
            store.get(id.toStdString(), note);
            Q_EMIT m_noteEvents->Edited(id, ShownText(note.content));
        }
    });
}

void Session::StartSync(SecretStore& secrets)
{
    if (m_sync != nullptr) {
        return;
    }
    m_sync = new SyncService(m_platform, secrets, this);
    connect(m_sync, &SyncService::Finished, this, &Session::TakeSyncedChanges);
    connect(this, &Session::StoredHere, m_sync, &SyncService::LocalChange);
    m_sync->Start();
}

void Session::TakeSyncedChanges(const SyncReport& report)
{
    m_takingSync = true;
    if (report.alarmsChanged) {
        ReloadAlarms();
    }
    for (const QString& id : report.notesRemoved) {
        Q_EMIT m_noteEvents->Deleted(id);
    }
    if (report.memosChanged || !report.notesAdded.isEmpty() || !report.notesChanged.isEmpty()
        || !report.notesRemoved.isEmpty()) {
        TakeImportedNotes(report.notesAdded, report.notesChanged);
    }
    m_takingSync = false;
}

void Session::TellStoredHere()
{
    if (!m_takingSync) {
        Q_EMIT StoredHere();
    }
}

void Session::Start()
{
    ShowDesktopClock(ReadIniValue(m_platform.programFolder.ConfigFile(), u"settings", u"showClock") == u"yes"_s);

    for (const auto signal : { &NoteEvents::Added, &NoteEvents::Deleted }) {
        connect(m_noteEvents, signal, this, &Session::TellStoredHere);
    }
    connect(m_noteEvents, &NoteEvents::Edited, this, &Session::TellStoredHere);
    connect(m_noteEvents, &NoteEvents::TextTyped, this, &Session::TellStoredHere);
    // When the store cannot be read the engine starts empty; the error has been shown.
    ReloadAlarms();
    connect(m_alarmEngine, &AlarmEngine::AlarmsChanged, this, &Session::TellStoredHere);
    m_alarmEngine->Start();

    StartJob(kExpiredAlarmsTimer, kMinuteMs, [this](const QDateTime& now) {
        if (!m_settings->Values().removeExpiredAlarms) {
            return;
        }
        RunGuardedTimerWork(m_platform.messageBoxes, nullptr,
            [&] { m_alarmEngine->RemoveExpired(m_platform.programFolder.DatabaseFile(), now); });
    });
    // The chime wakes only at the full or half hour it is due at (and when the wall clock is stepped), not every
    // second; the tick then checks that it is second 0 of that minute.
    m_chimeWake = new WallClockTimer(this);
    connect(m_chimeWake, &WallClockTimer::Timeout, this, [this] { OnTimer(kChimeTimer); });
    connect(m_chimeWake, &WallClockTimer::ClockChanged, this, &Session::ArmChime);
    m_jobs[kChimeTimer] = [this](const QDateTime& now) {
        m_chime->Tick(now);
        ArmChime();
    };
    // The rest count's minute tick runs only while the reminder is on.
    m_jobs[kRestTimer] = [this](const QDateTime& now) { m_restReminder->Tick(now); };
    connect(m_settings, &LiveSettings::Changed, this, &Session::FollowSettings);
    FollowSettings();

    if (m_startSettings.isAutoUpdate && m_platform.clock.Now().date().dayOfWeek() == Qt::Monday) {
        // The timer runs once: one check per start at most.
        StartJob(kUpdateCheckTimer, kSecondMs, [this](const QDateTime&) {
            m_updateCheck
                = std::make_unique<UpdateCheck>(m_platform.processes, m_platform.programFolder, m_updateServer);
            m_updateCheck->Start();
        });
    }
}

void Session::ShowDesktopNotes()
{
    if (m_desktopNotes == nullptr) {
        m_desktopNotes = m_windows.OpenDesktopNotes(m_noteRegistry, *m_noteEvents);
    }
}

void Session::ShowAllNotes()
{
    Q_EMIT m_noteEvents->ShowAllWanted();
}

void Session::BlockSleep()
{
    if (!m_sleepBlock) {
        m_sleepBlock = m_platform.inhibitor.BlockSleep(u"Alarms must ring on time"_s);
    }
}

void Session::StartJob(int timer, int periodMs, std::function<void(const QDateTime& now)> job)
{
    m_jobs[timer] = std::move(job);
    m_timers->Start(timer, periodMs);
}

void Session::OnTimer(int id)
{
    if (id == kUpdateCheckTimer) {
        m_timers->Stop(id);
    }
    const auto job = m_jobs.find(id);
    if (job != m_jobs.end()) {
        job->second(m_platform.clock.Now());
    }
}

namespace {

std::vector<QObject*> StillOpen(const std::vector<QPointer<QObject>>& windows)
{
    std::vector<QObject*> open;
    for (const QPointer<QObject>& window : windows) {
        if (window) {
            open.push_back(window);
        }
    }
    return open;
}

void ForgetClosed(std::vector<QPointer<QObject>>& windows)
{
    std::erase_if(windows, [](const QPointer<QObject>& window) { return window.isNull(); });
}

} // namespace

std::vector<QObject*> Session::RingWindows() const
{
    return StillOpen(m_ringWindows);
}

void Session::OpenRingWindow(const AlarmRing& ring)
{
    RecordRing(ring);
    // Windows whose ring ended are gone; forget them before adding the new one.
    ForgetClosed(m_ringWindows);
    const auto snooze = [this, id = ring.alarm->id, minute = ring.minute](int hours, int minutes) {
        m_alarmEngine->Snooze(id, minute, hours, minutes, m_platform.clock.Now());
    };
    QObject* above = m_ringWindows.empty() ? nullptr : m_ringWindows.back().data();
    QObject* window = m_windows.OpenRingWindow(ring, m_settings->Values().ringPlayType, snooze, above);
    m_ringWindows.emplace_back(window);
    // A ringing window clicked above a rest veil took the keyboard; once it has gone, the veil takes it back, so its
    // Esc works as its card says.
    connect(window, &QObject::destroyed, this, [this] {
        const std::vector<QObject*> veils = RestVeils();
        if (!veils.empty()) {
            m_windows.GiveKeyboard(veils.back());
        }
    });
}

void Session::RecordRing(const AlarmRing& ring)
{
    // Synced, it keeps the user's other computers from ringing the alarm for this moment again.
    if (m_sync == nullptr || !m_sync->Account().IsSet()) {
        return;
    }
    try {
        RingRecordStore(OpenKeyedDatabase(m_platform.programFolder.DatabaseFile()))
            .put(ring.alarm->id, RungText(ring.minute));
        TellStoredHere();
    } catch (const CppSQLite3Exception&) {
        // The ring goes on; the other computers only do not hear of it.
    }
}

std::vector<QObject*> Session::RestVeils() const
{
    return StillOpen(m_restVeils);
}

void Session::OpenRestVeil(int workedMinutes)
{
    // Reminders left unanswered do not stack: while one shows, the next is not opened.
    ForgetClosed(m_restVeils);
    if (!m_restVeils.empty()) {
        return;
    }
    m_restVeils.emplace_back(
        m_windows.OpenRestVeil(workedMinutes, [this](RestChoice choice) { m_restReminder->Choose(choice); }));
}

void Session::FollowSettings()
{
    ArmChime();
    if (!m_settings->Values().restRemind) {
        m_timers->Stop(kRestTimer);
    } else if (!m_timers->IsRunning(kRestTimer)) {
        m_timers->Start(kRestTimer, kMinuteMs);
    }
}

void Session::PlayChime()
{
    m_chime->Play(m_platform.clock.Now());
}

void Session::ArmChime()
{
    if (m_chimeWake == nullptr) {
        return;
    }
    const QDateTime now = m_platform.clock.Now();
    m_nextChime = m_chime->NextChime(now);
    if (m_nextChime) {
        m_chimeWake->Start(now.msecsTo(*m_nextChime));
    } else {
        m_chimeWake->Stop();
    }
}

void Session::ShowDesktopClock(bool shown)
{
    if (!shown) {
        if (m_desktopClock != nullptr) {
            disconnect(m_desktopClock, &QObject::destroyed, this, nullptr);
            delete m_desktopClock;
        }
        return;
    }
    if (m_desktopClock == nullptr) {
        m_desktopClock = m_windows.OpenDesktopClock([this] { Q_EMIT MainWindowWanted(); });
        // Hidden from its menu or keys, the clock stays hidden at the next start, as the settings page says.
        connect(m_desktopClock, &QObject::destroyed, this, [this] {
            WriteIniValue(m_platform.programFolder.ConfigFile(), u"settings", u"showClock", u"no");
            Q_EMIT DesktopClockHidden();
        });
    }
}
