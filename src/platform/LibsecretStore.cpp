/*
 * Keeps CalDAV passwords in the Secret Service through libsecret's blocking calls. Lookup, Store
 * and Clear each ask Available first; it checks the session bus once per store. Each then builds
 * the two-attribute schema, turns server and user into UTF-8 and runs the libsecret call inside
 * WithinWait, whose watchdog thread cancels the call after m_wait. Why turns a failure into
 * readable text and frees the GError. The destructor disconnects libsecret's shared connection
 * only when this store found the service available.
 */
#include "platform/LibsecretStore.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <thread>

#include <libsecret/secret.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDebug>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

using Schema = std::unique_ptr<SecretSchema, decltype(&secret_schema_unref)>;

Schema CalDavSchema()
{
    // The schema is created for each call and freed by the unique_ptr's deleter. Its two string
    // attributes are the ones every call fills as "server" and "user".
    return Schema(secret_schema_new(LibsecretStore::kSchemaName, SECRET_SCHEMA_NONE, "server",
                      SECRET_SCHEMA_ATTRIBUTE_STRING, "user", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr),
        &secret_schema_unref);
}

QString NoService()
{
    return u"no Secret Service (%1) answers on the session bus"_s.arg(QLatin1StringView(LibsecretStore::kServiceName));
}

// A blocking libsecret call, cancelled by a watchdog thread when it has not returned within the wait. libsecret's
// calls run a main loop of their own, so the cancellation reaches them from any thread.
template <typename Call> auto WithinWait(std::chrono::milliseconds wait, Call call)
{
    GCancellable* cancellable = g_cancellable_new();
    std::mutex mutex;
    std::condition_variable returned;
    bool finished = false;
    // The watchdog captures locals by reference, so it must be joined before they go out of scope
    // and before the cancellable is released.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // With a predicate, wait_for returns false only when the wait ran out with finished still
        // false. A call that returns in time wakes the watchdog early through notify_one.
        if (!returned.wait_for(lock, wait, [&] { return finished; })) {
            g_cancellable_cancel(cancellable);
        }
    });
    // The call itself runs on the calling thread; only the cancellation comes from the watchdog.
    auto result = call(cancellable);
    {
        // Setting finished under the mutex keeps the watchdog from missing the notification
        // between testing the predicate and sleeping.
        const std::lock_guard lock(mutex);
        finished = true;
    }
    returned.notify_one();
    watchdog.join();
    g_object_unref(cancellable);
    return result;
}

// The error's words (a cancellation is the wait running out), and frees it.
QString Why(GError* error, std::chrono::milliseconds wait)
{
    if (error == nullptr) {
        return u"the Secret Service failed without saying why"_s;
    }
    // arg on a double prints 60000 ms as "60" and 1500 ms as "1.5".
    const QString why = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)
        ? u"the Secret Service did not answer within %1 s"_s.arg(wait.count() / 1000.0)
        : QString::fromUtf8(error->message);
    g_error_free(error);
    return why;
}

// A copy of the password that is wiped when it goes.
struct WipedUtf8 {
    explicit WipedUtf8(const QString& text)
        : bytes(text.toUtf8())
    {
    }
    // Zeroes the UTF-8 copy handed to libsecret when the wrapper goes out of scope.
    ~WipedUtf8() { std::fill(bytes.begin(), bytes.end(), '\0'); }
    WipedUtf8(const WipedUtf8&) = delete;
    WipedUtf8& operator=(const WipedUtf8&) = delete;
    QByteArray bytes;
};

} // namespace

LibsecretStore::LibsecretStore(std::chrono::milliseconds wait)
    : m_wait(wait)
{
}

LibsecretStore::~LibsecretStore()
{
    // libsecret keeps its connection to the Secret Service for the process; let go of it, and of the messages it
    // still holds, once the store is gone (the next store connects again).
    if (m_available) {
        secret_service_disconnect();
    }
}

bool LibsecretStore::Available()
{
    // call_once runs the bus check at most once per store, even from several threads. A bus that
    // is not connected leaves m_available false for the store's lifetime.
    std::call_once(m_checked, [this] {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        const QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
        if (daemon == nullptr) {
            return;
        }
        const QString service = QString::fromLatin1(kServiceName);
        const QDBusReply<bool> owned = daemon->isServiceRegistered(service);
        const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
        // Either a current owner or an activatable name counts; a failed reply counts as neither.
        m_available
            = (owned.isValid() && owned.value()) || (activatable.isValid() && activatable.value().contains(service));
    });
    return m_available;
}

std::optional<QString> LibsecretStore::Lookup(const QString& server, const QString& user)
{
    if (!Available()) {
        return std::nullopt;
    }
    const Schema schema = CalDavSchema();
    const QByteArray serverBytes = server.toUtf8();
    const QByteArray userBytes = user.toUtf8();
    GError* error = nullptr;
    gchar* found = WithinWait(m_wait, [&](GCancellable* cancellable) {
        return secret_password_lookup_sync(schema.get(), cancellable, &error, "server", serverBytes.constData(), "user",
            userBytes.constData(), nullptr);
    });
    // A null result without an error means no item matches this server and user, so only a real
    // failure is logged. Callers get nullopt for a missing item, an unavailable service and a
    // failure alike.
    if (found == nullptr) {
        if (error != nullptr) {
            qWarning().noquote() << "cannot read the CalDAV password:" << Why(error, m_wait);
        }
        return std::nullopt;
    }
    const QString password = QString::fromUtf8(found);
    secret_password_free(found);
    return password;
}

bool LibsecretStore::Store(const QString& server, const QString& user, const QString& password, QString* error)
{
    // The error text is optional. On success it is cleared, so a caller that reuses one string
    // sees no stale message.
    const auto fail = [&](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    if (!Available()) {
        return fail(NoService());
    }
    const Schema schema = CalDavSchema();
    const QByteArray serverBytes = server.toUtf8();
    const QByteArray userBytes = user.toUtf8();
    const QByteArray label = u"Velmora CalDAV password for %1 at %2"_s.arg(user, server).toUtf8();
    const WipedUtf8 secret(password);
    GError* failure = nullptr;
    const gboolean stored = WithinWait(m_wait, [&](GCancellable* cancellable) {
        return secret_password_store_sync(schema.get(), SECRET_COLLECTION_DEFAULT, label.constData(),
            secret.bytes.constData(), cancellable, &failure, "server", serverBytes.constData(), "user",
            userBytes.constData(), nullptr);
    });
    // Why frees failure, or gives a generic message when none was set.
    if (!stored) {
        return fail(Why(failure, m_wait));
    }
    // Frees any error left set alongside a success.
    if (failure != nullptr) {
        g_error_free(failure);
    }
    if (error != nullptr) {
        error->clear();
    }
    return true;
}

bool LibsecretStore::Clear(const QString& server, const QString& user)
{
    if (!Available()) {
        return false;
    }
    const Schema schema = CalDavSchema();
    const QByteArray serverBytes = server.toUtf8();
    const QByteArray userBytes = user.toUtf8();
    GError* error = nullptr;
    // The returned gboolean is ignored and only an error counts as failure, so clearing an item
    // that does not exist returns true.
    WithinWait(m_wait, [&](GCancellable* cancellable) {
        // False with no error when there was nothing to remove.
        return secret_password_clear_sync(schema.get(), cancellable, &error, "server", serverBytes.constData(), "user",
            userBytes.constData(), nullptr);
    });
    if (error != nullptr) {
        qWarning().noquote() << "cannot remove the CalDAV password:" << Why(error, m_wait);
        return false;
    }
    return true;
}
