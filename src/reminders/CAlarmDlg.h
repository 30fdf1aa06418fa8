#pragma once

#include <memory>

#include <QWidget>

#include "alarms/AlarmList.h"
#include "platform/Platform.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class SongPlayback;

// The ringing window of a due alarm: shows when it rings and its text, carries out its ring action (song, shake,
// program, restart, power-off) and lets the user snooze an alarm without interval ringing. It works on the alarm
// page's own record, so a snooze moves the alarm in memory only.
class CAlarmDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmDlg)

public:
    enum RingType : int {
        kSystemSong1 = 0,
        kSystemSong2 = 1,
        kShake = 2,
        kSilent = 3,
        kRunProgram = 4,
        kRestart = 5,
        kPowerOff = 6,
        kUserSong = 7,
    };
    // How often a song plays (the setting ringPlayType).
    enum PlayMode : int { kPlayOnce = 0, kPlayTwice = 1, kPlayInLoop = 2 };

    CAlarmDlg(const Platform& platform, AlarmList::Record alarm, QWidget* parent = nullptr);
    ~CAlarmDlg() override;

    void Snooze();
    bool IsPlaying() const { return m_playback != nullptr; }
    int TimesPlayed() const { return m_timesPlayed; }
    const QString& SongFile() const { return m_songFile; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void StartRingAction();
    void PlaySong(const QString& file);
    void OnSongFinished();
    void OnSongFailed(const QString& reason);
    void StopSong();
    void Shake();
    QString SystemSong(int number) const;

    const Platform& m_platform;
    AlarmList::Record m_alarm;
    QWidget* m_form = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_hours = nullptr;
    QComboBox* m_minutes = nullptr;
    QPushButton* m_snooze = nullptr;
    std::unique_ptr<SongPlayback> m_playback;
    QString m_songFile;
    int m_playMode = kPlayOnce;
    int m_timesPlayed = 0;
    QTimer* m_shakeTimer = nullptr;
    int m_shakeStep = 0;
    QPoint m_shakeOrigin;
};
