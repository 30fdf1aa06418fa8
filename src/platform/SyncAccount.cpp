/*
 * Reads and writes the sync account as the server and user keys of section sync in the
 * configuration file.
 */
#include "platform/SyncAccount.h"

#include "platform/IniFile.h"

SyncAccount ReadSyncAccount(const QString& configFile)
{
    // Only the server is trimmed, so a server of spaces alone reads as not set.
    return { ReadIniValue(configFile, u"sync", u"server").trimmed(), ReadIniValue(configFile, u"sync", u"user") };
}

bool WriteSyncAccount(const QString& configFile, const SyncAccount& account)
{
    // A failed server write stops the chain before user is written.
    return WriteIniValue(configFile, u"sync", u"server", account.server)
        && WriteIniValue(configFile, u"sync", u"user", account.user);
}
