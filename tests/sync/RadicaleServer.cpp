/*
 * Runs a radicale process for tests on a loopback port. The constructor picks a free port, writes
 * a plain-text password file and a config into the temporary folder, starts the process and polls
 * until the port accepts connections; the first step that fails leaves an error text and ends
 * construction. Stop terminates the process and kills it if it has not ended within five seconds,
 * and the destructor calls Stop.
 */
#include "RadicaleServer.h"

#include <csignal>

#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// A port free on 127.0.0.1 a moment ago.
int FreePort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Binding to port 0 lets the system choose the port, and getsockname reads back which one it
    // chose. The socket is closed right after, so another program can still take the port before
    // radicale binds it.
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(probe);
    return port;
}

bool Accepts(int port)
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A successful connect means something is listening; the probe connection is closed at once.
    const bool accepted = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return accepted;
}

bool WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

RadicaleServer::RadicaleServer()
{
    m_port = FreePort();
    const QString folder = m_folder.path();
    const QString config = folder + u"/config"_s;
    const bool written = WriteFile(folder + u"/users"_s, QByteArray(kUser) + ':' + kPassword + '\n')
        && WriteFile(config,
            u"[server]\nhosts = 127.0.0.1:%1\n"
            "[auth]\ntype = htpasswd\nhtpasswd_filename = %2/users\nhtpasswd_encryption = plain\ndelay = 0\n"
            "[rights]\ntype = owner_only\n"
            "[storage]\nfilesystem_folder = %2/collections\n"
            "[web]\ntype = none\n"
            "[logging]\nlevel = warning\n"_s.arg(m_port)
                .arg(folder)
                .toUtf8());
    // A port of 0 means FreePort could neither bind nor read back an address.
    if (m_port == 0 || !written) {
        m_error = u"cannot prepare the server's folder"_s;
        return;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // Ends with the test, also when the test is stopped without running its destructors.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(u"radicale"_s, { u"--config"_s, config });
    if (!m_process.waitForStarted(5000)) {
        m_error = u"radicale does not start: "_s + m_process.errorString();
        return;
    }
    // Polls every 50 ms for up to 20 seconds, and gives up early if the process has already
    // exited.
    const QDeadlineTimer deadline(20000);
    while (!Accepts(m_port)) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            m_error = u"radicale does not listen on port %1"_s.arg(m_port);
            return;
        }
        QThread::msleep(50);
    }
}

RadicaleServer::~RadicaleServer()
{
    Stop();
}

QUrl RadicaleServer::Root() const
{
    return QUrl(u"http://127.0.0.1:%1/"_s.arg(m_port));
}

void RadicaleServer::Stop()
{
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
