#pragma once

#include <memory>

#include <QString>

// Holds a refusal of the system's sleep (or screen saver) for as long as the object lives.
class InhibitLock {
public:
    virtual ~InhibitLock() = default;
};

// Asks the system not to sleep, so alarms can ring on time.
class Inhibitor {
public:
    virtual ~Inhibitor() = default;
    // None when there is plainly no way to refuse (no system bus); a lock asked for but never granted (no login
    // manager, a refusal) holds nothing. Either way the program runs on without.
    virtual std::unique_ptr<InhibitLock> BlockSleep(const QString& why) = 0;
};

// Through the login manager (logind): a "sleep" inhibitor lock in "block" mode, held as a file descriptor.
class LogindInhibitor final : public Inhibitor {
public:
    std::unique_ptr<InhibitLock> BlockSleep(const QString& why) override;
};
