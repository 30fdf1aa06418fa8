#pragma once

#include "platform/Inhibitor.h"

// Counts the sleep blocks handed out and still held.
class FakeInhibitor final : public Inhibitor {
public:
    std::unique_ptr<InhibitLock> BlockSleep(const QString&) override
    {
        ++requested;
        return std::make_unique<Lock>(held);
    }

    int requested = 0;
    int held = 0;

private:
    class Lock final : public InhibitLock {
    public:
        explicit Lock(int& held)
            : m_held(held)
        {
            ++m_held;
        }
        ~Lock() override { --m_held; }

    private:
        int& m_held;
    };
};
