/*
 * Tests ProgramOfAlarm, which turns an alarm's text into a program and its arguments. It splits
 * the text as a shell would quote it, without passing it to a shell. A path naming an existing
 * file is taken whole, blanks and all. Text with nothing in it gives no program.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "reminders/RingProgram.h"

using namespace Qt::StringLiterals;

namespace {

TEST(RingProgramTest, ContentSplitsAsAShellQuotesWithoutRunningOne)
{
    struct Case {
        QString content;
        QString program;
        QStringList arguments;
    };
    // Leading, trailing and repeated blanks are dropped, and double quotes keep blanks inside one
    // word and are themselves removed.
    const Case cases[] = {
        { u"/usr/bin/gnome-calculator"_s, u"/usr/bin/gnome-calculator"_s, {} },
        { u"/usr/bin/touch /tmp/x"_s, u"/usr/bin/touch"_s, { u"/tmp/x"_s } },
        { u"  /usr/bin/touch   /tmp/x  "_s, u"/usr/bin/touch"_s, { u"/tmp/x"_s } },
        { u"\"/opt/my tools/run\" --name \"a b\""_s, u"/opt/my tools/run"_s, { u"--name"_s, u"a b"_s } },
        // What a shell would act on stays plain text.
        { u"echo hi; rm -rf $HOME | cat > out"_s, u"echo"_s,
            { u"hi;"_s, u"rm"_s, u"-rf"_s, u"$HOME"_s, u"|"_s, u"cat"_s, u">"_s, u"out"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const std::optional<ProgramCall> call = ProgramOfAlarm(c.content);
        ASSERT_TRUE(call.has_value());
        EXPECT_EQ(call->program, c.program);
        EXPECT_EQ(call->arguments, c.arguments);
    }
}

TEST(RingProgramTest, AnExistingFileIsTakenWholeAndNothingIsNoProgram)
{
    QTemporaryDir folder;
    // Both the folder and the file name hold blanks, so only the whole-path rule keeps the path
    // together.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"my tools"_s));
    const QString program = folder.path() + u"/my tools/run now"_s;
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::optional<ProgramCall> call = ProgramOfAlarm(program);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->program, program);
    EXPECT_TRUE(call->arguments.isEmpty());

    // The folder alone is no program: its name splits like any other.
    EXPECT_EQ(ProgramOfAlarm(folder.path() + u"/my tools"_s)->program, folder.path() + u"/my"_s);
    for (const QString& nothing : { QString(), u"   "_s }) {
        EXPECT_FALSE(ProgramOfAlarm(nothing).has_value());
    }
}

} // namespace
