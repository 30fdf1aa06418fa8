#pragma once

#include <QString>

// Where the alarms, notes and memos are synced: the user's CalDAV server (its root, or a calendar's address) and the
// user name there. Kept in cfg.ini, section "sync": server and user. The password is never kept there; it lives in
// the desktop's keyring. No server: no sync.
struct SyncAccount {
    QString server;
    QString user;

    bool IsSet() const { return !server.isEmpty(); }
    bool operator==(const SyncAccount&) const = default;
};

SyncAccount ReadSyncAccount(const QString& configFile);
// Writes both keys; false when the file could not be written.
bool WriteSyncAccount(const QString& configFile, const SyncAccount& account);
