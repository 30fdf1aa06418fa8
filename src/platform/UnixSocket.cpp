#include "platform/UnixSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

namespace {

constexpr int kListenBacklog = 16;
constexpr int kAcceptRetryMs = 100;
constexpr int kLongestAnswer = 256;
constexpr auto kConnectRetry = std::chrono::milliseconds(10);

// The address of path, or false when the path does not fit into one.
bool MakeAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray encoded = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

// Waits until the descriptor is ready for events or the deadline passes.
bool WaitFor(int descriptor, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry { descriptor, events, 0 };
        const int rc = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (rc > 0) {
            return true;
        }
        if (rc == 0 || errno != EINTR) {
            return false;
        }
    }
}

} // namespace

// One accepted connection: reads the request line as it comes, answers it and ends.
class UnixSocketServer::Connection final : public QObject {
public:
    Connection(int descriptor, UnixSocketServer* server)
        : QObject(server)
        , m_server(server)
        , m_descriptor(descriptor)
        , m_notifier(descriptor, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &Connection::OnReadable);
        // A client that connects and sends nothing must not keep its descriptor for ever.
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, this, &Connection::End);
        m_timeout.start(kRequestTimeoutMs);
    }

    ~Connection() override { CloseDescriptor(); }

    // Closes the connection now and the object once control is back in the event loop, since this may be called
    // from the object's own notifier.
    void End()
    {
        CloseDescriptor();
        deleteLater();
    }

private:
    void CloseDescriptor()
    {
        if (m_descriptor < 0) {
            return;
        }
        m_timeout.stop();
        m_notifier.setEnabled(false);
        ::close(m_descriptor);
        m_descriptor = -1;
    }

    void OnReadable()
    {
        qsizetype newline = -1;
        while (newline < 0) {
            char buffer[kLongestRequest + 1];
            const ssize_t count = ::read(m_descriptor, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            }
            if (count <= 0) {
                // Gone before a full line, or a failed read: nobody to answer.
                End();
                return;
            }
            m_request.append(buffer, count);
            newline = m_request.indexOf('\n');
            if ((newline < 0 ? m_request.size() : newline) > kLongestRequest) {
                End();
                return;
            }
        }
        const QByteArray answer = m_server->m_answer(m_request.left(newline));
        if (m_descriptor < 0) {
            return; // ended meanwhile, by a server closed in the answer
        }
        // A few bytes into an empty socket buffer; a client that has gone misses its answer, with no SIGPIPE here.
        if (::send(m_descriptor, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
            qWarning("Cannot answer on the socket at %s: %s", qUtf8Printable(m_server->m_path), std::strerror(errno));
        }
        End();
    }

    UnixSocketServer* m_server;
    int m_descriptor;
    QSocketNotifier m_notifier;
    QTimer m_timeout;
    QByteArray m_request;
};

UnixSocketServer::UnixSocketServer(Answer answer, QObject* parent)
    : QObject(parent)
    , m_answer(std::move(answer))
{
}

UnixSocketServer::~UnixSocketServer()
{
    Close();
}

bool UnixSocketServer::Listen(const QString& path)
{
    Close();
    sockaddr_un address;
    if (!MakeAddress(path, address)) {
        qWarning("Cannot listen at %s: the path is too long for a socket", qUtf8Printable(path));
        return false;
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The socket file takes its permissions from the socket, less the umask, as it is bound.
    const bool listening = descriptor >= 0 && ::fchmod(descriptor, S_IRUSR | S_IWUSR) == 0
        && (::unlink(address.sun_path) == 0 || errno == ENOENT)
        && ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::listen(descriptor, kListenBacklog) == 0;
    if (!listening) {
        qWarning("Cannot listen at %s: %s", qUtf8Printable(path), std::strerror(errno));
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return false;
    }
    struct stat file { };
    ::stat(address.sun_path, &file);
    m_fileId = { quint64(file.st_dev), quint64(file.st_ino) };
    m_path = path;
    m_descriptor = descriptor;
    m_notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &UnixSocketServer::Accept);
    return true;
}

void UnixSocketServer::Close()
{
    for (Connection* connection : findChildren<Connection*>(Qt::FindDirectChildrenOnly)) {
        connection->End();
    }
    if (m_descriptor < 0) {
        return;
    }
    m_notifier.reset();
    ::close(m_descriptor);
    m_descriptor = -1;
    // Only the file this server made: a path taken over meanwhile is left to its new owner.
    const QByteArray encoded = QFile::encodeName(m_path);
    struct stat file { };
    if (::stat(encoded.constData(), &file) == 0 && std::pair(quint64(file.st_dev), quint64(file.st_ino)) == m_fileId) {
        ::unlink(encoded.constData());
    }
}

void UnixSocketServer::Accept()
{
    for (;;) {
        const int client = ::accept4(m_descriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client >= 0) {
            new Connection(client, this);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        } else if (errno != EINTR && errno != ECONNABORTED) {
            // Out of descriptors or memory: the client waits in the queue, which would wake this at once again and
            // again. Look again in a moment instead.
            m_notifier->setEnabled(false);
            QTimer::singleShot(kAcceptRetryMs, this, [this] {
                if (m_notifier) {
                    m_notifier->setEnabled(true);
                }
            });
            return;
        }
    }
}

QByteArray AskUnixSocket(const QString& path, const QByteArray& request, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    sockaddr_un address;
    if (!MakeAddress(path, address)) {
        return {};
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        return {};
    }
    const auto fail = [descriptor] {
        ::close(descriptor);
        return QByteArray();
    };
    // A listener whose queue of waiting connections is full refuses with EAGAIN until it takes one of them.
    while (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EAGAIN || deadline.hasExpired()) {
            return fail();
        }
        std::this_thread::sleep_for(kConnectRetry);
    }
    qsizetype sent = 0;
    while (sent < request.size()) {
        const ssize_t count
            = ::send(descriptor, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (count > 0) {
            sent += count;
        } else if (count < 0 && errno != EINTR
            && !((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(descriptor, POLLOUT, deadline))) {
            return fail();
        }
    }
    QByteArray answer;
    for (;;) {
        char buffer[kLongestAnswer];
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            answer.append(buffer, count);
            const qsizetype newline = answer.indexOf('\n');
            if (newline >= 0) {
                ::close(descriptor);
                return answer.left(newline + 1);
            }
            if (answer.size() > kLongestAnswer) {
                return fail();
            }
        } else if (count == 0
            || (errno != EINTR
                && !((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(descriptor, POLLIN, deadline)))) {
            return fail();
        }
    }
}
