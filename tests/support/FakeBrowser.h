#pragma once

#include <QStringList>

#include "platform/Browser.h"

// Records the addresses it is asked to open and opens none; fails each when told to.
class FakeBrowser final : public Browser {
public:
    void OpenInBrowser(const QString& address, Failed failed) override
    {
        opened.append(address);
        if (fail && failed) {
            failed();
        }
    }

    QStringList opened;
    bool fail = false;
};
