#pragma once

#include <QString>

// Restarting and switching off the computer.
class Power {
public:
    virtual ~Power() = default;
    // Restarts after a notice of delaySeconds that shows the message to logged-in users.
    virtual bool Restart(const QString& message, int delaySeconds) = 0;
    virtual bool PowerOff() = 0;
};

// Through the login manager (logind) on the system bus.
class LogindPower final : public Power {
public:
    bool Restart(const QString& message, int delaySeconds) override;
    bool PowerOff() override;
};
