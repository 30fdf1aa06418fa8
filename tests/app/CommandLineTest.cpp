/*
 * Checks ParseCommandLine on argument lists that start with a program name. It compares the chosen
 * action and problem text and, for script requests, the values each carries. The first test covers
 * the program's own options, Qt's display options passed through with their values, and refused
 * arguments. The second covers requests to add, list, remove, export or import alarms, and
 * IsScriptRequest.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using namespace Qt::StringLiterals;

namespace {

TEST(CommandLineTest, OwnOptionsQtOptionsAndTheRest)
{
    using Action = CommandLine::Action;
    struct Case {
        QStringList arguments;
        Action action;
        QString problem;
    };
    // Options are case-sensitive: "--Restart" is accepted but "--restart" is unknown. "--version"
    // wins over "--Restart", yet a later unknown option still turns the result into Usage. Qt
    // options take a following value with one or two dashes, so ":1" is consumed and "--help"
    // after it still counts. "-platform" with no value and a lone "-" are refused.
    const Case cases[] = {
        { {}, Action::Run, {} },
        { { u"--Restart"_s }, Action::Run, {} },
        { { u"x--Restart-later"_s }, Action::Run, {} },
        { { u"--help"_s }, Action::Help, {} },
        { { u"-h"_s }, Action::Help, {} },
        { { u"--version"_s }, Action::Version, {} },
        { { u"--Restart"_s, u"--version"_s }, Action::Version, {} },
        { { u"-platform"_s, u"offscreen"_s }, Action::Run, {} },
        { { u"--platform"_s, u"xcb"_s, u"-reverse"_s, u"-style=fusion"_s }, Action::Run, {} },
        { { u"-display"_s, u":1"_s, u"--help"_s }, Action::Help, {} },
        { { u"--restart"_s }, Action::Usage, u"unknown option '--restart'"_s },
        { { u"--version"_s, u"--bogus"_s }, Action::Usage, u"unknown option '--bogus'"_s },
        { { u"-platform"_s }, Action::Usage, u"option '-platform' needs a value"_s },
        { { u"notes.txt"_s }, Action::Usage, u"unexpected argument 'notes.txt'"_s },
        { { u"-"_s }, Action::Usage, u"unexpected argument '-'"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // "velmora" is put first because the parser treats the first argument as the program name.
        const CommandLine commandLine = ParseCommandLine(QStringList { u"velmora"_s } + c.arguments);
        EXPECT_EQ(commandLine.action, c.action);
        EXPECT_EQ(commandLine.problem, c.problem);
    }
}

TEST(CommandLineTest, ScriptRequests)
{
    using Action = CommandLine::Action;
    struct Case {
        QStringList arguments;
        Action action;
        // The value the request carries (time and text for an alarm, else the identifier or file), or the problem.
        QString first;
        QString second;
        bool everyDay = false;
    };
    // "--every-day" may come before or after "--add-alarm", and "--" ends option parsing, so "-x"
    // becomes the alarm's text. The text must be exactly one argument: the first extra word is
    // named in the problem. "--every-day" without "--add-alarm", a second request and a stray
    // argument are refused, while Qt options may still follow a request.
    const Case cases[] = {
        { { u"--add-alarm"_s, u"07:30"_s, u"--every-day"_s, u"Stand-up"_s }, Action::AddAlarm, u"07:30"_s,
            u"Stand-up"_s, true },
        { { u"--every-day"_s, u"--add-alarm"_s, u"2027-01-01 08:00"_s, u"--"_s, u"-x"_s }, Action::AddAlarm,
            u"2027-01-01 08:00"_s, u"-x"_s, true },
        { { u"--add-alarm"_s, u"07:30"_s, u"Stand-up"_s }, Action::AddAlarm, u"07:30"_s, u"Stand-up"_s },
        { { u"--list-alarms"_s }, Action::ListAlarms, {}, {} },
        { { u"--remove-alarm"_s, u"{X}"_s }, Action::RemoveAlarm, {}, u"{X}"_s },
        { { u"--export"_s, u"all.ics"_s }, Action::Export, u"all.ics"_s, {} },
        { { u"--import"_s, u"all.ics"_s, u"-platform"_s, u"offscreen"_s }, Action::Import, u"all.ics"_s, {} },
        { { u"--add-alarm"_s, u"07:30"_s }, Action::Usage, u"option '--add-alarm' needs the alarm's text"_s, {} },
        { { u"--add-alarm"_s, u"07:30"_s, u"Stand"_s, u"up"_s }, Action::Usage,
            u"the alarm's text is one argument, in quotes: 'up' is one too many"_s, {} },
        { { u"--list-alarms"_s, u"--every-day"_s }, Action::Usage, u"option '--every-day' goes with --add-alarm"_s,
            {} },
        { { u"--list-alarms"_s, u"--export"_s, u"a.ics"_s }, Action::Usage,
            u"one request at a time: '--export' comes after another"_s, {} },
        { { u"--import"_s }, Action::Usage, u"option '--import' needs a value"_s, {} },
        { { u"--list-alarms"_s, u"extra"_s }, Action::Usage, u"unexpected argument 'extra'"_s, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine commandLine = ParseCommandLine(QStringList { u"velmora"_s } + c.arguments);
        EXPECT_EQ(commandLine.action, c.action);
        // In this table, IsScriptRequest is false only for Usage, so even ListAlarms, which
        // carries nothing, counts as a script request.
        EXPECT_EQ(IsScriptRequest(commandLine.action), c.action != Action::Usage);
        if (c.action == Action::Usage) {
            EXPECT_EQ(commandLine.problem, c.first);
            continue;
        }
        // AddAlarm keeps its time in time and the other requests keep their file in file. The
        // remove request's identifier travels in text, which is why "{X}" is the second value.
        EXPECT_EQ(commandLine.action == Action::AddAlarm ? commandLine.time : commandLine.file, c.first);
        EXPECT_EQ(commandLine.text, c.second);
        EXPECT_EQ(commandLine.everyDay, c.everyDay);
    }
}

} // namespace
