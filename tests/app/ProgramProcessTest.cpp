// Runs copies of the built program as real processes on the offscreen platform, each test in its own program
// folder (with a space in its path) and its own lock folder.
#include <csignal>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/FileLock.h"
#include "platform/UnixSocket.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kStartTimeoutMs = 20000;

class ProgramProcessTest : public ::testing::Test {
protected:
    ProgramProcessTest()
        : m_programFolder(m_root.path() + u"/Velmora program"_s)
        , m_lockFolder(m_root.path() + u"/run"_s)
    {
        QDir().mkpath(m_lockFolder);
        CopyProgramFolder();
    }

    ~ProgramProcessTest() override
    {
        for (QProcess* process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
            delete process;
        }
    }

    void CopyProgramFolder()
    {
        const QString source = QString::fromUtf8(VELMORA_APP_DIR);
        QDir().mkpath(m_programFolder + u"/language/velmora"_s);
        ASSERT_TRUE(QFile::copy(source + u"/velmora"_s, Executable()));
        QFile::setPermissions(Executable(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QDir languages(source + u"/language/velmora"_s);
        for (const QString& name : languages.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(languages.filePath(name), m_programFolder + u"/language/velmora/"_s + name));
        }
    }

    QString Executable() const { return m_programFolder + u"/velmora"_s; }

    QProcess* Start(const QStringList& arguments = {}, const QString& executable = {})
    {
        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_lockFolder);
        environment.insert(u"XDG_DATA_HOME"_s, m_root.path() + u"/data"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, m_root.path() + u"/config"_s);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(executable.isEmpty() ? Executable() : executable, arguments);
        m_processes.append(process);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    quint32 Record() const
    {
        QFile file(m_lockFolder + u"/Velmora__QUORVANE_UI__"_s);
        quint32 record = 0;
        if (file.open(QIODevice::ReadOnly)) {
            file.read(reinterpret_cast<char*>(&record), sizeof record);
        }
        return record;
    }

    // True once the running instance answers a later start with its window shown, as a second start asks it.
    bool WaitForMainWindow(QProcess* process)
    {
        QDeadlineTimer deadline(kStartTimeoutMs);
        while (!deadline.hasExpired() && process->state() == QProcess::Running) {
            if (AskUnixSocket(m_lockFolder + u"/Velmora__QUORVANE_UI__.socket"_s, "show\n", 3000) == "shown\n") {
                return true;
            }
            // A pause between attempts that ends early when the program does.
            process->waitForFinished(50);
        }
        return false;
    }

    // True once the process sleeps in flock() on the file: the kernel lists such a request in /proc/locks, marked
    // "->", with the waiting process and the file's inode ("1: -> FLOCK  ADVISORY  WRITE 4242 fe:00:1234 0 EOF").
    static bool WaitForLockRequest(QProcess* process, const QString& path)
    {
        struct stat file { };
        if (::stat(QFile::encodeName(path).constData(), &file) != 0) {
            return false;
        }
        const QByteArray pid = QByteArray::number(process->processId());
        const QByteArray inode = QByteArray::number(quint64(file.st_ino));
        QDeadlineTimer deadline(kStartTimeoutMs);
        while (!deadline.hasExpired() && process->state() == QProcess::Running) {
            QFile locks(u"/proc/locks"_s);
            if (locks.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : locks.readAll().split('\n')) {
                    const QList<QByteArray> fields = line.simplified().split(' ');
                    if (fields.size() >= 7 && fields[1] == "->" && fields[2] == "FLOCK" && fields[5] == pid
                        && fields[6].split(':').value(2) == inode) {
                        return true;
                    }
                }
            }
            process->waitForFinished(20);
        }
        return false;
    }

    static void EndGracefully(QProcess* process)
    {
        ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
        ASSERT_TRUE(process->waitForFinished(kStartTimeoutMs));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }

    QTemporaryDir m_root;
    QString m_programFolder;
    QString m_lockFolder;
    QList<QProcess*> m_processes;
};

TEST_F(ProgramProcessTest, StartsShowsItsWindowAndEndsCleanly)
{
    QProcess* program = Start();
    ASSERT_TRUE(WaitForMainWindow(program));
    // Neither GStreamer nor Qt Network is loaded, also once the rest of the start-up, which follows the first frame,
    // has run: GStreamer waits for the first sound, and the instance socket needs no Qt Network.
    program->waitForFinished(1000);
    QFile maps(u"/proc/%1/maps"_s.arg(program->processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("/libgstreamer-1.0.so"));
    EXPECT_FALSE(mapped.contains("/libQt6Network.so"));
    EndGracefully(program);
    // The missing database was written afresh. The configuration holds at most the last moment the program saw:
    // the interface settings are written only on a change.
    EXPECT_TRUE(QFile::exists(m_programFolder + u"/velmora.db3"_s));
    QFile config(m_programFolder + u"/cfg.ini"_s);
    if (config.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = config.readAll().trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].trimmed(), "[settings]");
        EXPECT_TRUE(lines[1].startsWith("lastSeen=")) << lines[1].toStdString();
    }
}

