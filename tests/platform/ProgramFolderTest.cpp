/*
 * Checks how ProgramFolder decides where shared files, the database, the configuration and
 * executables live. It also checks how the XDG base folders are read, how user folders are
 * created, and which folders are reported unusable. A fixture builds trees of files and folders
 * under a temporary root, and each case compares ProgramFolder's answers with cleaned paths under
 * that root.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/ProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

class ProgramFolderTest : public ::testing::Test {
protected:
    // Creates the entry under the temporary root, making its parent folders first. A trailing '/'
    // means a folder; otherwise an empty file is made. Returns the full path.
    QString Make(const QString& relative) const
    {
        const QString path = m_root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        if (relative.endsWith(u'/')) {
            QDir().mkpath(path);
        } else {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return path;
    }

    // Cleaned so that expected values compare equal to the paths ProgramFolder returns, for
    // example without a trailing '/'.
    QString Path(const QString& relative) const { return QDir::cleanPath(m_root.filePath(relative)); }

    QTemporaryDir m_root;
};

TEST_F(ProgramFolderTest, AProgramFolderKeepsEverythingAnInstalledProgramUsesTheUsersFolders)
{
    struct Case {
        const char* name;
        QStringList files;
        const char* executableFolder;
        const char* shared;
        const char* data;
        const char* config;
    };
    // A folder holding velmora.db3 or language/velmora is a self-contained copy, and everything
    // stays beside the executable. For "installed", usr/bin plus "../share/velmora" gives
    // usr/share/velmora, which holds the language folder. Shared files are taken from there, while
    // the database and configuration go under the data and config homes. With nothing found,
    // shared files fall back to the executable's folder but user files still go to the homes.
    const Case cases[] = {
        { "build tree", { u"app/velmora.db3"_s, u"app/language/velmora/"_s }, "app", "app", "app", "app" },
        { "copy without a database yet", { u"app/language/velmora/"_s }, "app", "app", "app", "app" },
        { "portable copy: the database alone", { u"app/velmora.db3"_s }, "app", "app", "app", "app" },
        { "installed", { u"usr/bin/"_s, u"usr/share/velmora/language/velmora/"_s }, "usr/bin", "usr/share/velmora",
            "data/velmora", "config/velmora" },
        { "executable on its own", { u"bin/"_s }, "bin", "bin", "data/velmora", "config/velmora" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The root is emptied for each case, so a database or language folder from an earlier case
        // cannot make a later case look like a portable copy.
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(m_root.path());
        for (const QString& file : c.files) {
            Make(file);
        }
        // The last argument is the shared folder's path relative to the executable folder.
        const ProgramFolder folder = ProgramFolder::Locate(
            Path(QString::fromUtf8(c.executableFolder)), Path(u"data"_s), Path(u"config"_s), u"../share/velmora"_s);
        EXPECT_EQ(folder.Path(), Path(QString::fromUtf8(c.shared)));
        EXPECT_EQ(folder.DatabaseFile(), Path(QString::fromUtf8(c.data)) + u"/velmora.db3"_s);
        EXPECT_EQ(folder.ConfigFile(), Path(QString::fromUtf8(c.config)) + u"/cfg.ini"_s);
        EXPECT_EQ(folder.LanguageTextFile(u"eng"), Path(QString::fromUtf8(c.shared)) + u"/language/velmora/eng.ini"_s);
        EXPECT_EQ(
            folder.ExecutableFile(u"velmora-cal"), Path(QString::fromUtf8(c.executableFolder)) + u"/velmora-cal"_s);
    }
}

TEST_F(ProgramFolderTest, BaseFoldersFollowXdgAndIgnoreARelativePath)
{
    // The user's environment is saved here and written back at the end of the test.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", m_root.path().toUtf8());
    struct Case {
        const char* data;
        const char* config;
        QString expectedData;
        QString expectedConfig;
    };
    // Empty variables fall back to HOME/.local/share and HOME/.config. A trailing '/' is dropped.
    // A relative path is ignored as if unset, as the XDG base directory rules require.
    const Case cases[] = {
        { "", "", m_root.path() + u"/.local/share"_s, m_root.path() + u"/.config"_s },
        { "/srv/data/", "/srv/config", u"/srv/data"_s, u"/srv/config"_s },
        { "data", "config", m_root.path() + u"/.local/share"_s, m_root.path() + u"/.config"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        qputenv("XDG_DATA_HOME", c.data);
        qputenv("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(ProgramFolder::DataHome(), c.expectedData);
        EXPECT_EQ(ProgramFolder::ConfigHome(), c.expectedConfig);
    }
    qputenv("HOME", savedHome);
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(ProgramFolderTest, UserFoldersAreMadeClosedToOthersAndExistingOnesLeftAlone)
{
    const QString data = Path(u"home/.local/share/velmora"_s);
    const QString config = Make(u"home/.config/velmora/"_s);
    // The config folder already exists and others may read it; the test then checks that
    // MakeUserFolders leaves those bits as they are.
    QFile::setPermissions(
        config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const ProgramFolder folder(Path(u"usr/share/velmora"_s), data, config);
    ASSERT_TRUE(folder.MakeUserFolders());
    // The 0x0777 mask keeps the user, group and other bits and drops the owner bits. A new data
    // folder must come out as rwx for the user and nothing for anyone else.
    EXPECT_EQ(QFileInfo(data).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_TRUE(QFileInfo(config).permissions() & QFile::ReadOther);

    // A file where the folder should be: it cannot be made.
    const ProgramFolder blocked(Path(u"usr/share/velmora"_s), Make(u"blocked"_s), config);
    EXPECT_FALSE(blocked.MakeUserFolders());
}

TEST_F(ProgramFolderTest, FoldersTheUsersFilesCannotBeKeptInAreNamed)
{
    const QString data = Make(u"data/velmora/"_s);
    const QString config = Make(u"config/velmora/"_s);
    const QString shared = Path(u"usr/share/velmora"_s);
    struct Case {
        const char* name;
        QString data;
        QString config;
        QStringList unusable;
    };
    // UnusableFolders names each folder that cannot hold the user's files. A missing folder is
    // listed too, so it does not create anything. When both paths are the same missing folder, it
    // appears once.
    const Case cases[] = {
        { "both usable", data, config, {} },
        // XDG_CONFIG_HOME set to a file: the folder under it can never be made.
        { "configuration home is a file", data, Make(u"config-file"_s) + u"/velmora"_s,
            { Make(u"config-file"_s) + u"/velmora"_s } },
        { "data folder is a file", Make(u"data-file"_s), config, { Make(u"data-file"_s) } },
        { "data folder missing", Path(u"nowhere/velmora"_s), config, { Path(u"nowhere/velmora"_s) } },
        { "one folder for both, missing", Path(u"nowhere/velmora"_s), Path(u"nowhere/velmora"_s),
            { Path(u"nowhere/velmora"_s) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgramFolder(shared, c.data, c.config).UnusableFolders(), c.unusable);
    }

    // A cfg.ini that is not a file cannot be written either.
    QDir().mkpath(config + u"/cfg.ini"_s);
    EXPECT_EQ(ProgramFolder(shared, data, config).UnusableFolders(), QStringList { config + u"/cfg.ini"_s });
}

} // namespace
