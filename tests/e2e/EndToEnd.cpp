#include "EndToEnd.h"

#include <QDir>
#include <QFile>

#include <QDeadlineTimer>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace {

constexpr int kXvfbTimeoutMs = 30000;
constexpr int kXdotoolTimeoutMs = 5000;

} // namespace

VirtualDisplay::~VirtualDisplay()
{
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000)) {
            m_xvfb.kill();
            m_xvfb.waitForFinished();
        }
    }
}

bool VirtualDisplay::Start(QSize screen)
{
    // Xvfb picks a free display itself and writes its number to standard output once it accepts clients. An X server
    // resets when its last client leaves, and refuses a client that connects meanwhile: a program started right after
    // the one before it ended (a restart, a start after a kill) would then fail to open its window. So no reset.
    m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_xvfb.start(u"Xvfb"_s,
        { u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"%1x%2x24"_s.arg(screen.width()).arg(screen.height()),
            u"-nolisten"_s, u"tcp"_s, u"-noreset"_s });
    if (!m_xvfb.waitForStarted()) {
        return false;
    }
    QDeadlineTimer deadline(kXvfbTimeoutMs);
    while (!m_xvfb.canReadLine() && m_xvfb.waitForReadyRead(int(deadline.remainingTime()))) { }
    const QByteArray number = m_xvfb.readLine().trimmed();
    if (number.isEmpty()) {
        return false;
    }
    m_name = u":"_s + QString::fromLatin1(number);
    return true;
}

QByteArray VirtualDisplay::Xdotool(const QStringList& arguments) const
{
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_name);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(u"xdotool"_s, arguments);
    xdotool.waitForFinished(kXdotoolTimeoutMs);
    return xdotool.readAllStandardOutput();
}

QStringList VirtualDisplay::VisibleWindows(const QStringList& search) const
{
    QStringList windows;
    for (const QByteArray& line : Xdotool(QStringList { u"search"_s, u"--onlyvisible"_s } + search).split('\n')) {
        if (!line.trimmed().isEmpty()) {
            windows << QString::fromLatin1(line.trimmed());
        }
    }
    return windows;
}

bool CopyProgram(const QString& folder, const QStringList& languageFiles)
{
    const QString source = QString::fromUtf8(VELMORA_APP_DIR);
    const QDir languages(source + u"/language/velmora"_s);
    const QStringList names = languageFiles.isEmpty() ? languages.entryList(QDir::Files) : languageFiles;
    QDir().mkpath(folder + u"/language/velmora"_s);
    if (!QFile::copy(source + u"/velmora"_s, folder + u"/velmora"_s)) {
        return false;
    }
    QFile::setPermissions(folder + u"/velmora"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& name : names) {
        if (!QFile::copy(languages.filePath(name), folder + u"/language/velmora/"_s + name)) {
            return false;
        }
    }
    MakePrivateFolder(folder + u"/run"_s);
    return true;
}

bool CopyProgramIn(const QString& folder, const QString& language)
{
    if (!CopyProgram(folder, { language + u".ini"_s })) {
        return false;
    }
    QFile config(folder + u"/cfg.ini"_s);
    return config.open(QIODevice::WriteOnly) && config.write("[settings]\nlanguage=" + language.toLatin1() + '\n') > 0;
}

void MakePrivateFolder(const QString& path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// libfaketime lives in a folder of its own inside the library folder: /usr/lib/<multiarch>/faketime on Debian. The
// build's multiarch folder comes first, so a copy for another architecture is never preloaded.
QString FindFakeTimeLibrary()
{
    const QString architecture = QString::fromUtf8(VELMORA_LIBRARY_ARCHITECTURE);
    QStringList folders;
    if (!architecture.isEmpty()) {
        folders << u"/usr/lib/"_s + architecture << u"/usr/local/lib/"_s + architecture;
    }
    folders << u"/usr/lib64"_s << u"/usr/local/lib64"_s << u"/usr/lib"_s << u"/usr/local/lib"_s;
    for (const QString& folder : folders) {
        for (const QString& candidate : { folder + u"/faketime/libfaketime.so.1"_s, folder + u"/libfaketime.so.1"_s }) {
            if (QFile::exists(candidate)) {
                return candidate;
            }
        }
    }
    // Elsewhere the package that installed it knows.
    QProcess dpkg;
    dpkg.start(u"dpkg"_s, { u"-L"_s, u"libfaketime"_s });
    if (dpkg.waitForFinished(10000)) {
        for (const QByteArray& line : dpkg.readAllStandardOutput().split('\n')) {
            const QString path = QString::fromUtf8(line.trimmed());
            if (path.endsWith(u"/libfaketime.so.1"_s) && QFile::exists(path)) {
                return path;
            }
        }
    }
    return {};
}
