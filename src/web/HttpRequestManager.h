#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "web/HttpRequest.h"
#include "web/HttpRequestHeader.h"

namespace inner {
class HttpEventWindow;
}
class CurlLibrary;

// Runs HTTP requests in the background and reports their progress on the user-interface thread, through the
// virtual notifications a derived class overrides. Each request does its network work on a worker thread of its
// own; the workers report their stages through a mailbox that the user-interface thread's event loop empties, so
// every notification and every change of the request queues happens on that thread, in the order of the stages.
class HttpRequestManager {
public:
    static constexpr int kFirstRequestId = 100;
    static constexpr int kSweepTimer = 30;
    static constexpr int kSweepPeriodMs = 100;
    static constexpr int kShutdownWaitMs = 3000;
    // A longer answer is cut off here and its read counts as failed (a request may set a lower cap).
    static constexpr std::int64_t kMaxResponseBytes = HttpRequestHeader::kMaxResponseBytes;
    static constexpr int kMaxRedirects = 5;

    // Requests go through the given libcurl; by default through the program's own, loaded at the first request.
    explicit HttpRequestManager(const CurlLibrary* library = nullptr);
    HttpRequestManager(const HttpRequestManager&) = delete;
    HttpRequestManager& operator=(const HttpRequestManager&) = delete;
    // Stops every worker and waits for them, all together for at most kShutdownWaitMs; a worker still running then
    // is left to end by itself, owning what it still uses.
    virtual ~HttpRequestManager();

    // Starts a request at once and returns its identifier. Its time limit runs from now.
    int AddRequest(const HttpRequestHeader& header);
    // Stops an active request; no notification of it follows. Deleted by the next sweep once its worker has ended.
    void DeleteRequest(int id);
    HttpRequest* FindRequest(int id) const;

    std::size_t ActiveCount() const { return m_active.size(); }
    // Requests removed but not yet deleted, because their workers had not ended yet.
    std::size_t RetiredCount() const { return m_retired.size(); }

protected:
    // After the request was sent and its response information (status, length, Last-Modified, Server) was read.
    virtual void OnResponseReceived(HttpRequest& request);
    // When the body has been read to its end or the read failed; the received bytes are then complete and
    // ReadSucceeded tells which. Also when the request could not connect or send at all, with no bytes.
    virtual void OnRequestFinished(HttpRequest& request);
    // When the request's time limit expired; no OnRequestFinished follows.
    virtual void OnRequestTimeout(HttpRequest& request);

private:
    friend class inner::HttpEventWindow;

    void OnStage(int id, int stage);
    void OnRequestTimer(int id);
    void Sweep();

    const CurlLibrary* m_library;
    std::unique_ptr<inner::HttpEventWindow> m_window;
    std::deque<std::unique_ptr<HttpRequest>> m_active;
    std::deque<std::unique_ptr<HttpRequest>> m_retired;
    int m_nextId = kFirstRequestId;
};
