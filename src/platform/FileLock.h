#pragma once

#include <QString>

// An advisory lock (flock) on a file, held as long as the object lives or until Unlock. The kernel drops it when the
// process ends, also after a crash, so a stale lock never blocks a later start. The descriptor is close-on-exec:
// programs this process starts do not inherit the lock. The file is opened only when it is a plain file of this
// user with no other names: a link planted at its path, or a file of another user, leaves the lock unopened, so
// nothing is ever written through it.
class FileLock final {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }

    // Takes the lock if nobody holds it.
    bool TryLock();
    // Waits without a time limit until the lock can be taken.
    bool Lock();
    void Unlock();

private:
    int m_fd = -1;
};

// The per-user folder for the program's lock files and sockets: $XDG_RUNTIME_DIR, or without one a folder of this
// user's own in the temporary folder ("velmora-<uid>", made with no access for others). Empty when that folder
// exists but is not a private folder of this user: nothing there can be trusted.
QString LockFolder();

// Whether path is a folder of this user that nobody else may write to.
bool IsPrivateFolder(const QString& path);
