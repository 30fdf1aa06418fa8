/*
 * Starts a private Xvfb server and drives it with xdotool. Start must succeed first, since Xdotool
 * and VisibleWindows pass the display name it records as DISPLAY to each new xdotool process. The
 * screen is always 1280x800 at 24 bits.
 */
#include "VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace {

constexpr int kXvfbTimeoutMs = 30000;
constexpr int kXdotoolTimeoutMs = 5000;

} // namespace

VirtualDisplay::~VirtualDisplay()
{
    // A server that ignores terminate for five seconds is killed, so it cannot outlive the test.
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000)) {
            m_xvfb.kill();
            m_xvfb.waitForFinished();
        }
    }
}

bool VirtualDisplay::Start()
{
    // Xvfb picks a free display itself and writes its number to standard output once it accepts clients.
    m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_xvfb.start(
        u"Xvfb"_s, { u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s });
    if (!m_xvfb.waitForStarted()) {
        return false;
    }
    QDeadlineTimer deadline(kXvfbTimeoutMs);
    // Waits for a whole line or the deadline; a timeout leaves the read below empty.
    while (!m_xvfb.canReadLine() && m_xvfb.waitForReadyRead(int(deadline.remainingTime()))) { }
    const QByteArray number = m_xvfb.readLine().trimmed();
    if (number.isEmpty()) {
        return false;
    }
    // For example, the output "99" becomes ":99".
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
    // On a timeout, whatever xdotool has written so far is returned.
    xdotool.waitForFinished(kXdotoolTimeoutMs);
    return xdotool.readAllStandardOutput();
}

QStringList VirtualDisplay::VisibleWindows(const QStringList& search) const
{
    QStringList windows;
    // xdotool prints one window id per line; blank lines, including the trailing one, are skipped.
    for (const QByteArray& line : Xdotool(QStringList { u"search"_s, u"--onlyvisible"_s } + search).split('\n')) {
        if (!line.trimmed().isEmpty()) {
            windows << QString::fromLatin1(line.trimmed());
        }
    }
    return windows;
}
