/*
 * Delivers termination signals to the object's thread through a socket pair. The handler only
 * writes a byte to one end. A notifier on the other end drains the socket and emits Received from
 * the event loop.
 */
#include "app/TerminationSignals.h"

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

// Global because the signal handler has no way to reach the object.
int g_signalPipe[2] = { -1, -1 };

void OnSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; a full pipe means a wake-up is already pending.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
        // Without the socket pair no handlers are installed, and the signals keep their default
        // action.
        return;
    }
    m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // The socket is non-blocking, so reading stops once it is empty. Several signals then give
        // one Received.
        while (::read(g_signalPipe[1], buffer, sizeof buffer) > 0) { }
        Q_EMIT Received();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    for (int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        // Defaults come back before the sockets close, so no handler writes to a closed
        // descriptor.
        std::signal(signalNumber, SIG_DFL);
    }
    delete m_notifier;
    for (int& fd : g_signalPipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}
