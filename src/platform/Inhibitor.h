#pragma once

#include <memory>

#include <QString>

class QDBusConnection;

// Holds a refusal of the system's sleep (or screen saver) for as long as the object lives.
class InhibitLock {
public:
    virtual ~InhibitLock() = default;
};

// Asks the system not to sleep, so alarms can ring on time, and not to blank the screen while a reminder shows.
class Inhibitor {
public:
    virtual ~Inhibitor() = default;
    // None when there is plainly no way to refuse (no system bus); a lock asked for but never granted (no login
    // manager, a refusal) holds nothing. Either way the program runs on without.
    virtual std::unique_ptr<InhibitLock> BlockSleep(const QString& why) = 0;
    // Keeps the screen saver, the monitor's power-off and the system's idle actions and sleep away while the lock
    // lives. Whatever part of it cannot be had (no session bus, no screen saver service, a refusal) is done without.
    virtual std::unique_ptr<InhibitLock> BlockIdle(const QString& why) = 0;
};

// Through the login manager (logind) on the system bus: inhibitor locks in "block" mode, held as file descriptors;
// and through the desktop's screen saver service (org.freedesktop.ScreenSaver) on the session bus. Every call goes
// out without waiting for its answer.
class LogindInhibitor final : public Inhibitor {
public:
    // On the system's buses, connected when first needed.
    LogindInhibitor();
    // On the given buses (tests run their own).
    LogindInhibitor(const QDBusConnection& systemBus, const QDBusConnection& sessionBus);
    ~LogindInhibitor() override;

    std::unique_ptr<InhibitLock> BlockSleep(const QString& why) override;
    std::unique_ptr<InhibitLock> BlockIdle(const QString& why) override;

private:
    std::unique_ptr<InhibitLock> LogindLock(const QString& what, const QString& why);
    QDBusConnection SystemBus() const;
    QDBusConnection SessionBus() const;

    std::unique_ptr<QDBusConnection> m_systemBus;
    std::unique_ptr<QDBusConnection> m_sessionBus;
};
