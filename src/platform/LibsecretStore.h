#pragma once

#include <chrono>
#include <mutex>

#include "platform/SecretStore.h"

// The passwords in the desktop's Secret Service (GNOME Keyring, KeePassXC...) through libsecret: one item per server
// and user in the default collection (the login keyring), under the schema "org.velmora.Velmora.CalDav" with the
// attributes "server" and "user".
//
// Threads: Available() asks the message bus only, never the Secret Service, and may be called from any thread.
// Lookup, Store and Clear wait for the Secret Service, which may first ask the user to unlock the keyring: call them
// from a worker thread (the sync's), never from the interface thread. Each gives up after the wait it was built with.
// They ask nothing while Available() is false, so libsecret never tries to start a bus or a service of its own.
class LibsecretStore final : public SecretStore {
public:
    static constexpr const char* kSchemaName = "org.velmora.Velmora.CalDav";
    static constexpr const char* kServiceName = "org.freedesktop.secrets";
    // Long enough to type the keyring's password into an unlock prompt.
    static constexpr std::chrono::milliseconds kDefaultWait { 60000 };

    explicit LibsecretStore(std::chrono::milliseconds wait = kDefaultWait);
    ~LibsecretStore() override;
    LibsecretStore(const LibsecretStore&) = delete;
    LibsecretStore& operator=(const LibsecretStore&) = delete;

    // Owned on the session bus, or activatable there (the bus starts it at the first call).
    bool Available() override;
    std::optional<QString> Lookup(const QString& server, const QString& user) override;
    bool Store(const QString& server, const QString& user, const QString& password, QString* error) override;
    bool Clear(const QString& server, const QString& user) override;

private:
    std::chrono::milliseconds m_wait;
    std::once_flag m_checked;
    bool m_available = false;
};
