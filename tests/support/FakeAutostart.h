#pragma once

#include <QString>

#include "platform/Autostart.h"

// An autostart entry that lives in memory; writes can be made to fail.
class FakeAutostart final : public Autostart {
public:
    bool IsOn() const override { return on; }
    bool Set(bool value) override
    {
        ++writes;
        if (fail) {
            return false;
        }
        on = value;
        return true;
    }
    QString EntryPath() const override { return QString::fromUtf16(u"/home/user/.config/autostart/Velmora.desktop"); }

    bool on = false;
    bool fail = false;
    int writes = 0;
};
