/*
 * Implements the per-run store as a map keyed by the (server, user) pair. Each method that touches
 * the map first takes the one mutex.
 */
#include "platform/SecretStore.h"

std::optional<QString> MemorySecretStore::Lookup(const QString& server, const QString& user)
{
    const std::lock_guard lock(m_mutex);
    const auto kept = m_passwords.find({ server, user });
    if (kept == m_passwords.end()) {
        return std::nullopt;
    }
    return kept->second;
}

bool MemorySecretStore::Store(const QString& server, const QString& user, const QString& password, QString* error)
{
    const std::lock_guard lock(m_mutex);
    // Storing again for the same pair replaces the old password; storing cannot fail, so error is
    // only cleared.
    m_passwords[{ server, user }] = password;
    if (error != nullptr) {
        error->clear();
    }
    return true;
}

bool MemorySecretStore::Clear(const QString& server, const QString& user)
{
    const std::lock_guard lock(m_mutex);
    // Erasing a pair that has no entry changes nothing, so Clear reports true either way.
    m_passwords.erase({ server, user });
    return true;
}
