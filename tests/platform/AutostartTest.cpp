/*
 * Tests two functions that turn a program path into a desktop entry's Exec value and back, and
 * XdgAutostart, which writes, reads and removes an autostart entry in a given folder. The Exec
 * cases check that the round trip returns the path unchanged. The entry tests work in a temporary
 * folder and write entries by hand to check which ones count as on.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/Autostart.h"

using namespace Qt::StringLiterals;

namespace {

// ASSERT_TRUE in a void helper returns early on failure. The file is closed when it goes out of
// scope, before the caller reads it.
void WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(AutostartTest, ExecValueQuotesEveryPathSoItReadsBackUnchanged)
{
    struct Case {
        QString program;
        QString exec;
    };
    // The percent sign is doubled because a single percent in Exec starts a field code.
    const Case cases[] = {
        { u"/usr/bin/velmora"_s, u"\"/usr/bin/velmora\""_s },
        { u"/opt/My Apps/velmora"_s, u"\"/opt/My Apps/velmora\""_s },
        // Inside quotes a dollar sign, quote, backquote and backslash carry a backslash, and the file's own escaping
        // doubles every backslash again.
        { u"/a$b"_s, u"\"/a\\\\$b\""_s },
        { u"/q\"uote"_s, u"\"/q\\\\\"uote\""_s },
        { u"/back\\slash"_s, u"\"/back\\\\\\\\slash\""_s },
        { u"/tick`s"_s, u"\"/tick\\\\`s\""_s },
        { u"/100%/velmora"_s, u"\"/100%%/velmora\""_s },
        { u"/home/用户/闹钟 (copy)/velmora"_s, u"\"/home/用户/闹钟 (copy)/velmora\""_s },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopExecValue(c.program), c.exec) << c.program.toStdString();
        // Each expected Exec value must also read back to the original path.
        EXPECT_EQ(DesktopExecProgram(c.exec), c.program) << c.program.toStdString();
    }
    // Only the first word of an unquoted value is taken as the program, and an unterminated quote
    // gives an empty string.
    EXPECT_EQ(DesktopExecProgram(u"/usr/bin/velmora --flag"_s), u"/usr/bin/velmora"_s);
    EXPECT_EQ(DesktopExecProgram(u"\"/unterminated"_s), QString());
}

class AutostartEntryTest : public ::testing::Test {
protected:
    // This folder is not created here, so Set(true) has to make it itself.
    QString Folder() const { return m_home.path() + u"/config/autostart"_s; }

    QTemporaryDir m_home;
    // The space in the path makes every entry written here need quoting.
    const QString m_program = u"/opt/Velmora Test/velmora"_s;
};

TEST_F(AutostartEntryTest, TickingWritesAValidEntryAndUntickingRemovesIt)
{
    XdgAutostart autostart(m_program, Folder());
    EXPECT_FALSE(autostart.IsOn());
    // Nothing to remove is no failure.
    EXPECT_TRUE(autostart.Set(false));

    ASSERT_TRUE(autostart.Set(true));
    EXPECT_TRUE(autostart.IsOn());
    // The entry's file name is fixed and does not depend on the program path.
    EXPECT_EQ(autostart.EntryPath(), Folder() + u"/Velmora.desktop"_s);
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    // The validator is optional; where it is not installed, only the checks done here run.
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, { autostart.EntryPath() });
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }

    ASSERT_TRUE(autostart.Set(false));
    EXPECT_FALSE(QFile::exists(autostart.EntryPath()));
    EXPECT_FALSE(autostart.IsOn());
}

TEST_F(AutostartEntryTest, AnEntryForAnotherProgramOrSwitchedOffCountsAsOff)
{
    ASSERT_TRUE(QDir().mkpath(Folder()));
    const QString entry = Folder() + u"/Velmora.desktop"_s;
    struct Case {
        const char* text;
        bool on;
    };
    // Only an Exec in the Desktop Entry group that names this program counts. Hidden=true or
    // X-GNOME-Autostart-enabled=false turns the entry off, and an empty file is off.
    const Case cases[] = {
        { "[Desktop Entry]\nType=Application\nName=Velmora\nExec=\"/opt/Velmora Test/velmora\"\n", true },
        // A program folder that moved leaves an entry for the old place.
        { "[Desktop Entry]\nType=Application\nName=Velmora\nExec=\"/old/place/velmora\"\n", false },
        { "[Desktop Entry]\nExec=\"/opt/Velmora Test/velmora\"\nHidden=true\n", false },
        { "[Desktop Entry]\nExec=\"/opt/Velmora Test/velmora\"\nX-GNOME-Autostart-enabled=false\n", false },
        // Exec of another group is not the entry's.
        { "[Desktop Action x]\nExec=\"/opt/Velmora Test/velmora\"\n", false },
        { "", false },
    };
    XdgAutostart autostart(m_program, Folder());
    for (const Case& c : cases) {
        // One XdgAutostart object sees every case, so IsOn must read the file again on each call.
        WriteFile(entry, c.text);
        EXPECT_EQ(autostart.IsOn(), c.on) << c.text;
    }
    // Ticking rewrites a stale entry for this executable.
    ASSERT_TRUE(autostart.Set(true));
    EXPECT_TRUE(autostart.IsOn());
}

TEST_F(AutostartEntryTest, AFolderThatCannotBeMadeFailsTheWrite)
{
    // A file where the autostart folder should be.
    ASSERT_TRUE(QDir().mkpath(m_home.path() + u"/config"_s));
    // With a file at the folder's path, the folder cannot be created.
    WriteFile(Folder(), "not a folder");
    XdgAutostart autostart(m_program, Folder());
    EXPECT_FALSE(autostart.Set(true));
    EXPECT_FALSE(autostart.IsOn());
}

TEST_F(AutostartEntryTest, DefaultFolderFollowsXdgConfigHome)
{
    // The variable is saved so it can be restored afterwards. isNull tells an unset variable apart
    // from an empty one.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    EXPECT_EQ(XdgAutostart::DefaultFolder(), m_home.path() + u"/autostart"_s);
    // A relative value is to be ignored.
    qputenv("XDG_CONFIG_HOME", "relative/path");
    // The fallback is the home folder's .config, as for an unset variable.
    EXPECT_EQ(XdgAutostart::DefaultFolder(), QDir::homePath() + u"/.config/autostart"_s);
    if (saved.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", saved);
    }
}

} // namespace
