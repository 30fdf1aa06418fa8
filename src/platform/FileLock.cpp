/*
 * Opens lock files refusing anything but a plain file of the effective user with a single name,
 * takes and drops exclusive flock locks on them, and chooses the folder they live in. LockFolder's
 * result is vetted by IsPrivateFolder before use.
 */
#include "platform/FileLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

FileLock::FileLock(const QString& path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600))
{
    struct stat status { };
    const bool safe = m_fd >= 0 && ::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode)
        && status.st_uid == ::geteuid() && status.st_nlink == 1;
    // A hard link to another file shows more than one link, and O_NOFOLLOW makes a symbolic link
    // fail the open.
    if (m_fd >= 0 && !safe) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool FileLock::TryLock()
{
    return m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

bool FileLock::Lock()
{
    if (m_fd < 0) {
        return false;
    }
    int rc;
    do {
        // A signal arriving during the wait interrupts flock with EINTR; the wait restarts.
        rc = ::flock(m_fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void FileLock::Unlock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
    }
}

bool IsPrivateFolder(const QString& path)
{
    struct stat status { };
    // lstat does not follow links, so a symbolic link to a folder fails S_ISDIR.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString LockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return runtime;
    }
    // The temporary folder is shared with every user: only a folder of our own, closed to others, is safe there.
    const QString own = QDir::tempPath() + u"/velmora-"_s + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    // mkdir fails when the folder already exists; the check decides either way.
    return IsPrivateFolder(own) ? own : QString();
}
