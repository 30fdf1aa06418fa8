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
    if (lockFolder.isEmpty()) {
        return;
    }
    FileLock lock(RestartLockPath(lockFolder));
    if (lock.Lock()) {
        lock.Unlock();
    }
}

std::unique_ptr<FileLock> RestartSelf(ProcessLauncher& launcher, const QString& executable, const QString& lockFolder)
{
    if (lockFolder.isEmpty()) {
        return nullptr;
    }
    auto lock = std::make_unique<FileLock>(RestartLockPath(lockFolder));
    if (!lock->IsOpen()) {
        return nullptr;
    }
    if (!lock->TryLock()) {
        // Another restart is under way: let it finish, then report that this one did not happen.
        lock->Lock();
        lock->Unlock();
        return nullptr;
    }
    if (!launcher.StartDetached(executable, { QString::fromUtf16(kRestartSwitch) })) {
        return nullptr;
    }
    // Held until this process ends, which releases the new one.
    return lock;
}
