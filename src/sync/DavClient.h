#pragma once

#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

class CurlLibrary;

struct DavRequest {
    QByteArray method;
    QUrl url;
    QByteArray body;
    // Header lines besides the user agent and the authorisation: Depth, If-Match, Content-Type...
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // Discovery follows redirects itself, after checking where they lead; nothing else follows them.
    bool followRedirects = false;
};

struct DavResponse {
    // False when no complete answer came: no connection, a time limit, a body cut off at the cap.
    bool answered = false;
    int status = 0;
    QString etag;
    QString location;
    QByteArray body;
    // Why there was no answer, for the log and the sync report.
    QString error;

    bool Succeeded() const { return answered && status >= 200 && status < 300; }
};

// Sends one request and waits for its answer. Everything CalDAV does goes through this, so tests can stand between
// the program and the server.
class DavExchange {
public:
    virtual ~DavExchange() = default;
    virtual DavResponse Send(const DavRequest& request) = 0;
};

// Whether the program talks CalDAV with this address: https, or http to this machine only (127.0.0.1, ::1,
// localhost), so that passwords and calendars never cross a network in the clear.
bool DavAddressAllowed(const QUrl& url);

// CalDAV requests over the program's HTTP requests (libcurl on a worker thread of each request). Send waits for the
// answer in an event loop of its own, so the sync runs on a thread of its own, never on the interface thread.
class DavClient final : public DavExchange {
public:
    // Answers of a CalDAV server are larger than the program's other answers: a whole calendar in one multistatus.
    static constexpr std::int64_t kMaxAnswerBytes = 16 * 1024 * 1024;
    static constexpr int kTimeoutMs = 60000;

    // An empty user sends no authorisation.
    DavClient(QString user, QString password, const CurlLibrary* library = nullptr);

    DavResponse Send(const DavRequest& request) override;

private:
    QString m_user;
    QString m_password;
    const CurlLibrary* m_library;
};
