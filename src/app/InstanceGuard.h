#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

#include "platform/FileLock.h"

class MessageBoxes;
class QWidget;
class UnixSocketServer;

// Keeps one copy of the program running per user. The first instance holds a lock on the file
// "Velmora__QUORVANE_UI__" in the lock folder, whose 4 bytes record its main window (0 until the window is set up),
// and listens on a Unix socket beside it ("Velmora__QUORVANE_UI__.socket"), where the request "show" brings the
// window forward. A later start finds the lock taken and asks that instance to show its
// window instead of starting a second copy.
class InstanceGuard final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceGuard)

public:
    static QString InstanceName();

    explicit InstanceGuard(const QString& lockFolder, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // True for the first instance. Otherwise brings the running instance's window to the front, or says that only
    // one instance is allowed when it has no window yet, and returns false: the caller then ends with exit code 0.
    // When no safe lock can be had (no private lock folder, a lock file that is a link or not this user's) the
    // program says so and runs unguarded: this returns true. An alarm clock that will not start rings nothing.
    // waitMs: how long to wait for the lock first, for a restart whose predecessor is still ending.
    bool Check(MessageBoxes& messageBoxes, int waitMs = 0);

    // Keeps the restart lock of a restart under way until this guard has let go of the instance lock, so that the
    // new process, which waits for the restart lock, finds the instance lock free.
    void HoldRestartLock(std::unique_ptr<FileLock> restartLock);

    // Records the main window so that later starts can bring it forward.
    void RecordMainWindow(QWidget* window);

private:
    bool AskRunningInstanceToShow() const;
    QByteArray Answer(const QByteArray& request);
    void WriteRecord(quint32 record);
    quint32 ReadRecord() const;

    QString m_lockPath;
    QString m_socketPath;
    FileLock m_lock;
    bool m_owner = false;
    UnixSocketServer* m_server = nullptr;
    QPointer<QWidget> m_window;
    std::unique_ptr<FileLock> m_restartLock;
};
