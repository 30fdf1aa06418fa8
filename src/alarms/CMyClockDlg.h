#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QIcon>
#include <QWidget>

#include "alarms/AlarmChecker.h"
#include "alarms/AlarmList.h"
#include "alarms/MuteTimerTable.h"
#include "platform/Platform.h"

class QTreeWidget;
class QTreeWidgetItem;
class TimerTable;

// The alarm page of the main window: the list of stored alarms and their editors, and the machinery that rings
// them: the alarm list, the mute timers, the once-a-second tick and the ringing windows it opened. Editing and
// deleting ask for the password when protection is on.
class CMyClockDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMyClockDlg)

public:
    // Builds the ringing window of a due alarm; the page shows it and keeps it until the page ends.
    using RingWindowFactory = std::function<std::unique_ptr<QWidget>(const AlarmList::Record& alarm)>;

    CMyClockDlg(const Platform& platform, RingWindowFactory ringWindows, QWidget* parent = nullptr);
    ~CMyClockDlg() override;

    // Reads every stored alarm afresh into the alarm list and the rows of the page.
    void FillAlarmList();
    void OnTimer(int id);

    // The page's commands: add, delete the selected rows, edit a row.
    void OnAdd();
    void OnDelete();
    void OnEdit(const QTreeWidgetItem* row);

    QTreeWidget* List() const { return m_list; }

    AlarmList& Alarms() { return m_alarms; }
    MuteTimerTable& MuteTimers() { return m_muteTimers; }
    const std::vector<std::unique_ptr<QWidget>>& RingWindows() const { return m_ringWindows; }
    const TimerTable& Timers() const { return *m_timers; }

private:
    void SetUpColumns();
    void ShowRows();
    void OpenRingWindow(const AlarmList::Record& alarm);

    const Platform& m_platform;
    RingWindowFactory m_ringWindowFactory;
    QWidget* m_form = nullptr;
    QTreeWidget* m_list = nullptr;
    QIcon m_activeIcon;
    QIcon m_expiredIcon;
    AlarmList m_alarms;
    MuteTimerTable m_muteTimers;
    AlarmChecker m_checker { m_alarms, m_muteTimers };
    TimerTable* m_timers = nullptr;
    bool m_filledOnce = false;
    std::vector<std::unique_ptr<QWidget>> m_ringWindows;
};
