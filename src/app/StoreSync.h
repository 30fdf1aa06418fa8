#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "ical/CalendarFile.h"
#include "platform/SyncAccount.h"

class Clock;
class DavExchange;

// What one sync did, for the status line, the command line and the pages.
struct SyncReport {
    // Empty when the sync went through; else why not, in words (English, as the server's and the library's are).
    QString error;
    QDateTime finished;
    // The server wants a password and none is known.
    bool passwordMissing = false;
    // The password was given, and no keyring could keep it: it is known until the program ends.
    bool passwordNotKept = false;
    int sent = 0;
    int received = 0;
    int removedHere = 0;
    int removedThere = 0;
    int conflicts = 0;
    // What changed here, for the pages and the desktop to show it.
    bool alarmsChanged = false;
    bool memosChanged = false;
    QStringList notesAdded;
    QStringList notesChanged;
    QStringList notesRemoved;
};

// One sync of the program's database with the user's calendar: finds the calendar on the first sync (and after the
// account changed, when the kept state is gone), runs a pass and stores what it brought, in one transaction. A record
// the user changed here while the pass ran is left as it now is; the next sync settles it. Blocks until the server has
// answered: call it on a thread of its own, never the interface thread.
class StoreSync final {
public:
    StoreSync(QString databaseFile, QString stateFile, const Clock& clock, RtfConversion rtf, QString hostName);

    // exchange, when given, carries the requests instead of the program's HTTP client (tests).
    SyncReport Run(const SyncAccount& account, const QString& password, DavExchange* exchange = nullptr) const;

private:
    QString m_databaseFile;
    QString m_stateFile;
    const Clock& m_clock;
    RtfConversion m_rtf;
    QString m_hostName;
};

// The kept sync state of the database file: sync-state.json beside it.
QString SyncStateFileOf(const QString& databaseFile);

// What a sync did, in a line of English words for the command line ("3 sent, 1 received, ...").
QString SyncReportText(const SyncReport& report);
