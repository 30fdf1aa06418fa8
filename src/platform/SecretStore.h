#pragma once

#include <optional>

#include <QString>

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Whether a Secret Service answers on the session bus (checked once, cheaply).
    virtual bool Available() = 0;
    // The password kept for this server address and user, or nullopt (none kept, or no Secret Service).
    virtual std::optional<QString> Lookup(const QString& server, const QString& user) = 0;
    // Keeps it; false with error set when it cannot (no Secret Service, locked and refused...).
    virtual bool Store(const QString& server, const QString& user, const QString& password, QString* error) = 0;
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
