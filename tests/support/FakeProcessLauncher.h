#pragma once

#include <QList>

#include "platform/ProcessLauncher.h"

// Records the programs it is asked to start and starts none.
class FakeProcessLauncher final : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };

    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        started.append({ program, arguments });
        return succeed;
    }

    QList<Start> started;
    bool succeed = true;
};
