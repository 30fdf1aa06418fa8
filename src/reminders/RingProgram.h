#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// A program to start and its arguments.
struct ProgramCall {
    QString program;
    QStringList arguments;
};

// The program a "run a program" alarm starts: its content split into program and arguments as a shell would quote
// them, without running a shell, so "; rm" or "$HOME" are plain arguments. A content that names an existing file as
// a whole is that file, so a program kept in a folder with blanks in its name still starts unquoted. None for an
// empty content.
std::optional<ProgramCall> ProgramOfAlarm(const QString& content);
