/*
 * Turns the program's arguments into one CommandLine. ReadCommandLine decodes argv, and
 * ParseCommandLine walks the arguments left to right: it skips restart markers and Qt's own
 * options, takes at most one request option with its value, and gathers the bare texts, which
 * Completed then checks against the chosen action. Every error comes back as a Usage command built
 * by Wrong, not thrown. AnswerCommandLine prints help, the version or a usage error itself, and
 * returns no exit code when the program is to run or a request is to be done.
 */
#include "app/CommandLine.h"

#include <array>
#include <cstdio>
#include <optional>

#include "app/RestartLauncher.h"

using namespace Qt::StringLiterals;

namespace {

// The options QGuiApplication and QApplication take out of the command line, with and without a value.
constexpr std::array<const char16_t*, 15> kQtOptionsWithValue = { u"-platform", u"-platformpluginpath",
    u"-platformtheme", u"-plugin", u"-qwindowgeometry", u"-geometry", u"-qwindowtitle", u"-title", u"-qwindowicon",
    u"-icon", u"-session", u"-display", u"-name", u"-style", u"-stylesheet" };
constexpr std::array<const char16_t*, 6> kQtFlags
    = { u"-reverse", u"-widgetcount", u"-nograb", u"-dograb", u"-sync", u"-testability" };
// Options Qt reads as -option=value.
constexpr std::array<const char16_t*, 3> kQtJoinedOptions = { u"-style=", u"-stylesheet=", u"-qmljsdebugger=" };

// Exact match only: "-styles" is not "-style".
template <std::size_t N> bool Contains(const std::array<const char16_t*, N>& list, const QString& option)
{
    for (const char16_t* item : list) {
        if (option == QStringView(item)) {
            return true;
        }
    }
    return false;
}

// Prefix match, so "-style=fusion" is found through "-style=" whatever follows the sign.
template <std::size_t N> bool StartsWithAny(const std::array<const char16_t*, N>& list, const QString& option)
{
    for (const char16_t* item : list) {
        if (option.startsWith(QStringView(item))) {
            return true;
        }
    }
    return false;
}

// Starts from a fresh CommandLine, so whatever was read before the error is dropped; only action
// and problem are set.
CommandLine Wrong(const QString& problem)
{
    CommandLine wrong;
    wrong.action = CommandLine::Action::Usage;
    wrong.problem = problem;
    return wrong;
}

// Ties a request option to its action and to the CommandLine field that receives the argument
// after it; ParseCommandLine writes through the member pointer with .*. For example, "--export
// a.ics" stores "a.ics" in file.
struct RequestOption {
    const char16_t* name;
    CommandLine::Action action;
    // The value that follows the option, or none.
    QString CommandLine::*value;
};
// Besides parsing, IsScriptRequest reads this table, so a new row also makes its action count as a
// script request. --remove-alarm keeps its identifier in text, the field that Completed fills for
// --add-alarm; the one-request rule keeps the two apart.
constexpr std::array<RequestOption, 6> kRequestOptions = { {
    { u"--add-alarm", CommandLine::Action::AddAlarm, &CommandLine::time },
    { u"--list-alarms", CommandLine::Action::ListAlarms, nullptr },
    { u"--remove-alarm", CommandLine::Action::RemoveAlarm, &CommandLine::text },
    { u"--export", CommandLine::Action::Export, &CommandLine::file },
    { u"--import", CommandLine::Action::Import, &CommandLine::file },
    { u"--sync", CommandLine::Action::Sync, nullptr },
} };

// Returns a pointer into the static table, valid for the whole run, or nullptr for any other
// argument.
const RequestOption* FindRequestOption(const QString& argument)
{
    for (const RequestOption& option : kRequestOptions) {
        if (argument == QStringView(option.name)) {
            return &option;
        }
    }
    return nullptr;
}

// What the arguments left over say, once all were read.
CommandLine Completed(CommandLine commandLine, const QStringList& texts)
{
    // Checked first, so a stray --every-day is reported even when there are also stray texts.
    if (commandLine.everyDay && commandLine.action != CommandLine::Action::AddAlarm) {
        return Wrong(u"option '--every-day' goes with --add-alarm"_s);
    }
    // Every action but AddAlarm takes no bare text; the first one found is named.
    if (commandLine.action != CommandLine::Action::AddAlarm) {
        if (!texts.isEmpty()) {
            return Wrong(u"unexpected argument '"_s + texts.first() + u"'"_s);
        }
        return commandLine;
    }
    // "--add-alarm 07:00 wake up" leaves texts ["wake", "up"] and is refused, naming 'up'; the
    // text must be quoted into one argument.
    if (texts.size() != 1) {
        return Wrong(texts.isEmpty()
                ? u"option '--add-alarm' needs the alarm's text"_s
                : u"the alarm's text is one argument, in quotes: '%1' is one too many"_s.arg(texts[1]));
    }
    commandLine.text = texts.first();
    return commandLine;
}

} // namespace

