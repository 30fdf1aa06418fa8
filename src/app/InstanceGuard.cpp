#include "app/InstanceGuard.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include "platform/MessageBoxes.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView kShowRequest = "show\n";
constexpr QByteArrayView kShownReply = "shown\n";
constexpr int kReplyTimeoutMs = 5000;
constexpr auto kLockRetry = std::chrono::milliseconds(20);

} // namespace

QString InstanceGuard::InstanceName()
{
    return QString::asprintf("%s%s", "Velmora", "__QUORVANE_UI__");
}

InstanceGuard::InstanceGuard(const QString& lockFolder, QObject* parent)
    : QObject(parent)
    // Without a safe folder there is no path to open at all.
    , m_lockPath(lockFolder.isEmpty() ? QString() : lockFolder + u'/' + InstanceName())
    , m_socketPath(m_lockPath + u".socket"_s)
    , m_lock(m_lockPath)
{
}

InstanceGuard::~InstanceGuard()
{
    if (m_server != nullptr) {
        m_server->close();
    }
    // The instance lock goes first: a restarted process takes the restart lock and then this one.
    m_lock.Unlock();
    m_restartLock.reset();
}

void InstanceGuard::HoldRestartLock(std::unique_ptr<FileLock> restartLock)
{
    m_restartLock = std::move(restartLock);
}

bool InstanceGuard::Check(MessageBoxes& messageBoxes, int waitMs)
{
    if (!m_lock.IsOpen()) {
        messageBoxes.Show(nullptr,
            u"Velmora cannot make sure that only one copy of it runs: there is no lock file it can use safely (%1). "
            u"It runs anyway."_s.arg(m_lockPath.isEmpty() ? u"no private folder for it"_s : m_lockPath),
            u"Velmora"_s, MessageButtons::Ok, MessageIcon::Warning);
        return true;
    }
    // A predecessor that is ending lets go of the lock within moments; a running instance never does.
    QDeadlineTimer deadline(waitMs);
    bool locked = m_lock.TryLock();
    while (!locked && !deadline.hasExpired()) {
        std::this_thread::sleep_for(kLockRetry);
        locked = m_lock.TryLock();
    }
    if (locked) {
        m_owner = true;
        WriteRecord(0);
        // A socket file left by a crashed instance would make listening fail; the lock says nobody uses it.
        QLocalServer::removeServer(m_socketPath);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &InstanceGuard::ServeConnection);
        m_server->listen(m_socketPath);
        return true;
    }
    if (ReadRecord() == 0 || !AskRunningInstanceToShow()) {
        messageBoxes.Show(
            nullptr, u"Only one instance is allowed"_s, u"Error"_s, MessageButtons::Ok, MessageIcon::Error);
    }
    return false;
}

void InstanceGuard::RecordMainWindow(QWidget* window)
{
    m_window = window;
    if (!m_owner || window == nullptr) {
        return;
    }
    // Any non-zero value marks a live window; the X11 window id when there is one.
    const auto record = static_cast<quint32>(window->winId());
    WriteRecord(record != 0 ? record : 1);
}

bool InstanceGuard::AskRunningInstanceToShow() const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kReplyTimeoutMs)) {
        return false;
    }
    socket.write(kShowRequest.data(), kShowRequest.size());
    if (!socket.waitForBytesWritten(kReplyTimeoutMs)) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kReplyTimeoutMs)) {
            return false;
        }
    }
    return socket.readLine() == kShownReply;
}

void InstanceGuard::ServeConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                return;
            }
            const bool show = socket->readLine() == kShowRequest && m_window != nullptr;
            if (show) {
                // A window minimised on a desktop without a notification area comes back as well.
                m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
                m_window->show();
                m_window->raise();
                m_window->activateWindow();
            }
            socket->write(show ? QByteArray(kShownReply.data()) : QByteArray("none\n"));
            socket->disconnectFromServer();
        });
    }
}

void InstanceGuard::WriteRecord(quint32 record)
{
    // A failed write leaves later starts to report that only one instance is allowed instead of showing the window.
    if (::pwrite(m_lock.Descriptor(), &record, sizeof record, 0) != sizeof record) {
        qWarning("Cannot record the main window in %s", qUtf8Printable(m_lockPath));
    }
}

quint32 InstanceGuard::ReadRecord() const
{
    quint32 record = 0;
    if (::pread(m_lock.Descriptor(), &record, sizeof record, 0) != sizeof record) {
        return 0;
    }
    return record;
}
