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
        const CommandLine commandLine = ParseCommandLine(QStringList { u"velmora"_s } + c.arguments);
        EXPECT_EQ(commandLine.action, c.action);
        EXPECT_EQ(commandLine.problem, c.problem);
    }
}

} // namespace
