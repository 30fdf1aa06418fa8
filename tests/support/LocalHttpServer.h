#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QString>

// A small HTTP/1.1 server on 127.0.0.1 for tests. Each connection is served on a thread of its own by the handler
// of its path, query left aside (one request per connection); the server records every request it got.
class LocalHttpServer final {
public:
    struct Request {
        std::string method;
        // As written in the request line (an absolute address when the request came through as a proxy request).
        std::string target;
        std::string path;
        // By lower-case name.
        std::map<std::string, std::string> headers;
        std::string body;
    };

    // The writing end of one connection.
    class Connection {
    public:
        explicit Connection(int socket, const std::atomic<bool>& stopping)
            : m_socket(socket)
            , m_stopping(stopping)
        {
        }
        // False once the client has gone or the server stops.
        bool Send(std::string_view bytes);
        void Respond(int status, std::string_view body, std::string_view extraHeaders = {});

    private:
        int m_socket;
        const std::atomic<bool>& m_stopping;
    };

    using Handler = std::function<void(const Request& request, Connection& connection)>;

    LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer();

    void Route(const std::string& path, Handler handler);
    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT"
    QString Address() const;
    std::vector<Request> Requests() const;
    // Connections whose handler has returned.
    int ClosedConnections() const { return m_closed.load(); }

    // A port on 127.0.0.1 where nothing listens.
    static int RefusingPort();

private:
    void Accept();
    void Serve(int socket);

    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = { -1, -1 };
    std::atomic<bool> m_stopping { false };
    std::atomic<int> m_closed { 0 };
    std::map<std::string, Handler> m_routes;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};
