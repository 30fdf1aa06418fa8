/*
 * Starts a program detached through QProcess with the arguments passed as they are. The result
 * tells whether it started.
 */
#include "platform/ProcessLauncher.h"

#include <QProcess>

bool SystemProcessLauncher::StartDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
