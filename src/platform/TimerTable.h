#pragma once

#include <functional>
#include <map>

#include <QObject>

class QTimer;

// A window's timers by number, so every timer keeps a fixed identity: starting a number that runs restarts it, and
// each tick reports the number to the window's handler. One-second timers tick just after each wall-clock second
// begins, so a display of seconds never shows one twice and never skips one.
class TimerTable final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimerTable)

public:
    using Handler = std::function<void(int id)>;

    explicit TimerTable(Handler onTick, QObject* parent = nullptr);
    ~TimerTable() override;

    void Start(int id, int periodMs);
    void Stop(int id);
    bool IsRunning(int id) const;

    // Milliseconds from a moment (milliseconds since the epoch) to just after the next second begins.
    static int DelayToNextSecond(qint64 nowMs);

private:
    struct Entry {
        QTimer* timer = nullptr;
        qint64 lastSecond = -1;
    };

    void ScheduleAligned(int id);
    void OnAlignedTimeout(int id);

    Handler m_onTick;
    std::map<int, Entry> m_timers;
};
