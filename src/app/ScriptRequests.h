#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "alarms/ScriptedAlarms.h"
#include "ical/CalendarFile.h"

class AlarmList;
class Clock;

// What scripts ask of the program's data: the command line's requests and the D-Bus interface's alike. Each works
// on the database in one transaction, so a refused or failed request changes nothing, and answers with its result or
// the words of its refusal (English, as a command line speaks). A problem is the input's fault (a time that cannot
// be read, a damaged file) unless failed says that the program could not do what was asked (the database or the
// file system failed).
class ScriptRequests final {
public:
    ScriptRequests(QString databaseFile, const Clock& clock, RtfConversion rtf);

    struct Added {
        QString id;
        QString problem;
        bool failed = false;
    };
    Added AddAlarm(const QString& time, bool everyDay, const QString& text) const;

    struct Listed {
        std::vector<ListedAlarm> alarms;
        QString problem;
        bool failed = false;
    };
    // The stored alarms; running, when given, is the running program's list, whose snoozes count.
    Listed ListAlarms(AlarmList* running = nullptr) const;

    // Not removed and no problem: no alarm has the identifier.
    struct Removed {
        bool removed = false;
        QString problem;
        bool failed = false;
    };
    // Refused while the password protects edits: a script cannot give the password.
    Removed RemoveAlarm(const QString& id) const;

    struct Counted {
        unsigned count = 0;
        QString problem;
        bool failed = false;
        // For an import: what became of the file's entries beyond the count, in words; empty when nothing needs
        // saying.
        QString remark;
        // The notes an import stored, for the desktop to show them.
        QStringList notesAdded;
        QStringList notesChanged;
    };
    // Writes every alarm, note and memo into an iCalendar file at path (replacing it as a whole).
    Counted ExportCalendar(const QString& path) const;
    // Stores what an iCalendar file holds: new identifiers are added, known ones updated (refused while the
    // password protects edits). A file or entry that cannot be taken whole changes nothing.
    Counted ImportCalendar(const QString& path) const;

private:
    QString m_databaseFile;
    const Clock& m_clock;
    RtfConversion m_rtf;
};

// The program's RTF reader and writer as the calendar files need them.
RtfConversion ProgramRtfConversion();
