/*
 * Tests how the program opens a web address on Linux desktops. BrowserCommand turns a desktop
 * entry's Exec line into a program and its arguments. SystemBrowser tries xdg-open first, then the
 * text/html handler named by xdg-mime, and calls the caller back when neither is found.
 * FindDesktopEntry and DesktopEntryExec locate that handler's entry in the XDG data folders and
 * read its Exec line. The fixture writes fake programs into a temporary folder, points PATH and
 * the XDG variables at it, and restores them afterwards. The fakes record their arguments in a
 * file the test reads back, and a hostile address shows that no shell ever interprets it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Browser.h"

using namespace Qt::StringLiterals;

namespace {

// Upper bound for waiting on the fake programs, which run as separate processes.
constexpr int kWaitMs = 10000;

TEST(BrowserCommandTest, ExecLineIsCutAtThePlaceholderAndTakesTheAddressAsOneArgument)
{
    // The query and the semicolon would be split or acted on if the address were handled as shell
    // text rather than passed as one argument.
    const QString address = u"http://a.example/?q=1;x"_s;
    struct Case {
        QString exec;
        QStringList command;
    };
    // Each case is an Exec line and the exact list of program and arguments expected for it. An
    // empty Exec line gives an empty list.
    const Case cases[] = {
        // A quoted program path, an option, the placeholder and a second option: the second option is lost.
        { u"\"/opt/My Browser/browser\" --new-window %u --second"_s,
            { u"/opt/My Browser/browser"_s, u"--new-window"_s, address } },
        // Without a placeholder the address is appended.
        { u"browser --private"_s, { u"browser"_s, u"--private"_s, address } },
        { u"firefox %U"_s, { u"firefox"_s, address } },
        { u"viewer %f"_s, { u"viewer"_s, address } },
        { u"viewer %F more"_s, { u"viewer"_s, address } },
        // A placeholder inside an argument keeps what stands before it.
        { u"browser --url=%u --late"_s, { u"browser"_s, u"--url="_s + address } },
        // Other field codes go, "%%" is a percent sign.
        { u"browser %i --name=%c %k 100%% %u"_s, { u"browser"_s, u"--name="_s, u"100%"_s, address } },
        // Quoting: blanks inside quotes, and the escaped characters.
        { u"\"/opt/a \\\"b\\\" \\$c\" \"two words\" %u"_s, { u"/opt/a \"b\" $c"_s, u"two words"_s, address } },
        { u"  spaced\t  %u  "_s, { u"spaced"_s, address } },
        { QString(), {} },
        { u"%u"_s, { address } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec.toStdString());
        EXPECT_EQ(BrowserCommand(c.exec, address), c.command);
    }
}

// A temporary folder with fake xdg-open, xdg-mime and browser programs on PATH and a desktop entry on
// XDG_DATA_DIRS; restores the environment afterwards.
class SystemBrowserTest : public ::testing::Test {
protected:
    // The variables are saved before the constructor body overrides them, so the destructor can
    // put them back.
    SystemBrowserTest()
        : m_path(qgetenv("PATH"))
        , m_dataDirs(qgetenv("XDG_DATA_DIRS"))
        , m_dataHome(qgetenv("XDG_DATA_HOME"))
    {
        // bin goes on PATH, share on XDG_DATA_DIRS and home on XDG_DATA_HOME.
        QDir(m_dir.path()).mkpath(u"bin"_s);
        QDir(m_dir.path()).mkpath(u"share/applications"_s);
        QDir(m_dir.path()).mkpath(u"home/applications"_s);
        // Each argument on a line of its own, between brackets.
        WriteScript(u"bin/fake browser"_s,
            "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" + File("browser.args") + "\"\n");
        // This xdg-mime always names fake-browser.desktop, so the text/html handler lookup lands
        // on the entry written below.
        WriteScript(u"bin/xdg-mime"_s, "printf 'fake-browser.desktop\\n'\n");
        // The program path contains a blank and must stay quoted. The second group's Exec line
        // must be ignored.
        WriteFile(u"share/applications/fake-browser.desktop"_s,
            "[Desktop Entry]\nType=Application\nName=Fake\nExec=\"" + File("bin/fake browser")
                + "\" --new-window %u --second\n"
                  "[Desktop Action other]\nExec=wrong %u\n");
        // With PATH reduced to bin, only the fake programs are found by name. The scripts rely on
        // /bin/sh and its built-ins.
        qputenv("PATH", File("bin"));
        qputenv("XDG_DATA_DIRS", File("share"));
        qputenv("XDG_DATA_HOME", File("home"));
    }

    ~SystemBrowserTest() override
    {
        qputenv("PATH", m_path);
        qputenv("XDG_DATA_DIRS", m_dataDirs);
        qputenv("XDG_DATA_HOME", m_dataHome);
    }

    QByteArray File(const char* relative) const { return (m_dir.path() + u'/' + QString::fromUtf8(relative)).toUtf8(); }

    void WriteFile(const QString& relative, const QByteArray& content)
    {
        QFile file(m_dir.filePath(relative));
        // ASSERT in a void helper ends only this helper, not the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void WriteScript(const QString& relative, const QByteArray& body)
    {
        WriteFile(relative, "#!/bin/sh\n" + body);
        // The scripts need the owner's execute bit to be started.
        QFile::setPermissions(m_dir.filePath(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The arguments a fake program received, once it has written them.
    QStringList ArgumentsOf(const char* file)
    {
        QFile args(QString::fromUtf8(File(file)));
        // Waits until the fake has written something. On timeout it returns an empty list, so the
        // caller's comparison fails instead of hanging.
        if (!QTest::qWaitFor([&] { return args.exists() && args.size() > 0; }, kWaitMs)) {
            return {};
        }
        // A short extra pause lets a writer still appending to the file finish first.
        QTest::qWait(50);
        EXPECT_TRUE(args.open(QIODevice::ReadOnly));
        // The fakes write one bracketed argument per line, so each line is one argument.
        return QString::fromUtf8(args.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // An address that would run commands if any shell saw it.
    QString HostileAddress() const
    {
        // The semicolon, $( ), backticks and quotes would each create a file in the temporary
        // folder if a shell ran them.
        return u"http://127.0.0.1/a?b=1;touch %1/pwned1;$(touch %1/pwned2)`touch %1/pwned3`&c='q' \"d\""_s.arg(
            m_dir.path());
    }

    bool AnyCommandRan() const
    {
        return QFile::exists(m_dir.filePath(u"pwned1"_s)) || QFile::exists(m_dir.filePath(u"pwned2"_s))
            || QFile::exists(m_dir.filePath(u"pwned3"_s));
    }

    QTemporaryDir m_dir;
    QByteArray m_path;
    QByteArray m_dataDirs;
    QByteArray m_dataHome;
};

TEST_F(SystemBrowserTest, XdgOpenGetsTheAddressAsOneArgument)
{
    // This fake xdg-open records its arguments, and its exit status is zero.
    WriteScript(u"bin/xdg-open"_s, "printf '[%s]\\n' \"$@\" > \"" + File("xdg-open.args") + "\"\n");
    SystemBrowser browser;
    browser.OpenInBrowser(HostileAddress(), [] { ADD_FAILURE() << "a browser was started"; });
    // Exactly one argument arrives, and it is the whole address.
    EXPECT_EQ(ArgumentsOf("xdg-open.args"), QStringList { u'[' + HostileAddress() + u']' });
    // After this delay, a fallback that wrongly started would have had time to write its file.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(File("browser.args"))));
    EXPECT_FALSE(AnyCommandRan());
}

TEST_F(SystemBrowserTest, FailingOrMissingXdgOpenFallsBackToTheHtmlHandler)
{
    for (const bool present : { true, false }) {
        SCOPED_TRACE(present);
        // Removed first so the first round's file cannot satisfy the second round's wait.
        QFile::remove(QString::fromUtf8(File("browser.args")));
        QFile::remove(QString::fromUtf8(File("bin/xdg-open")));
        if (present) {
            // In the first round xdg-open exists but fails; in the second it is absent. Both must
            // reach the html handler.
            WriteScript(u"bin/xdg-open"_s, "exit 4\n");
        }
        SystemBrowser browser;
        browser.OpenInBrowser(HostileAddress(), [] { ADD_FAILURE() << "the html handler was started"; });
        // The handler's Exec line is cut at %u, so --second never arrives.
        EXPECT_EQ(ArgumentsOf("browser.args"), (QStringList { u"[--new-window]"_s, u'[' + HostileAddress() + u']' }));
        EXPECT_FALSE(AnyCommandRan());
    }
}

TEST_F(SystemBrowserTest, WithoutAnyBrowserTheCallerIsTold)
{
    // xdg-open fails at once and there is no text/html handler.
    WriteScript(u"bin/xdg-open"_s, "exit 3\n");
    // xdg-mime now names no handler, so after xdg-open fails the only remaining outcome is the
    // callback.
    WriteScript(u"bin/xdg-mime"_s, "exit 0\n");
    for (const bool present : { true, false }) {
        SCOPED_TRACE(present);
        if (!present) {
            QFile::remove(QString::fromUtf8(File("bin/xdg-open")));
        }
        SystemBrowser browser;
        int told = 0;
        browser.OpenInBrowser(HostileAddress(), [&told] { ++told; });
        // The callback must run exactly once in each round.
        EXPECT_TRUE(QTest::qWaitFor([&] { return told == 1; }, kWaitMs));
        EXPECT_FALSE(AnyCommandRan());
    }
}

TEST_F(SystemBrowserTest, DesktopEntriesAreFoundInTheDataFoldersInOrder)
{
    // The same entry name exists under both folders; the one under XDG_DATA_HOME must be the one
    // found. Its \s reads back as a blank.
    WriteFile(u"home/applications/mine.desktop"_s, "[Desktop Entry]\nExec=mine\\sbrowser %u\n");
    WriteFile(u"share/applications/mine.desktop"_s, "[Desktop Entry]\nExec=system %u\n");
    QDir(m_dir.path()).mkpath(u"share/applications/vendor"_s);
    WriteFile(u"share/applications/vendor/app.desktop"_s, "[Desktop Entry]\nExec=nested\n");
    EXPECT_EQ(FindDesktopEntry(u"mine.desktop"_s), m_dir.filePath(u"home/applications/mine.desktop"_s));
    EXPECT_EQ(DesktopEntryExec(FindDesktopEntry(u"mine.desktop"_s)), u"mine browser %u"_s);
    // A dash in the name stands for a subfolder, so vendor-app.desktop is found at
    // vendor/app.desktop.
    EXPECT_EQ(FindDesktopEntry(u"vendor-app.desktop"_s), m_dir.filePath(u"share/applications/vendor/app.desktop"_s));
    EXPECT_EQ(FindDesktopEntry(u"missing.desktop"_s), QString());
    // A name that climbs out of the applications folder, and an empty name, both find nothing.
    EXPECT_EQ(FindDesktopEntry(u"../applications/mine.desktop"_s), QString());
    EXPECT_EQ(FindDesktopEntry(QString()), QString());
    // Only the main group's Exec counts.
    EXPECT_EQ(DesktopEntryExec(FindDesktopEntry(u"fake-browser.desktop"_s)),
        u"\""_s + QString::fromUtf8(File("bin/fake browser")) + u"\" --new-window %u --second"_s);
}

} // namespace
