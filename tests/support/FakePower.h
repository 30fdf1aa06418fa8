#pragma once

#include "platform/Power.h"

// Records restart and power-off requests; the machine stays on. With refuse set it answers like a computer that
// refuses them.
class FakePower final : public Power {
public:
    bool Restart(const QString& message, int delaySeconds) override
    {
        restartMessage = message;
        restartDelay = delaySeconds;
        ++restarts;
        return !refuse;
    }
    bool PowerOff() override
    {
        ++powerOffs;
        return !refuse;
    }

    int restarts = 0;
    int powerOffs = 0;
    QString restartMessage;
    int restartDelay = 0;
    bool refuse = false;
};
