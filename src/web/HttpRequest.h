#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <QString>

#include "web/HttpRequestHeader.h"

namespace inner {

// Holds one lock; usable with std::scoped_lock.
class Lockable {
public:
    Lockable() = default;
    Lockable(const Lockable&) = delete;
    Lockable& operator=(const Lockable&) = delete;
    virtual ~Lockable() = default;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// The bytes a request has received so far. The worker appends to them while the request runs, so every access
// holds the lock.
class ReceiveBuffer final : public Lockable {
public:
    std::string bytes;
};

struct Transfer;
class StageMailbox;

} // namespace inner

struct CurlApi;

// One HTTP request of HttpRequestManager. Its network work runs on a worker thread of its own, which touches only
// the request's transfer state (received bytes, count, response information); everything here is read on the
// user-interface thread.
class HttpRequest {
public:
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    virtual ~HttpRequest();

    int Id() const { return m_id; }
    const HttpRequestHeader& Header() const { return m_header; }
    const QString& Scheme() const { return m_scheme; }
    const QString& HostName() const { return m_hostName; }
    int Port() const { return m_port; }
    // The path with its query.
    const QString& Path() const { return m_path; }

    // Known once the response has been received (0 and empty before, and when there was none).
    int StatusCode() const { return m_statusCode; }
    qint64 ContentLength() const { return m_contentLength; }
    const QString& LastModified() const { return m_lastModified; }
    const QString& Server() const { return m_server; }
    // The response's entity tag as sent, quotes included; empty when it sent none.
    const QString& ETag() const { return m_etag; }
    // Where a redirect leads, as sent (only kept when the request does not follow redirects).
    const QString& Location() const { return m_location; }
    // Whether the body was read to its end; known when the request has finished.
    bool ReadSucceeded() const { return m_readSucceeded; }

    // Bytes received so far, also while the transfer runs.
    qint64 ReceivedCount() const;
    // Read and change only while holding its lock.
    inner::ReceiveBuffer& ReceiveBuffer();

private:
    friend class HttpRequestManager;

    // Without libcurl the request knows no parts of its address and fails once started.
    HttpRequest(int id, const HttpRequestHeader& header, const CurlApi* curl);
    void Start(std::shared_ptr<inner::StageMailbox> mailbox);
    // Asks a running worker to stop at once; returns whether one was running.
    bool AbortWorker();
    bool WorkerEnded() const;
    // Joins an ended worker, or lets a running one finish on its own (it owns what it still uses).
    void ReleaseWorker();
    void TakeResponseInformation();
    void TakeReadResult();

    int m_id;
    HttpRequestHeader m_header;
    QString m_scheme;
    QString m_hostName;
    int m_port = 0;
    QString m_path;
    int m_statusCode = 0;
    qint64 m_contentLength = 0;
    QString m_lastModified;
    QString m_server;
    QString m_etag;
    QString m_location;
    bool m_readSucceeded = false;
    std::shared_ptr<inner::Transfer> m_transfer;
    std::thread m_worker;
};
