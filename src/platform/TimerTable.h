#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QObject>

// A window's timers by number, so every timer keeps a fixed identity: starting a number that runs restarts it, and
// each tick reports the number to the window's handler. One-second timers tick just after each wall-clock second
// begins, so a display of seconds never shows one twice and never skips one.
class TimerTable final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimerTable)

public:
    using Handler = std::function<void(int id)>;

    // The wall clock and the wake-ups the table runs on: the system's in the program, one moved by hand in tests.
    class TimeSource {
    public:
        virtual ~TimeSource() = default;
        // Milliseconds since the epoch by the wall clock, which one-second timers align to.
        virtual qint64 NowMs() const = 0;
        // Calls onWake once, delayMs from now, to the millisecond; returns the wake-up's number for Cancel.
        virtual int WakeOnce(int delayMs, std::function<void()> onWake) = 0;
        // Calls onWake every periodMs until cancelled; the system may shift these a little to batch wake-ups.
        virtual int WakeEvery(int periodMs, std::function<void()> onWake) = 0;
        // Also allowed from inside the wake-up's own call, and for a one-time wake-up that has already come.
        virtual void Cancel(int wake) = 0;
    };

    // Runs on the system's clock and timers.
    explicit TimerTable(Handler onTick, QObject* parent = nullptr);
    // Runs on the given source, which must outlive the table.
    TimerTable(Handler onTick, TimeSource& source, QObject* parent = nullptr);
    ~TimerTable() override;

    void Start(int id, int periodMs);
    void Stop(int id);
    bool IsRunning(int id) const;

    // Milliseconds from a moment (milliseconds since the epoch) to just after the next second begins.
    static int DelayToNextSecond(qint64 nowMs);

private:
    struct Entry {
        int wake = 0;
        qint64 lastSecond = -1;
    };

    void ScheduleAligned(int id);
    void OnAlignedWake(int id);

    Handler m_onTick;
    std::unique_ptr<TimeSource> m_systemSource;
    TimeSource& m_source;
    std::map<int, Entry> m_timers;
};
