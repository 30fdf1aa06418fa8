#pragma once

#include <memory>

#include <QString>

class ProcessLauncher;
class QDBusConnection;
class QObject;

// Restarting and switching off the computer. Each request answers whether the computer accepted it; one that is
// refused (another user's session is active, a program holds the shutdown off) answers false.
class Power {
public:
    virtual ~Power() = default;
    // Restarts after a notice of delaySeconds that shows the message to logged-in users.
    virtual bool Restart(const QString& message, int delaySeconds) = 0;
    virtual bool PowerOff() = 0;
};

// Asks first and, when first refuses, systemctl ("systemctl reboot", "systemctl poweroff -i", which passes over
// other programs' shutdown locks where the session may), started as a program of its own, never through a shell. A
// refused restart keeps its notice: systemctl is started once the delay is over (unless this object is gone by
// then). The answer stays first's, so a refusal can still be told to the user.
class FallbackPower final : public Power {
public:
    FallbackPower(Power& first, ProcessLauncher& processes);
    ~FallbackPower() override;
    bool Restart(const QString& message, int delaySeconds) override;
    bool PowerOff() override;

private:
    Power& m_first;
    ProcessLauncher& m_processes;
    // Owns the timers of restarts still waiting for systemctl.
    std::unique_ptr<QObject> m_waiting;
};

// The login manager (logind) alone, on a bus. Switching off is forced: it asks logind to pass over other programs'
// shutdown locks (PowerOffWithFlags with SD_LOGIND_SKIP_INHIBITORS) and, where logind is older than that flag,
// makes the plain request, which logind grants over the locks where the session may.
class LogindRequests final : public Power {
public:
    explicit LogindRequests(const QDBusConnection& bus);
    ~LogindRequests() override;
    bool Restart(const QString& message, int delaySeconds) override;
    bool PowerOff() override;

private:
    std::unique_ptr<QDBusConnection> m_bus;
};

// The computer's own: the login manager (logind) on the system bus, then systemctl where logind refuses.
class LogindPower final : public Power {
public:
    LogindPower();
    ~LogindPower() override;
    bool Restart(const QString& message, int delaySeconds) override;
    bool PowerOff() override;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
