// libFuzzer target for the command line: the input is the arguments, separated by NUL bytes, the program's name
// first. Any command line must be answered without a crash or a sanitizer report, with the exit code its reading
// calls for; a wrong one names the argument at fault exactly as given; and a "--Restart" right after the program's
// name changes nothing. Built and run by tools/fuzz-command-line.sh, which sends the answers to /dev/null.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/CommandLine.h"
#include "app/RestartLauncher.h"

namespace {

// Where the target's own complaints go: standard error as it was before libFuzzer sent it to /dev/null.
std::FILE* g_report = stderr;

[[noreturn]] void Fail(const char* what, const QStringList& arguments)
{
    std::fprintf(g_report, "%s: [%s]\n", what, qUtf8Printable(arguments.join(u"] [")));
    std::fflush(g_report);
    std::abort();
}

bool SameReading(const CommandLine& a, const CommandLine& b)
{
    return a.action == b.action && a.problem == b.problem;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::FILE* report = fdopen(dup(STDERR_FILENO), "w")) {
        g_report = report;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each argument a string of its own, as the kernel hands them over; the program's name may be empty.
    QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    std::vector<char*> argv;
    QStringList arguments;
    for (QByteArray& part : parts) {
        argv.push_back(part.data());
        arguments << QString::fromLocal8Bit(part);
    }
    const CommandLine reading = ParseCommandLine(arguments);

    const std::optional<int> exitCode = AnswerCommandLine(int(argv.size()), argv.data());
    const bool runs = reading.action == CommandLine::Action::Run || IsScriptRequest(reading.action);
    const std::optional<int> expected = runs           ? std::nullopt
        : reading.action == CommandLine::Action::Usage ? std::optional(2)
                                                       : std::optional(0);
    if (exitCode != expected) {
        Fail("exit code does not match the reading", arguments);
    }

    if ((reading.action == CommandLine::Action::Usage) == reading.problem.isEmpty()) {
        Fail("a wrong command line without a problem, or a problem without one", arguments);
    }
    if (reading.action == CommandLine::Action::Usage) {
        bool named = false;
        for (qsizetype i = 1; i < arguments.size() && !named; ++i) {
            named = reading.problem.contains(u'\'' + arguments[i] + u'\'');
        }
        if (!named) {
            Fail("the problem does not name an argument as given", arguments);
        }
    }

    QStringList restarted = arguments;
    restarted.insert(1, QString::fromUtf16(kRestartSwitch));
    if (!SameReading(ParseCommandLine(restarted), reading)) {
        Fail("a leading --Restart changes the reading", arguments);
    }
    return 0;
}
