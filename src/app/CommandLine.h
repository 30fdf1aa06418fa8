#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// What the command line asks of the program. It is read before the application object exists, so that --help and
// --version answer without a display; the options of Qt itself (-platform, -display, ...) are left for Qt.
struct CommandLine {
    enum class Action { Run, Help, Version, Usage, AddAlarm, ListAlarms, RemoveAlarm, Export, Import, Sync };
    Action action = Action::Run;
    // For Usage: what was wrong, as the first line of the answer.
    QString problem;
    // The request's values: AddAlarm's time, text and whether it rings every day; RemoveAlarm's identifier (in
    // text); Export's and Import's file.
    QString time;
    QString text;
    bool everyDay = false;
    QString file;
};

// Whether the command line asks something of the alarms or the calendar files rather than to run the program.
bool IsScriptRequest(CommandLine::Action action);

// arguments[0] is the program. An argument that contains "--Restart" marks a restart and is accepted.
CommandLine ParseCommandLine(const QStringList& arguments);

QString UsageText();
QString VersionText();

CommandLine ReadCommandLine(int argc, char** argv);

// Answers --help, --version and a wrong command line on the standard streams and returns the exit code; none when
// the program is to run or a script request is to be done.
std::optional<int> AnswerCommandLine(int argc, char** argv);
