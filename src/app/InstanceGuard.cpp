#include "app/InstanceGuard.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include <QDeadlineTimer>
#include <QWidget>

#include "platform/MessageBoxes.h"
#include "platform/UnixSocket.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView kShowRequest = "show";
constexpr QByteArrayView kShownReply = "shown\n";
constexpr QByteArrayView kNoWindowReply = "none\n";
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
        m_server->Close();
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
        // Listening replaces a socket file left by a crashed instance; the lock says nobody uses it.
        m_server = new UnixSocketServer([this](const QByteArray& request) { return Answer(request); }, this);
        m_server->Listen(m_socketPath);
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
    return AskUnixSocket(m_socketPath, kShowRequest.toByteArray() + '\n', kReplyTimeoutMs) == kShownReply;
}

QByteArray InstanceGuard::Answer(const QByteArray& request)
{
    if (request != kShowRequest || m_window == nullptr) {
        return kNoWindowReply.toByteArray();
    }
    // A window minimised on a desktop without a notification area comes back as well.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return kShownReply.toByteArray();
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
