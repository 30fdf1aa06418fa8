#pragma once

#include "platform/Power.h"

// Records restart and power-off requests; the machine stays on.
class FakePower final : public Power {
public:
    bool Restart(const QString& message, int delaySeconds) override
    {
        restartMessage = message;
        restartDelay = delaySeconds;
        ++restarts;
        return true;
    }
    bool PowerOff() override
    {
        ++powerOffs;
        return true;
    }

    int restarts = 0;
    int powerOffs = 0;
    QString restartMessage;
    int restartDelay = 0;
};
