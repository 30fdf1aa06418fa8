#include "app/RestartLauncher.h"

#include <memory>

#include "platform/FileLock.h"
#include "platform/ProcessLauncher.h"

namespace {

QString RestartLockPath(const QString& lockFolder)
{
    return lockFolder + u'/' + QString::fromUtf16(kRestartLockName);
}

} // namespace

bool IsRestartCommandLine(const QStringList& arguments)
{
    return arguments.join(u' ').contains(QStringView(kRestartSwitch), Qt::CaseSensitive);
}

void WaitForRestartedPredecessor(const QString& lockFolder)
{
    FileLock lock(RestartLockPath(lockFolder));
    if (lock.Lock()) {
        lock.Unlock();
    }
}

bool RestartSelf(ProcessLauncher& launcher, const QString& executable, const QString& lockFolder)
{
    auto lock = std::make_unique<FileLock>(RestartLockPath(lockFolder));
    if (!lock->IsOpen()) {
        return false;
    }
    if (!lock->TryLock()) {
        // Another restart is under way: let it finish, then report that this one did not happen.
        lock->Lock();
        lock->Unlock();
        return false;
    }
    if (!launcher.StartDetached(executable, { QString::fromUtf16(kRestartSwitch) })) {
        return false;
    }
    // Held until this process ends, which releases the new one.
    static std::unique_ptr<FileLock> held;
    held = std::move(lock);
    return true;
}
