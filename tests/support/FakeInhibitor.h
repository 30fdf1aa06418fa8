/*
 * A fake that gives out sleep and idle locks, counting how many were asked for and how many are
 * still alive.
 */
#pragma once

#include "platform/Inhibitor.h"

// Counts the sleep and idle blocks handed out and still held.
class FakeInhibitor final : public Inhibitor {
public:
    std::unique_ptr<InhibitLock> BlockSleep(const QString&) override
    {
        ++requested;
        // The lock adds one to the counter it is given and takes one off when destroyed, so held
        // is the number of locks the code under test still owns.
        return std::make_unique<Lock>(held);
    }

    std::unique_ptr<InhibitLock> BlockIdle(const QString&) override
    {
        ++idleRequested;
        return std::make_unique<Lock>(idleHeld);
    }

    int requested = 0;
    int held = 0;
    int idleRequested = 0;
    int idleHeld = 0;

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
        // A reference into the FakeInhibitor: a lock must not outlive the fake that made it.
        int& m_held;
    };
};
