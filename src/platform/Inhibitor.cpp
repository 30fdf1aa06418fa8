#include "platform/Inhibitor.h"

#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The login manager answers with the lock's descriptor. The call goes out without waiting, so a slow or stuck login
// manager cannot hold up the program's start; the lock takes hold when the answer comes.
class DescriptorLock final : public InhibitLock {
public:
    explicit DescriptorLock(const QDBusPendingCall& call)
        : m_watcher(call)
    {
        QObject::connect(&m_watcher, &QDBusPendingCallWatcher::finished, &m_watcher, [this] {
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = m_watcher;
            if (reply.isValid()) {
                m_descriptor = reply.value();
            }
        });
    }

private:
    QDBusPendingCallWatcher m_watcher;
    // Closing the descriptor releases the lock.
    QDBusUnixFileDescriptor m_descriptor;
};

constexpr int kCallTimeoutMs = 3000;

const QString kScreenSaverService = u"org.freedesktop.ScreenSaver"_s;
const QString kScreenSaverPath = u"/org/freedesktop/ScreenSaver"_s;

// The screen saver service answers Inhibit with a cookie, which UnInhibit hands back. The object outlives the lock
// that asked for it when the answer is still on its way: the cookie must be handed back whenever it comes, or the
// screen saver would stay off for as long as the program runs.
class ScreenSaverCookie final : public QObject {
public:
    ScreenSaverCookie(const QDBusConnection& bus, const QDBusPendingCall& call)
        : m_bus(bus)
        , m_watcher(call)
    {
        QObject::connect(&m_watcher, &QDBusPendingCallWatcher::finished, this, [this] {
            const QDBusPendingReply<uint> reply = m_watcher;
            if (reply.isValid()) {
                m_cookie = reply.value();
            }
            if (m_released) {
                HandBack();
            }
        });
    }

    void Release()
    {
        m_released = true;
        if (m_watcher.isFinished()) {
            HandBack();
        }
    }

private:
    void HandBack()
    {
        if (m_cookie) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                kScreenSaverService, kScreenSaverPath, kScreenSaverService, u"UnInhibit"_s);
            call << *m_cookie;
            m_bus.send(call);
            m_cookie.reset();
        }
        deleteLater();
    }

    QDBusConnection m_bus;
    QDBusPendingCallWatcher m_watcher;
    std::optional<uint> m_cookie;
    bool m_released = false;
};

// The screen saver's inhibition and the login manager's idle lock together.
class IdleLock final : public InhibitLock {
public:
    IdleLock(std::unique_ptr<InhibitLock> logind, ScreenSaverCookie* screenSaver)
        : m_logind(std::move(logind))
        , m_screenSaver(screenSaver)
    {
    }
    ~IdleLock() override
    {
        if (m_screenSaver) {
            m_screenSaver->Release();
        }
    }

private:
    std::unique_ptr<InhibitLock> m_logind;
    QPointer<ScreenSaverCookie> m_screenSaver;
};

} // namespace

LogindInhibitor::LogindInhibitor() = default;

LogindInhibitor::LogindInhibitor(const QDBusConnection& systemBus, const QDBusConnection& sessionBus)
    : m_systemBus(std::make_unique<QDBusConnection>(systemBus))
    , m_sessionBus(std::make_unique<QDBusConnection>(sessionBus))
{
}

LogindInhibitor::~LogindInhibitor() = default;

QDBusConnection LogindInhibitor::SystemBus() const
{
    return m_systemBus ? *m_systemBus : QDBusConnection::systemBus();
}

QDBusConnection LogindInhibitor::SessionBus() const
{
    return m_sessionBus ? *m_sessionBus : QDBusConnection::sessionBus();
}

std::unique_ptr<InhibitLock> LogindInhibitor::LogindLock(const QString& what, const QString& why)
{
    QDBusConnection bus = SystemBus();
    if (!bus.isConnected()) {
        return nullptr;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"Inhibit"_s);
    call << what << u"Velmora"_s << why << u"block"_s;
    return std::make_unique<DescriptorLock>(bus.asyncCall(call, kCallTimeoutMs));
}

std::unique_ptr<InhibitLock> LogindInhibitor::BlockSleep(const QString& why)
{
    return LogindLock(u"sleep"_s, why);
}

std::unique_ptr<InhibitLock> LogindInhibitor::BlockIdle(const QString& why)
{
    ScreenSaverCookie* screenSaver = nullptr;
    QDBusConnection session = SessionBus();
    if (session.isConnected()) {
        QDBusMessage call
            = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, u"Inhibit"_s);
        call << u"Velmora"_s << why;
        screenSaver = new ScreenSaverCookie(session, session.asyncCall(call, kCallTimeoutMs));
    }
    return std::make_unique<IdleLock>(LogindLock(u"idle:sleep"_s, why), screenSaver);
}
