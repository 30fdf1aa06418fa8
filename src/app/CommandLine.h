#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// What the command line asks of the program. It is read before the application object exists, so that --help and
// --version answer without a display; the options of Qt itself (-platform, -display, ...) are left for Qt.
struct CommandLine {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    // For Usage: what was wrong, as the first line of the answer.
    QString problem;
};

// arguments[0] is the program. An argument that contains "--Restart" marks a restart and is accepted.
CommandLine ParseCommandLine(const QStringList& arguments);

QString UsageText();
QString VersionText();

// Answers --help, --version and a wrong command line on the standard streams and returns the exit code; none when
// the program is to run.
std::optional<int> AnswerCommandLine(int argc, char** argv);
