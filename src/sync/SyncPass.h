#pragma once

#include <functional>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "ical/CalendarFile.h"
#include "sync/CalDavRequests.h"
#include "sync/SyncState.h"

struct SyncInput {
    QUrl calendar;
    // Every alarm, note and memo stored here.
    CalendarRecords local;
    SyncState state;
    QDateTime now;
    RtfConversion rtf;
    // This computer's name, in the text of the copies of its records that a conflict keeps.
    QString hostName;
};

struct SyncOutcome {
    // Empty when the pass went through; else why it stopped, in words. What it found until then still holds.
    QString error;
    // Records to add here, or to replace by identifier.
    CalendarRecords toStore;
    // Identifiers of records to remove here (removed on the server, unchanged here).
    QStringList toRemove;
    // The state to keep once toStore and toRemove are applied.
    SyncState state;
    int sent = 0;
    int received = 0;
    int removedHere = 0;
    int removedThere = 0;
    int conflicts = 0;
};

// One sync of the records here with the calendar on the server. Each record is one resource, <id>.ics. Writes name
// the version they replace (If-Match) or that there is none (If-None-Match: *), so a change another computer made in
// between is never overwritten: the server refuses (412) and the pass treats it as a conflict.
//
// Conflicts (both sides changed a record since the last pass): the newer change wins and the other is kept as a
// copy beside it, its text marked " (conflict, from <computer>)". A memo's change time decides; alarms and notes keep
// none, so there the server's version wins (it is what every other computer already has) and the one here becomes
// the copy. A removal on one side and a change on the other keep the change. Nothing is removed here unless the
// server's listing showed it gone; a pass that fails or is cut off leaves the state so that the next one finishes
// it (keepState is handed the state after every write to the server).
class SyncPass final {
public:
    static constexpr int kMultigetBatch = 100;

    SyncPass(CalDavRequests& requests, std::function<void(const SyncState&)> keepState);

    SyncOutcome Run(const SyncInput& input);

private:
    CalDavRequests& m_requests;
    std::function<void(const SyncState&)> m_keepState;
};

// The resource name of a record: its identifier, percent-encoded (the braces too), and ".ics".
QString ResourceName(const QString& recordId);
