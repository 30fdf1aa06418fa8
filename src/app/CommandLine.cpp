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

template <std::size_t N> bool Contains(const std::array<const char16_t*, N>& list, const QString& option)
{
    for (const char16_t* item : list) {
        if (option == QStringView(item)) {
            return true;
        }
    }
    return false;
}

template <std::size_t N> bool StartsWithAny(const std::array<const char16_t*, N>& list, const QString& option)
{
    for (const char16_t* item : list) {
        if (option.startsWith(QStringView(item))) {
            return true;
        }
    }
    return false;
}

CommandLine Wrong(const QString& problem)
{
    return { CommandLine::Action::Usage, problem };
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine commandLine;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.contains(QStringView(kRestartSwitch), Qt::CaseSensitive)) {
            continue;
        }
        if (argument == u"--help"_s || argument == u"-h"_s) {
            return { CommandLine::Action::Help, {} };
        }
        if (argument == u"--version"_s) {
            commandLine.action = CommandLine::Action::Version;
            continue;
        }
        if (!argument.startsWith(u'-') || argument == u"-"_s) {
            return Wrong(u"unexpected argument '"_s + argument + u"'"_s);
        }
        // Qt takes its options with one dash or two.
        const QString qtOption = argument.startsWith(u"--"_s) ? argument.mid(1) : argument;
        if (Contains(kQtOptionsWithValue, qtOption)) {
            if (++i >= arguments.size()) {
                return Wrong(u"option '"_s + argument + u"' needs a value"_s);
            }
            continue;
        }
        if (Contains(kQtFlags, qtOption) || StartsWithAny(kQtJoinedOptions, qtOption)) {
            continue;
        }
        return Wrong(u"unknown option '"_s + argument + u"'"_s);
    }
    return commandLine;
}

QString UsageText()
{
    return uR"(Usage: velmora [--help] [--version]

Velmora, the alarm clock: alarms, desktop notes, memos and the Chinese lunar calendar in the notification area.
Starting it while it runs brings its window forward.

Options:
  -h, --help     show this help and exit
  --version      show the version and exit

The options of Qt programs (-platform, -display, -style, ...) are accepted.
Data: $XDG_DATA_HOME/velmora/velmora.db3 (~/.local/share/velmora), settings: $XDG_CONFIG_HOME/velmora/cfg.ini
(~/.config/velmora); a copy of the program in a writable folder of its own keeps both beside its executable.
)"_s;
}

QString VersionText()
{
    return u"velmora "_s + QString::fromUtf8(VELMORA_VERSION) + u'\n';
}

std::optional<int> AnswerCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine commandLine = ParseCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::Run:
        return std::nullopt;
    case CommandLine::Action::Help:
        std::fputs(UsageText().toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Version:
        std::fputs(VersionText().toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::Usage:
        std::fputs(
            QString(u"velmora: "_s + commandLine.problem + u"\n\n"_s + UsageText()).toLocal8Bit().constData(), stderr);
        return 2;
    }
    return std::nullopt;
}
