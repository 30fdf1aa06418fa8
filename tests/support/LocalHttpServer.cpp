/*
 * A small HTTP/1.1 server on a free loopback port for tests. One thread accepts connections and
 * starts a thread per connection. That thread reads the request head and body, records the
 * request, and hands it to the handler routed for its path, or answers 404. Routes, recorded
 * requests, sockets and threads share one mutex. The destructor stops accepting, shuts down open
 * sockets so blocked reads return, joins every thread, and only then closes the descriptors.
 */
#include "support/LocalHttpServer.h"

#include <algorithm>
#include <cctype>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    // Strips blanks at both ends, for example "  text/html\r" becomes "text/html"; text made only
    // of blanks gives an empty string.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

const char* Reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        // Any other status still gets a reason phrase, so the status line stays well formed.
        return "Status";
    }
}

} // namespace

bool LocalHttpServer::Connection::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // Checked before each chunk, so a handler still sending gives up once the server is
        // stopping.
        if (m_stopping.load()) {
            return false;
        }
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
        // and a short send loops for the rest.
        const ssize_t sent = send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(std::size_t(sent));
    }
    return true;
}

void LocalHttpServer::Connection::Respond(int status, std::string_view body, std::string_view extraHeaders)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
    head += extraHeaders;
    head += "\r\n";
    // The body is sent only if the whole head went out; a failed send is not reported to the
    // caller.
    Send(head) && Send(body);
}

LocalHttpServer::LocalHttpServer()
{
    // Binding to port 0 lets the system pick a free port, and getsockname then reads back which
    // one it picked.
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_listener, 16);
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The pipe's read end is polled together with the listener, so that a byte written to it wakes
    // the accept thread.
    [[maybe_unused]] const int piped = pipe2(m_wake, O_CLOEXEC);
    m_acceptor = std::thread([this] { Accept(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // Sets the flag before the wake byte, so that the accept loop sees it after poll returns and
    // leaves.
    m_stopping.store(true);
    [[maybe_unused]] const ssize_t written = write(m_wake[1], "x", 1);
    m_acceptor.join();
    {
        // The accept thread has been joined, so no socket can be added now; shutting each one down
        // makes any recv waiting in Serve return.
        std::scoped_lock lock(m_mutex);
        for (const int socket : m_sockets) {
            shutdown(socket, SHUT_RDWR);
        }
    }
    for (std::thread& thread : m_threads) {
        thread.join();
    }
    // Descriptors are closed only after every serving thread is joined, so none is closed while a
    // thread still uses it.
    for (const int socket : m_sockets) {
        close(socket);
    }
    close(m_listener);
    close(m_wake[0]);
    close(m_wake[1]);
}

void LocalHttpServer::Route(const std::string& path, Handler handler)
{
    std::scoped_lock lock(m_mutex);
    m_routes[path] = std::move(handler);
}

QString LocalHttpServer::Address() const
{
    return QString::fromUtf8("http://127.0.0.1:%1").arg(m_port);
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const
{
    std::scoped_lock lock(m_mutex);
    return m_requests;
}

// Returns a loopback port where connections are refused, for tests of failed connections.
int LocalHttpServer::RefusingPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    // Bound but never listening: connections are refused while it stays open, and the port stays taken.
    static std::vector<int> held;
    // The socket stays open for the rest of the process, so the port cannot be handed to another
    // socket.
    held.push_back(probe);
    return ntohs(address.sin_port);
}

void LocalHttpServer::Accept()
{
    while (!m_stopping.load()) {
        pollfd fds[2] = { { m_listener, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        // On a poll error, or when the wake byte is readable, the loop goes round again and checks
        // the stopping flag.
        if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN) != 0) {
            continue;
        }
        const int socket = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            continue;
        }
        std::scoped_lock lock(m_mutex);
        m_sockets.push_back(socket);
        // Started under the mutex, so the destructor sees every socket and thread in the lists.
        m_threads.emplace_back([this, socket] { Serve(socket); });
    }
}

void LocalHttpServer::Serve(int socket)
{
    std::string received;
    char chunk[4096];
    std::size_t headEnd = std::string::npos;
    // Reads until the blank line ending the head; a peer that closes first is counted as closed
    // and gets no reply.
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t got = recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0) {
            ++m_closed;
            return;
        }
        received.append(chunk, std::size_t(got));
    }
    Request request;
    const std::string head = received.substr(0, headEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t firstBlank = requestLine.find(' ');
    const std::size_t secondBlank = requestLine.find(' ', firstBlank + 1);
    request.method = requestLine.substr(0, firstBlank);
    // For "GET /a?x=1 HTTP/1.1" the method is "GET" and the target "/a?x=1", the text between the
    // two blanks.
    request.target = requestLine.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    request.path = request.target;
    if (request.path.starts_with("http://")) {
        const std::size_t slash = request.path.find('/', 7);
        request.path = slash == std::string::npos ? "/" : request.path.substr(slash);
    }
    // Reads each header line after the request line, with the name lowercased and the value
    // trimmed; a repeated name keeps its last value.
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
        const std::size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line
            = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            request.headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
        }
        lineEnd = next;
    }
    // The bytes read past the head are the start of the body.
    request.body = received.substr(headEnd + 4);
    const auto length = request.headers.find("content-length");
    // Without Content-Length the body is taken as empty; otherwise reading goes on until that many
    // bytes arrive or the peer stops.
    const std::size_t bodyLength = length == request.headers.end() ? 0 : std::stoul(length->second);
    while (request.body.size() < bodyLength) {
        const ssize_t got = recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0) {
            break;
        }
        request.body.append(chunk, std::size_t(got));
    }
    Handler handler;
    {
        std::scoped_lock lock(m_mutex);
        m_requests.push_back(request);
        // The query is left out of the lookup, so "/a?x=1" goes to the route for "/a".
        const auto route = m_routes.find(request.path.substr(0, request.path.find('?')));
        if (route != m_routes.end()) {
            handler = route->second;
        }
    }
    // The handler is called after the mutex is released, so it may block or take its time without
    // holding up other connections.
    Connection connection(socket, m_stopping);
    if (handler) {
        handler(request, connection);
    } else {
        connection.Respond(404, "not here");
    }
    // Closing the sending side marks the end of the response; the descriptor itself is closed in
    // the destructor.
    shutdown(socket, SHUT_WR);
    ++m_closed;
}