// True for exactly the six actions in kRequestOptions. Run, Help, Version and Usage give false.
bool IsScriptRequest(CommandLine::Action action)
{
    for (const RequestOption& option : kRequestOptions) {
        if (action == option.action) {
            return true;
        }
    }
    return false;
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine commandLine;
    // Texts that are no option: an alarm's text.
    QStringList texts;
    // Index 0 is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Matches the switch anywhere inside the argument, not only the whole argument.
        if (argument.contains(QStringView(kRestartSwitch), Qt::CaseSensitive)) {
            continue;
        }
        // Returns at once, so arguments after --help are never checked, while an error found
        // before it has already been returned.
        if (argument == u"--help"_s || argument == u"-h"_s) {
            CommandLine help;
            help.action = CommandLine::Action::Help;
            return help;
        }
        // Reading goes on, so later arguments are still checked. A request option after --version
        // is refused because the action is no longer Run.
        if (argument == u"--version"_s) {
            commandLine.action = CommandLine::Action::Version;
            continue;
        }
        if (const RequestOption* option = FindRequestOption(argument)) {
            // One request per command line.
            if (commandLine.action != CommandLine::Action::Run) {
                return Wrong(u"one request at a time: '"_s + argument + u"' comes after another"_s);
            }
            commandLine.action = option->action;
            if (option->value != nullptr) {
                // The next argument is taken as is, even if it starts with a dash: "--export
                // --sync" exports to a file named "--sync".
                if (++i >= arguments.size()) {
                    return Wrong(u"option '"_s + argument + u"' needs a value"_s);
                }
                commandLine.*(option->value) = arguments[i];
            }
            continue;
        }
        // May stand before or after --add-alarm; Completed checks that the two go together.
        if (argument == u"--every-day"_s) {
            commandLine.everyDay = true;
            continue;
        }
        // Everything after "--" is text, even "-x".
        if (argument == u"--"_s) {
            texts.append(arguments.mid(i + 1));
            break;
        }
        // A lone "-" counts as text, not as an option.
        if (!argument.startsWith(u'-') || argument == u"-"_s) {
            texts.append(argument);
            continue;
        }
        // Qt takes its options with one dash or two.
        const QString qtOption = argument.startsWith(u"--"_s) ? argument.mid(1) : argument;
        // The value is skipped, not stored; Qt reads these options from argv itself when the
        // application object is made.
        if (Contains(kQtOptionsWithValue, qtOption)) {
            if (++i >= arguments.size()) {
                return Wrong(u"option '"_s + argument + u"' needs a value"_s);
            }
            continue;
        }
        // Joined options are matched after the same dash folding: "--style=fusion" becomes
        // "-style=fusion" and passes.
        if (Contains(kQtFlags, qtOption) || StartsWithAny(kQtJoinedOptions, qtOption)) {
            continue;
        }
        return Wrong(u"unknown option '"_s + argument + u"'"_s);
    }
    return Completed(std::move(commandLine), texts);
}

QString UsageText()
{
    return uR"(Usage: velmora [--help] [--version]
       velmora --add-alarm TIME [--every-day] TEXT
       velmora --list-alarms
       velmora --remove-alarm ID
       velmora --export FILE.ics
       velmora --import FILE.ics
       velmora --sync

Velmora, the alarm clock: alarms, desktop notes, memos and the Chinese lunar calendar in the notification area.
Starting it while it runs brings its window forward.

Options:
  -h, --help            show this help and exit
  --version             show the version and exit
  --add-alarm TIME      add an alarm with TEXT that rings at TIME: HH:MM for the next such moment, or
                        "YYYY-MM-DD HH:MM"; with --every-day it rings every day. Prints its identifier.
  --list-alarms         list the alarms, one a line, tab-separated: identifier, next ring (ISO 8601, empty when
                        it rings no more), kind, text
  --remove-alarm ID     remove the alarm ID (refused while a password protects edits)
  --export FILE.ics     write every alarm, note and memo to an iCalendar file
  --import FILE.ics     take the alarms (events), memos and notes (journal entries) of an iCalendar file;
                        entries already here are updated. A file that cannot be taken whole changes nothing.
  --sync                sync the alarms, notes and memos with the CalDAV server set up on the settings page and
                        print what changed; exits with 1 when the sync failed. Without a running program and a
                        keyring that keeps the password, the password is asked on the terminal (or read as a
                        line from standard input).

The requests go to the running program over D-Bus (org.velmora.Velmora), so its window shows them at once;
without a running program they work on the data directly and need no display. A request that cannot be done
as asked exits with status 2, one that failed with 1.

The options of Qt programs (-platform, -display, -style, ...) are accepted.
Data: $XDG_DATA_HOME/velmora/velmora.db3 (~/.local/share/velmora), settings: $XDG_CONFIG_HOME/velmora/cfg.ini
(~/.config/velmora); a copy of the program in a writable folder of its own keeps both beside its executable.
)"_s;
}

// The version comes from the VELMORA_VERSION macro, read as UTF-8.
QString VersionText()
{
    return u"velmora "_s + QString::fromUtf8(VELMORA_VERSION) + u'\n';
}

CommandLine ReadCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // Arguments are decoded in the local 8-bit encoding, as on the way out to the terminal.
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return ParseCommandLine(arguments);
}

std::optional<int> AnswerCommandLine(int argc, char** argv)
{
    const CommandLine commandLine = ReadCommandLine(argc, argv);
    switch (commandLine.action) {
    case CommandLine::Action::Run:
    case CommandLine::Action::AddAlarm:
    case CommandLine::Action::ListAlarms:
    case CommandLine::Action::RemoveAlarm:
    case CommandLine::Action::Export:
    case CommandLine::Action::Import:
    case CommandLine::Action::Sync:
        // No exit code: the caller goes on to run the program or to do the request.
        return std::nullopt;
    case CommandLine::Action::Help:
        std::fputs(UsageText().toLocal8Bit().constData(), stdout);
        // Exit code 1 when standard output cannot be flushed, for example when it is closed.
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Version:
        std::fputs(VersionText().toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Usage:
        std::fputs(
            QString(u"velmora: "_s + commandLine.problem + u"\n\n"_s + UsageText()).toLocal8Bit().constData(), stderr);
        // The problem and the usage go to standard error with exit code 2; the write itself is not
        // checked.
        return 2;
    }
    // Reached only for a value outside the enumeration.
    return std::nullopt;
}
