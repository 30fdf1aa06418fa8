#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <QString>

// Where the program keeps the CalDAV password: in the desktop's Secret Service, else for the run only. Kept by
// server address and user, so two accounts never share one.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Whether a Secret Service answers on the session bus (checked once, cheaply).
    virtual bool Available() = 0;
    // The password kept for this server address and user, or nullopt (none kept, or no Secret Service).
    virtual std::optional<QString> Lookup(const QString& server, const QString& user) = 0;
    // Keeps it; false with error set when it cannot (no Secret Service, locked and refused...).
    virtual bool Store(const QString& server, const QString& user, const QString& password, QString* error) = 0;
    // True when no password is kept for them any more (removed now, or there was none); false when the store could
    // not be asked.
    virtual bool Clear(const QString& server, const QString& user) = 0;
};

// No keyring at all: nothing is kept.
class NoKeyring final : public SecretStore {
public:
    bool Available() override { return false; }
    std::optional<QString> Lookup(const QString&, const QString&) override { return std::nullopt; }
    bool Store(const QString&, const QString&, const QString&, QString*) override { return false; }
    bool Clear(const QString&, const QString&) override { return false; }
};

// Keeps passwords in memory for this run only: where there is no Secret Service the program asks once per run.
// Safe to use from any thread.
class MemorySecretStore final : public SecretStore {
public:
    bool Available() override { return true; }
    std::optional<QString> Lookup(const QString& server, const QString& user) override;
    bool Store(const QString& server, const QString& user, const QString& password, QString* error) override;
    bool Clear(const QString& server, const QString& user) override;

private:
    std::mutex m_mutex;
    std::map<std::pair<QString, QString>, QString> m_passwords;
};
