#pragma once

#include <QStringList>

#include "platform/Browser.h"

// Records the addresses it is asked to open and opens none.
class FakeBrowser final : public Browser {
public:
    void OpenInBrowser(const QString& address) override { opened.append(address); }

    QStringList opened;
};
