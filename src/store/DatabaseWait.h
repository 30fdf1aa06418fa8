#pragma once

#include <chrono>

// How database work on this thread waits when another connection, usually another program, holds the lock it needs.
enum class DatabaseWait {
    // A user action: tries again for a few seconds and, between tries, lets timers run and windows paint (user input
    // waits), so the interface stays alive and the alarms keep ringing meanwhile.
    UserAction,
    // Timer work: tries again for a moment only and runs nothing else meanwhile; the next tick tries again anyway.
    TimerWork,
};

struct DatabaseWaitLimits {
    std::chrono::milliseconds userAction { 5000 };
    std::chrono::milliseconds timerWork { 100 };
};

// The limits in force for every thread. Tests change them.
DatabaseWaitLimits CurrentDatabaseWaitLimits();
void SetDatabaseWaitLimits(const DatabaseWaitLimits& limits);

// Sets how database work on this thread waits while it lives; the way in force before comes back after it. Without
// one, work waits as a user action.
class DatabaseWaitScope final {
public:
    explicit DatabaseWaitScope(DatabaseWait wait);
    ~DatabaseWaitScope();
    DatabaseWaitScope(const DatabaseWaitScope&) = delete;
    DatabaseWaitScope& operator=(const DatabaseWaitScope&) = delete;

private:
    DatabaseWait m_previous;
};

// The busy handler of one connection: decides, each time the database is found locked, whether to try again, and
// waits a little first as the way in force says.
class BusyWaiter final {
public:
    // attempt counts the tries of the present lock from 0. Returns false once the wait has lasted its limit.
    bool Retry(int attempt) noexcept;

private:
    std::chrono::steady_clock::time_point m_since;
};
