#include "platform/Inhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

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

} // namespace

std::unique_ptr<InhibitLock> LogindInhibitor::BlockSleep(const QString& why)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return nullptr;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"Inhibit"_s);
    call << u"sleep"_s << u"Velmora"_s << why << u"block"_s;
    return std::make_unique<DescriptorLock>(bus.asyncCall(call, kCallTimeoutMs));
}
