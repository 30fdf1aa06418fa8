#pragma once

#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QWidget>

#include "alarms/AlarmChecker.h"
#include "platform/Platform.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class SongPlayback;

// How a ringing window rings beyond its alarm: what the program knows when it opens the window, and the waits of
// its actions (tests shorten them).
struct RingOptions {
    // How often a song plays (the setting ringPlayType).
    int playMode = 0;
    int shakeDelayMs = 500;
    int shakeStepMs = 20;
    int restartDelayMs = 2000;
    // Keys pressed this soon after the window shows were meant for the program the user was typing in.
    int keyGuardMs = 500;
};

// The ringing window of a due alarm: shows when it rings and its text, carries out its ring action (song, shake,
// program, restart, power-off) and lets the user snooze an alarm without interval ringing; the snooze is handed to
// the alarm engine. A missed ring says when it was due, and a silent one carries out nothing. Closing (the close
// box, the dismiss button or Esc) or snoozing ends the ring: the window hides, falls silent and tells Ended, and its
// owner deletes it. The window sizes itself to its texts within a part of the screen and scrolls the event text
// beyond it. The window reads nothing from the database, so a busy database never holds up a ring. It opens above
// every window without taking the keyboard from the program the user types in.
class RingWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RingWindow)

public:
    // How often a song plays (the setting ringPlayType).
    enum PlayMode : int { kPlayOnce = 0, kPlayTwice = 1, kPlayInLoop = 2 };

    // Told the snooze the user chose, in hours and minutes.
    using SnoozeHandler = std::function<void(int hours, int minutes)>;

    RingWindow(const Platform& platform, const AlarmRing& ring, SnoozeHandler snooze, RingOptions options = {},
        QWidget* parent = nullptr);
    ~RingWindow() override;

    void Snooze();
    bool IsPlaying() const { return m_playback != nullptr; }

Q_SIGNALS:
    void Ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndRing();
    void SetStatus(const QString& text);
    void FitToText();
    bool KeysGuarded() const;
    void RunProgram();
    void StartRingAction();
    void PlaySong(const QString& file);
    void OnSongFinished();
    void OnSongFailed(const QString& reason);
    void PlayFallback(const QString& song, const QString& reason);
    void StopSong();
    void Shake();
    QString SystemSong(int number) const;

    const Platform& m_platform;
    AlarmList::Record m_alarm;
    SnoozeHandler m_snoozeHandler;
    RingOptions m_options;
    QWidget* m_form = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_event = nullptr;
    QScrollArea* m_eventScroll = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_hours = nullptr;
    QComboBox* m_minutes = nullptr;
    QPushButton* m_snooze = nullptr;
    QPushButton* m_close = nullptr;
    // The size the layout was drawn at; its width is the least the window takes.
    QSize m_designedSize;
    QElapsedTimer m_shown;
    std::unique_ptr<SongPlayback> m_playback;
    QString m_songFile;
    int m_timesPlayed = 0;
    QTimer* m_shakeTimer = nullptr;
    int m_shakeStep = 0;
    QPoint m_shakeOrigin;
};
