/*
 * Works out where the program's shared files, user database, configuration and sibling executables
 * live, and checks that the user's folders can be written. Locate chooses between a single
 * portable folder and the installed layout with XDG data and configuration folders. The
 * constructors store the four folders, and the file accessors join names onto them.
 * MakeUserFolders and UnusableFolders act on the data and configuration folders chosen.
 */
#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kUserFolderName[] = u"velmora";

// Returns the variable's value with redundant separators removed, otherwise the home folder joined
// with underHome. For example, with XDG_CONFIG_HOME unset and home /home/u, ConfigHome gives
// /home/u/.config.
QString BaseFolder(const char* variable, const QString& underHome)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative path in these variables is invalid and ignored, as the XDG base directory rules say.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::homePath() + u'/' + underHome;
}

bool MakePrivateFolder(const QString& path)
{
    // An existing folder keeps its permissions. Only the last folder made here is closed to other
    // users, and parents made by mkpath keep default permissions.
    if (QFileInfo(path).isDir()) {
        return true;
    }
    if (!QDir().mkpath(path)) {
        return false;
    }
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

ProgramFolder::ProgramFolder(QString path)
    : m_path(std::move(path))
    , m_dataFolder(m_path)
    , m_configFolder(m_path)
    , m_executableFolder(m_path)
{
}

ProgramFolder::ProgramFolder(QString path, QString dataFolder, QString configFolder, QString executableFolder)
    : m_path(std::move(path))
    , m_dataFolder(std::move(dataFolder))
    , m_configFolder(std::move(configFolder))
    , m_executableFolder(executableFolder.isEmpty() ? m_path : std::move(executableFolder))
{
}

ProgramFolder ProgramFolder::OfExecutable()
{
    // The macro is read as UTF-8 and is the path from the executable's folder to the installed
    // shared files.
    return Locate(QCoreApplication::applicationDirPath(), DataHome(), ConfigHome(),
        QString::fromUtf8(VELMORA_SHARED_FROM_EXECUTABLE));
}

ProgramFolder ProgramFolder::Locate(const QString& executableFolder, const QString& dataHome, const QString& configHome,
    const QString& sharedFromExecutable)
{
    const QDir executableDir(executableFolder);
    const bool hasLanguageFiles = QFileInfo(executableDir.filePath(u"language/velmora"_s)).isDir();
    const bool hasDatabase = QFileInfo::exists(executableDir.filePath(u"velmora.db3"_s));
    // Either marker in a writable folder makes it a portable program folder that holds everything,
    // built with the single-folder constructor.
    if ((hasDatabase || hasLanguageFiles) && QFileInfo(executableFolder).isWritable()) {
        return ProgramFolder(executableFolder);
    }
    QString shared = executableFolder;
    const QString installed = QDir::cleanPath(executableDir.filePath(sharedFromExecutable));
    // Language files beside the executable win over the installed layout. When neither is present,
    // shared stays the executable's folder. For example, an executable in /usr/bin with
    // "../share/velmora" gives /usr/share/velmora.
    if (!hasLanguageFiles && QFileInfo(installed).isDir()) {
        shared = installed;
    }
    const QString name = QString::fromUtf16(kUserFolderName);
    // The user's files go to velmora under dataHome and configHome, while executables stay in
    // executableFolder.
    return ProgramFolder(shared, QDir(dataHome).filePath(name), QDir(configHome).filePath(name), executableFolder);
}

QString ProgramFolder::DataHome()
{
    return BaseFolder("XDG_DATA_HOME", u".local/share"_s);
}

QString ProgramFolder::ConfigHome()
{
    return BaseFolder("XDG_CONFIG_HOME", u".config"_s);
}

QString ProgramFolder::File(QStringView relative) const
{
    // This is a plain join with a slash: File(u"x/y.ini") with path /opt/v gives /opt/v/x/y.ini.
    return m_path + u'/' + relative.toString();
}

QString ProgramFolder::ExecutableFile(QStringView name) const
{
    return m_executableFolder + u'/' + name.toString();
}

QString ProgramFolder::ConfigFile() const
{
    return m_configFolder + u"/cfg.ini"_s;
}

QString ProgramFolder::DatabaseFile() const
{
    return m_dataFolder + u"/velmora.db3"_s;
}

QString ProgramFolder::LanguageTextFile(QStringView code) const
{
    // For code zh_cn this is language/velmora/zh_cn.ini under the shared folder.
    return File(QString(u"language/velmora/"_s + code.toString() + u".ini"_s));
}

QString ProgramFolder::LanguageLibraryFile(QStringView code) const
{
    return File(QString(u"language/velmora/"_s + code.toString() + u".rcc"_s));
}

bool ProgramFolder::MakeUserFolders() const
{
    // The configuration folder is not attempted once the data folder fails.
    return MakePrivateFolder(m_dataFolder) && MakePrivateFolder(m_configFolder);
}

QStringList ProgramFolder::UnusableFolders() const
{
    // access() asks the kernel, which also answers for a read-only mount and for access control lists.
    const auto allows
        = [](const QString& path, int mode) { return ::access(QFile::encodeName(path).constData(), mode) == 0; };
    QStringList unusable;
    // Each folder is listed once, even when both are the same path. A folder is unusable when it
    // is missing, is not a folder, or lacks write and search permission for this process.
    for (const QString& folder : { m_dataFolder, m_configFolder }) {
        if (!unusable.contains(folder) && (!QFileInfo(folder).isDir() || !allows(folder, W_OK | X_OK))) {
            unusable.append(folder);
        }
    }
    const QFileInfo config(ConfigFile());
    // The configuration file is checked only when its folder is usable and the file already
    // exists, since a missing file can be created later. It must be a regular file the process can
    // write.
    if (!unusable.contains(m_configFolder) && config.exists()
        && (!config.isFile() || !allows(config.filePath(), W_OK))) {
        unusable.append(config.filePath());
    }
    return unusable;
}
