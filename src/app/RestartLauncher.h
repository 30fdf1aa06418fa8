#pragma once

#include <memory>

#include <QString>
#include <QStringList>

class FileLock;
class ProcessLauncher;

// A restart hands over from the running process to a new one started with "--Restart". The launcher holds the
// restart lock until it ends; the new process waits for that lock before it looks for a running instance, so the
// two never overlap.
inline constexpr char16_t kRestartSwitch[] = u"--Restart";
inline constexpr char16_t kRestartLockName[] = u"YOUR_RESTART-MUTEX_NAME";

// True when "--Restart" appears anywhere in the command line, also inside a longer argument.
bool IsRestartCommandLine(const QStringList& arguments);

// Waits until a process that is restarting this program has ended.
void WaitForRestartedPredecessor(const QString& lockFolder);

// Starts a new copy of the program with "--Restart" and gives back the restart lock, which the caller keeps until
// this process ends. None when another restart is under way (after waiting for it to end) or the new process could
// not be started; the caller then asks the user to restart the program by hand. Either way the caller ends this
// process at once.
std::unique_ptr<FileLock> RestartSelf(ProcessLauncher& launcher, const QString& executable, const QString& lockFolder);
