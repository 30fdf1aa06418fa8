/*
 * Runs the ringing side of the alarm page. Construction reads the store into the alarm list and
 * starts a one-second tick. Each tick asks the checker for due alarms; for each one it starts that
 * alarm's mute timer and opens a ringing window that the page keeps.
 */
#include "alarms/CMyClockDlg.h"

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "platform/TimerTable.h"
#include "store/AlarmStore.h"
#include "store/RunGuarded.h"

CMyClockDlg::CMyClockDlg(const Platform& platform, RingWindowFactory ringWindows, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_ringWindowFactory(std::move(ringWindows))
    , m_form(LoadLayoutInto(u"dialog_146.ui", this))
{
    // Every timer, the tick and each mute timer, reports to OnTimer by its identifier.
    m_timers = new TimerTable([this](int id) { OnTimer(id); }, this);
    FillAlarmList();
    m_timers->Start(AlarmChecker::kTickTimer, 1000);
}

CMyClockDlg::~CMyClockDlg() = default;

void CMyClockDlg::FillAlarmList()
{
    RunGuarded(m_platform.messageBoxes, this,
        [this] { m_alarms.Rebuild(AlarmStore(m_platform.programFolder.DatabaseFile(), m_platform.clock).list()); });
    // Mute timers are added only on the first fill, so an interval alarm added by a later refill
    // gets none.
    if (!m_filledOnce) {
        // Interval alarms get their mute timers first, in list order.
        m_filledOnce = true;
        for (const AlarmList::Record& alarm : m_alarms.Records()) {
            if (alarm->isRepeat) {
                m_muteTimers.Add(alarm->id);
            }
        }
    }
}

void CMyClockDlg::OnTimer(int id)
{
    // Every timer identifier, the tick included, is offered to the checker first, and a mute that
    // ends has its timer stopped.
    if (m_checker.ReleaseMute(id)) {
        m_timers->Stop(id);
    }
    if (id != AlarmChecker::kTickTimer) {
        return;
    }
    m_checker.Tick(m_platform.clock.Now(), [this](const AlarmList::Record& alarm, int muteTimer) {
        m_timers->Start(muteTimer, AlarmChecker::kMuteMs);
        OpenRingWindow(alarm);
    });
}

void CMyClockDlg::OpenRingWindow(const AlarmList::Record& alarm)
{
    std::unique_ptr<QWidget> window = m_ringWindowFactory(alarm);
    window->show();
    window->raise();
    window->activateWindow();
    // Kept here so the window lives until the page ends.
    m_ringWindows.push_back(std::move(window));
}