TEST_F(ProgramProcessTest, ATerminationSignalDuringAStartUpMessageEndsTheProgram)
{
    // A damaged database: start-up reports it in a message box that nobody answers.
    QFile database(m_programFolder + u"/velmora.db3"_s);
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.write(QByteArray(4096, 'x'));
    database.close();
    QProcess* program = Start();
    // Past the single-instance check, the box is about to show or showing.
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!QFile::exists(m_lockFolder + u"/Velmora__QUORVANE_UI__"_s) && !deadline.hasExpired()) {
        program->waitForFinished(20);
    }
    ASSERT_FALSE(program->waitForFinished(1000)) << "the program did not wait for its message to be answered";
    ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    EXPECT_TRUE(program->waitForFinished(kStartTimeoutMs)) << "one signal must end it";
}

TEST_F(ProgramProcessTest, SecondStartBringsTheFirstForwardAndEndsWithCodeZero)
{
    QProcess* first = Start();
    ASSERT_TRUE(WaitForMainWindow(first));

    // Without an answer from the first instance the second would wait on an error message box and never end.
    QProcess* second = Start();
    ASSERT_TRUE(second->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EndGracefully(first);
}

TEST_F(ProgramProcessTest, StartAfterACrashIsANormalFirstStart)
{
    QProcess* crashed = Start();
    ASSERT_TRUE(WaitForMainWindow(crashed));
    crashed->kill();
    crashed->waitForFinished();
    ASSERT_NE(Record(), 0u) << "the crashed instance leaves its record behind";

    QProcess* next = Start();
    ASSERT_TRUE(WaitForMainWindow(next));

    QProcess* third = Start();
    ASSERT_TRUE(third->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(third->exitCode(), 0);
    EndGracefully(next);
}

TEST_F(ProgramProcessTest, RestartedProgramWaitsUntilItsPredecessorHasEnded)
{
    // This test plays the ending predecessor: it holds the restart lock as a restarting program does.
    const QString restartLock = m_lockFolder + u"/YOUR_RESTART-MUTEX_NAME"_s;
    auto predecessor = std::make_unique<FileLock>(restartLock);
    ASSERT_TRUE(predecessor->TryLock());

    QProcess* restarted = Start({ u"--Restart"_s });
    ASSERT_TRUE(WaitForLockRequest(restarted, restartLock)) << "the restarted program does not wait for the lock";
    EXPECT_FALSE(QFile::exists(m_lockFolder + u"/Velmora__QUORVANE_UI__"_s))
        << "the restarted program must not start before its predecessor has ended";

    predecessor.reset();
    ASSERT_TRUE(WaitForMainWindow(restarted));
    EndGracefully(restarted);
}

TEST_F(ProgramProcessTest, HelpVersionAndAWrongCommandLineAnswerWithoutADisplay)
{
    struct Case {
        QString executable;
        QStringList arguments;
        int exitCode;
        QByteArray out;
        QByteArray error;
    };
    const QString updater = QString::fromUtf8(VELMORA_APP_DIR) + u"/velmora-updater"_s;
    const Case cases[] = {
        { Executable(), { u"--help"_s }, 0, "Usage: velmora [--help] [--version]\n", {} },
        { Executable(), { u"--version"_s }, 0, "velmora " VELMORA_VERSION "\n", {} },
        { Executable(), { u"--bogus"_s }, 2, {},
            "velmora: unknown option '--bogus'\n\nUsage: velmora [--help] [--version]\n" },
        // The updater too, with the same version.
        { updater, { u"--help"_s }, 0, "Usage: velmora-updater\n", {} },
        { updater, { u"--version"_s }, 0, "velmora-updater " VELMORA_VERSION "\n", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        process.setProcessEnvironment(environment);
        process.start(c.executable, c.arguments);
        ASSERT_TRUE(process.waitForFinished(kStartTimeoutMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray error = process.readAllStandardError();
        // The first lines say it all; the rest is the usage text.
        EXPECT_EQ(out.left(c.out.size()), c.out);
        EXPECT_EQ(out.isEmpty(), c.out.isEmpty());
        EXPECT_EQ(error.left(c.error.size()), c.error);
        EXPECT_EQ(error.isEmpty(), c.error.isEmpty());
    }
}

TEST_F(ProgramProcessTest, AnInstalledProgramKeepsItsDataInTheUsersFoldersAndWritesNothingBesideItself)
{
    // The layout of an installation: the executable in bin, the shared files in share/velmora.
    const QString prefix = m_root.path() + u"/usr"_s;
    ASSERT_TRUE(QDir().mkpath(prefix + u"/bin"_s));
    ASSERT_TRUE(QFile::copy(Executable(), prefix + u"/bin/velmora"_s));
    ASSERT_TRUE(QDir().mkpath(prefix + u"/share/velmora"_s));
    ASSERT_TRUE(QDir().rename(m_programFolder + u"/language"_s, prefix + u"/share/velmora/language"_s));

    QProcess* program = Start({}, prefix + u"/bin/velmora"_s);
    ASSERT_TRUE(WaitForMainWindow(program));
    EndGracefully(program);
    EXPECT_TRUE(QFile::exists(m_root.path() + u"/data/velmora/velmora.db3"_s));
    EXPECT_TRUE(QFileInfo(m_root.path() + u"/config/velmora"_s).isDir());
    EXPECT_EQ(QDir(prefix + u"/bin"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { u"velmora"_s });
    EXPECT_FALSE(QFile::exists(m_programFolder + u"/velmora.db3"_s));
}

} // namespace
