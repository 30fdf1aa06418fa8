// Starts the built program on its own Xvfb display with one stored note, types on the desktop note and adds a note
// through the note's menu with xdotool, and ends the program with SIGKILL a moment after each change: what the user
// wrote must be in the database all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "platform/Clock.h"
#include "EndToEnd.h"
#include "store/NoteStore.h"
#include "store/ReadyMadeDatabase.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

// A sanitised build on a busy machine may take a long while to show its first window.
constexpr int kWindowsTimeoutMs = 120000;
constexpr int kScreenWidth = 1280;
// The first skin is 250 pixels wide; its text lies on the paper from (24, 22) on.
constexpr int kNoteLeft = kScreenWidth - 250;
// Longer than the pause in typing after which a note is saved, with room for a busy machine.
constexpr int kAfterTypingMs = 2500;

class NotesEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty()
            || QStandardPaths::findExecutable(u"xdotool"_s).isEmpty()) {
            GTEST_FAIL() << "Xvfb and xdotool are needed (tools/install-deps.sh installs them)";
        }
        ASSERT_TRUE(m_display.Start(QSize(kScreenWidth, 800))) << "Xvfb did not report its display";
        PrepareProgramFolder();
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }

    void PrepareProgramFolder()
    {
        const QString folder = m_root.path();
        ASSERT_TRUE(CopyProgramIn(folder, u"zh_cn"_s));
        CreateReadyMadeDatabase(Database());
        const NoteInput note {
            .content = u"First note"_s, .isRing = true, .ringTime = u"2026-12-01 10:00:00"_s, .isShowOnDesktop = true
        };
        ASSERT_TRUE(NoteStore(Database(), m_clock).add(note));
    }

    QString Database() const { return m_root.path() + u"/velmora.db3"_s; }

    QStringList StoredTexts()
    {
        QStringList texts;
        for (const NoteRecord& note : NoteStore(Database(), m_clock).list()) {
            texts.append(ShownText(note.content));
        }
        return texts;
    }

    void StartProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_display.Name());
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_root.path() + u"/run"_s);
        environment.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.setStandardOutputFile(QProcess::nullDevice());
        m_program.start(m_root.path() + u"/velmora"_s, {});
        ASSERT_TRUE(m_program.waitForStarted());
    }

    void KillProgram()
    {
        m_program.kill();
        m_program.waitForFinished();
    }

    QStringList Xdotool(const QStringList& arguments) const
    {
        return QString::fromUtf8(m_display.Xdotool(arguments)).split(u'\n', Qt::SkipEmptyParts);
    }

    int VisibleWindows(const QStringList& search) const { return int(m_display.VisibleWindows(search).size()); }

    // Waits until the program shows at least this many windows (the main window and the desktop notes).
    bool WaitForWindows(int count)
    {
        const QStringList ofTheProgram { u"--pid"_s, QString::number(m_program.processId()) };
        QDeadlineTimer deadline(kWindowsTimeoutMs);
        while (!deadline.hasExpired() && m_program.state() == QProcess::Running) {
            if (VisibleWindows(ofTheProgram) >= count) {
                return true;
            }
            m_program.waitForFinished(200);
        }
        return false;
    }

    static void Pause(int ms) { QThread::msleep(ulong(ms)); }

    // Checks the condition every 50 ms until it holds or the time is up; whether it held.
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired()) {
                return false;
            }
            Pause(50);
        }
        return true;
    }

    // Moves the pointer to a place and waits until a window of the program is under it (the note may be mapped a
    // moment after the main window), then clicks there with a button.
    bool ClickOnProgram(int x, int y, int button)
    {
        Xdotool({ u"mousemove"_s, QString::number(x), QString::number(y) });
        const bool over = WaitUntil([&] {
            const QStringList location = Xdotool({ u"getmouselocation"_s, u"--shell"_s });
            const auto window = std::find_if(
                location.begin(), location.end(), [](const QString& line) { return line.startsWith(u"WINDOW="_s); });
            return window != location.end()
                && m_display.VisibleWindows({ u"--pid"_s, QString::number(m_program.processId()) })
                       .contains(window->mid(7));
        });
        Xdotool({ u"click"_s, QString::number(button) });
        return over;
    }

    // The window that has the keyboard focus.
    QString FocusedWindow() const { return Xdotool({ u"getwindowfocus"_s }).value(0); }
    int ProgramWindows() const { return VisibleWindows({ u"--pid"_s, QString::number(m_program.processId()) }); }

    QTemporaryDir m_root;
    SystemClock m_clock;
    VirtualDisplay m_display;
    QProcess m_program;
};

TEST_F(NotesEndToEndTest, TypedAndAddedNotesSurviveAKillRightAfterTheChange)
{
    StartProgram();
    ASSERT_TRUE(WaitForWindows(2)) << "the main window and the desktop note did not appear";

    // Typing on the desktop note once the click gave it the keyboard, then the program is killed once the typing
    // pause is over.
    const QString focusBefore = FocusedWindow();
    ASSERT_TRUE(ClickOnProgram(kNoteLeft + 120, 180, 1)) << "the note is not under the pointer";
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() != focusBefore; })) << "the note did not take the focus";
    Xdotool({ u"type"_s, u"--delay"_s, u"40"_s, u" typed"_s });
    // Killed the moment the text is stored: a busy machine may take longer than the typing pause to get there.
    const QStringList typed { u"First note typed"_s };
    WaitUntil([&] { return StoredTexts() == typed; }, kAfterTypingMs * 6);
    KillProgram();
    EXPECT_EQ(StoredTexts(), typed);

    // After a restart: a new note from the note's menu, and the program is killed as soon as its dialog is gone.
    StartProgram();
    ASSERT_TRUE(WaitForWindows(2)) << "the program did not come back";
    const int windowsBeforeMenu = ProgramWindows();
    ASSERT_TRUE(ClickOnProgram(kNoteLeft + 60, 240, 3)) << "the note is not under the pointer";
    ASSERT_TRUE(WaitUntil([&] { return ProgramWindows() > windowsBeforeMenu; })) << "the note's menu did not open";
    Xdotool({ u"key"_s, u"Down"_s, u"Return"_s });
    const QStringList dialog { u"--name"_s, u"添加便笺"_s };
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindows(dialog) == 1; })) << "the add dialog did not open";
    ASSERT_TRUE(WaitUntil([&] { return m_display.VisibleWindows(dialog).contains(FocusedWindow()); }))
        << "the add dialog did not take the focus";
    Xdotool({ u"type"_s, u"--delay"_s, u"40"_s, u"Second note"_s });
    Xdotool({ u"key"_s, u"Tab"_s, u"space"_s });
    WaitUntil([&] { return VisibleWindows(dialog) == 0; });
    KillProgram();
    EXPECT_EQ(StoredTexts(), (QStringList { u"First note typed"_s, u"Second note"_s }));
}

} // namespace
