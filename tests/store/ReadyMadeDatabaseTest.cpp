// The ready-made database is written under a partial name and moved into place; no partial file may outlive the
// write that made it.
#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "store/CppSQLite3Exception.h"
#include "store/ReadyMadeDatabase.h"
#include "store/SettingsStore.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

// The identifier of a process that has ended.
qint64 EndedProcess()
{
    QProcess process;
    process.start(u"true"_s, {});
    EXPECT_TRUE(process.waitForStarted());
    const qint64 pid = process.processId();
    EXPECT_TRUE(process.waitForFinished());
    return pid;
}

// Lets files grow to the size given for its lifetime, as a disk that fills up does; the write beyond fails instead of
// ending the process.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before {};
    void (*m_signal)(int) = nullptr;
};

QStringList FilesIn(const TempProgramFolder& folder)
{
    return QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(ReadyMadeDatabaseTest, StartRemovesThePartialFilesOfEndedProcessesOnly)
{
    const QString ended = QString::number(EndedProcess());
    const QString parent = QString::number(getppid());
    struct Case {
        QString name;
        bool stays;
    };
    const Case cases[] = {
        { u"velmora.db3.new-"_s + ended, false },
        { u"velmora.db3.new-"_s + ended + u"-journal"_s, false },
        // A process still running may be writing this very moment.
        { u"velmora.db3.new-"_s + parent, true },
        { u"velmora.db3.new-1"_s, true },
        // Not ours.
        { u"velmora.db3.new-"_s + ended + u".bak"_s, true },
        { u"velmora.db3.new-x"_s + ended, true },
        { u"other.db3.new-"_s + ended, true },
    };
    for (const bool databaseExists : { false, true }) {
        SCOPED_TRACE(databaseExists ? "database present" : "database missing");
        TempProgramFolder folder;
        if (databaseExists) {
            CreateReadyMadeDatabase(folder.Folder().DatabaseFile());
        }
        for (const Case& c : cases) {
            folder.WriteFile(c.name, "partial");
        }

        EXPECT_EQ(EnsureDatabaseExists(folder.Folder().DatabaseFile()), !databaseExists);

        const QStringList left = FilesIn(folder);
        for (const Case& c : cases) {
            EXPECT_EQ(left.contains(c.name), c.stays) << c.name.toStdString();
        }
        EXPECT_TRUE(left.contains(u"velmora.db3"_s));
    }
}

TEST(ReadyMadeDatabaseTest, WriteThatFailsLeavesNothingBehind)
{
    TempProgramFolder folder;
    const QString file = folder.Folder().DatabaseFile();
    {
        // Room for the first pages, not for the four tables and the settings row.
        const FileSizeLimit diskFull(2048);
        EXPECT_THROW(CreateReadyMadeDatabase(file), CppSQLite3Exception);
    }
    EXPECT_EQ(FilesIn(folder), QStringList());

    // With room again the write succeeds.
    CreateReadyMadeDatabase(file);
    SettingsRecord settings;
    settings.restRemindInterval = 0;
    SettingsStore(file).read(settings);
    EXPECT_EQ(settings.restRemindInterval, 1);
    EXPECT_EQ(FilesIn(folder), QStringList { u"velmora.db3"_s });
}

} // namespace
