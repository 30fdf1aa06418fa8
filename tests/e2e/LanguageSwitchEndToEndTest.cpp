// Switches the interface language of the running program ten times in a row, as a user does on the settings page
// (the mouse wheel over the tab bar, then over the language list), and checks after each switch that exactly one
// copy of the program runs, that it is a new process, and that it read the new language's files. Each restart opens on
// the settings page: the next switch wheels over the language list alone. The program runs
// under strace, which follows it into the process it restarts as, to see which files it opens.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/IniFile.h"
#include "EndToEnd.h"

using namespace Qt::StringLiterals;

namespace {

// A sanitised build under strace on a busy machine may take a long while to show its window.
constexpr int kWindowTimeoutMs = 120000;
// The Fusion style's tab bar and frame above the page of a tab widget, in pixels.
const QPoint kPageOffset(2, 25);
constexpr int kWheelDown = 5;
constexpr int kWheelUp = 4;
const QStringList kCodes = { u"eng"_s, u"zh_cn"_s, u"zh_tw"_s };

// The geometry of a widget of a layout file, as the layout places it in its parent.
QRect LayoutGeometry(const QString& file, const QString& name)
{
    QFile layout(file);
    if (!layout.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromUtf8(layout.readAll());
    const QRegularExpression geometry(u"name=\""_s + name
        + u"\">\\s*<property name=\"geometry\">\\s*<rect><x>(\\d+)</x><y>(\\d+)</y><width>(\\d+)</width>"
          "<height>(\\d+)</height>"_s);
    const QRegularExpressionMatch match = geometry.match(text);
    if (!match.hasMatch()) {
        return {};
    }
    return { match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
        match.captured(4).toInt() };
}

class LanguageSwitchEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char16_t* tool : { u"Xvfb", u"xdotool", u"strace" }) {
            if (QStandardPaths::findExecutable(QString::fromUtf16(tool)).isEmpty()) {
                GTEST_FAIL() << "Xvfb, xdotool and strace are needed (tools/install-deps.sh installs them)";
            }
        }
        ASSERT_TRUE(m_display.Start()) << "Xvfb did not report its display";
        CopyProgramFolder();
    }

    void TearDown() override
    {
        for (const qint64 pid : ProgramProcesses()) {
            QProcess::execute(u"kill"_s, { u"-KILL"_s, QString::number(pid) });
        }
        m_strace.waitForFinished(10000);
    }

    QString Folder() const { return m_root.path() + u"/program"_s; }
    QString Executable() const { return Folder() + u"/velmora"_s; }
    QString TraceFile() const { return m_root.path() + u"/trace"_s; }

    void CopyProgramFolder()
    {
        ASSERT_TRUE(CopyProgram(Folder()));
        ASSERT_TRUE(WriteIniValue(Folder() + u"/cfg.ini"_s, u"settings", u"language", u"eng"));
    }

    void StartProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_display.Name());
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, Folder() + u"/run"_s);
        environment.insert(u"HOME"_s, m_root.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, m_root.path() + u"/config"_s);
        environment.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
        m_strace.setProcessEnvironment(environment);
        m_strace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_strace.start(u"strace"_s,
            { u"-f"_s, u"-qq"_s, u"-e"_s, u"trace=openat"_s, u"-e"_s, u"signal=none"_s, u"-o"_s, TraceFile(),
                Executable() });
        ASSERT_TRUE(m_strace.waitForStarted());
    }

    // The running processes of the copied program, by the executable they run.
    QList<qint64> ProgramProcesses() const
    {
        QList<qint64> pids;
        const QString executable = QFileInfo(Executable()).canonicalFilePath();
        for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number || QFileInfo(u"/proc/"_s + entry + u"/exe"_s).symLinkTarget() != executable) {
                continue;
            }
            // A process that has ended but is not yet reaped runs no more.
            QFile status(u"/proc/"_s + entry + u"/status"_s);
            if (status.open(QIODevice::ReadOnly) && !status.readAll().contains("State:\tZ")) {
                pids << pid;
            }
        }
        return pids;
    }

    // Waits until exactly one copy runs, other than the one before, with its main window shown.
    qint64 WaitForOneProgramWithWindow(qint64 before)
    {
        QDeadlineTimer deadline(kWindowTimeoutMs);
        while (!deadline.hasExpired()) {
            const QList<qint64> pids = ProgramProcesses();
            if (pids.size() == 1 && pids[0] != before
                && !m_display.VisibleWindows({ u"--pid"_s, QString::number(pids[0]) }).isEmpty()) {
                return pids[0];
            }
            m_strace.waitForFinished(200);
        }
        ADD_FAILURE() << "no single new program with a window; running: " << ProgramProcesses().size();
        return -1;
    }

    // Moves the mouse over a point of the program's window and turns the wheel one notch.
    void WheelAt(const QString& window, QPoint point, int button) const
    {
        m_display.Xdotool({ u"mousemove"_s, u"--window"_s, window, QString::number(point.x()),
            QString::number(point.y()), u"click"_s, QString::number(button) });
    }

    // Turns to the settings page (unless the window is on it) and the language list one step in the given
    // direction.
    void SwitchLanguage(qint64 pid, const QString& fromCode, int button, bool onSettingsPage)
    {
        const QStringList windows = m_display.VisibleWindows({ u"--pid"_s, QString::number(pid) });
        ASSERT_FALSE(windows.isEmpty());
        const QString layouts = QString::fromUtf8(VELMORA_SOURCE_DIR) + u"/resources/layouts/"_s;
        const QRect tabs = LayoutGeometry(layouts + u"dialog_144.ui"_s, u"tab_1005"_s);
        const QRect list = LayoutGeometry(layouts + fromCode + u"/dialog_149.ui"_s, u"combo_language"_s);
        ASSERT_FALSE(tabs.isEmpty());
        ASSERT_FALSE(list.isEmpty());
        // The settings page is the fourth: three notches from the first.
        for (int notch = 0; notch < (onSettingsPage ? 0 : 3); ++notch) {
            WheelAt(windows[0], tabs.topLeft() + QPoint(20, 10), kWheelDown);
        }
        WheelAt(windows[0], tabs.topLeft() + kPageOffset + list.center(), button);
    }

    // True when the process opened the language's text file: it started in that language.
    bool OpenedLanguageFile(qint64 pid, const QString& code) const
    {
        QFile trace(TraceFile());
        if (!trace.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QByteArray wanted = "/language/velmora/" + code.toLatin1() + ".ini\"";
        for (const QByteArray& line : trace.readAll().split('\n')) {
            if (line.startsWith(QByteArray::number(pid) + ' ') && line.contains(wanted) && !line.contains("ENOENT")) {
                return true;
            }
        }
        return false;
    }

    QTemporaryDir m_root;
    VirtualDisplay m_display;
    QProcess m_strace;
};

TEST_F(LanguageSwitchEndToEndTest, EachSwitchRestartsIntoTheNewLanguageWithOneProgramRunning)
{
    StartProgram();
    qint64 pid = WaitForOneProgramWithWindow(-1);
    ASSERT_GT(pid, 0);
    int position = 0;
    int direction = 1;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(testing::Message() << "switch " << round);
        if (position + direction < 0 || position + direction >= int(kCodes.size())) {
            direction = -direction;
        }
        // The first start opens on the alarms; each restart on the settings page, where the language was chosen.
        SwitchLanguage(pid, kCodes[position], direction > 0 ? kWheelDown : kWheelUp, round > 1);
        position += direction;
        const qint64 next = WaitForOneProgramWithWindow(pid);
        ASSERT_GT(next, 0);
        EXPECT_EQ(ReadIniValue(Folder() + u"/cfg.ini"_s, u"settings", u"language"), kCodes[position]);
        EXPECT_TRUE(OpenedLanguageFile(next, kCodes[position])) << kCodes[position].toStdString();
        pid = next;
    }
}

} // namespace
