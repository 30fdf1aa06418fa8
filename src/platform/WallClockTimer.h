#pragma once

#include <memory>

#include <QObject>

class QSocketNotifier;
class QTimer;

// Wakes once when the wall clock reaches a moment, however it gets there: running on, stepped by hand or by time
// synchronisation, or after the computer slept through the moment (then at the wake). A timer on the monotonic clock
// would come late after a sleep and at the wrong time after a clock change. A step of the clock is reported as well,
// since a moment worked out before it may no longer be the right one. Costs no wake-up while it waits. Should the
// system give no wall-clock timer (out of file descriptors), an ordinary timer stands in: late after a sleep and
// blind to steps of the clock, but it still wakes.
class WallClockTimer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WallClockTimer)

public:
    explicit WallClockTimer(QObject* parent = nullptr);
    ~WallClockTimer() override;
    // One that got no wall-clock timer from the system, as tests make it.
    static std::unique_ptr<WallClockTimer> WithoutSystemTimer();

    // Wakes when the wall clock reads what it reads now plus delayMs; replaces the moment set before.
    void Start(qint64 delayMs);
    void Stop();
    bool IsActive() const { return m_active; }

Q_SIGNALS:
    void Timeout();
    // The wall clock was stepped; the timer is stopped.
    void ClockChanged();

private:
    WallClockTimer(QObject* parent, int descriptor);
    void OnReadable();

    int m_descriptor = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_standIn = nullptr;
    bool m_active = false;
};
