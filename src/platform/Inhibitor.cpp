#include "platform/Inhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

namespace {

class DescriptorLock final : public InhibitLock {
public:
    explicit DescriptorLock(QDBusUnixFileDescriptor descriptor)
        : m_descriptor(std::move(descriptor))
    {
    }

private:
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
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.login1"_qs, u"/org/freedesktop/login1"_qs,
        u"org.freedesktop.login1.Manager"_qs, u"Inhibit"_qs);
    call << u"sleep"_qs << u"Velmora"_qs << why << u"block"_qs;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return nullptr;
    }
    const auto descriptor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid()) {
        return nullptr;
    }
    return std::make_unique<DescriptorLock>(descriptor);
}
