#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "web/CurlLibrary.h"
#include "web/HttpRequest.h"

namespace inner {

// Where the worker threads leave their stage reports for the user-interface thread: a queue behind a lock, and an
// eventfd that wakes that thread's event loop. Posting never waits for the user-interface thread.
class StageMailbox {
public:
    StageMailbox();
    StageMailbox(const StageMailbox&) = delete;
    StageMailbox& operator=(const StageMailbox&) = delete;
    ~StageMailbox();

    int WakeDescriptor() const { return m_wake; }
    // Dropped once the mailbox is closed.
    void Post(int id, int stage);
    std::optional<std::pair<int, int>> Take();
    // Empties the wake-up counter, before the queue is read.
    void Acknowledge();
    void Close();

private:
    std::mutex m_mutex;
    std::deque<std::pair<int, int>> m_queue;
    bool m_open = true;
    int m_wake = -1;
};

struct ResponseInformation {
    int statusCode = 0;
    std::int64_t contentLength = 0;
    std::string lastModified;
    std::string server;
    std::string etag;
    std::string location;
};

// What a request shares with its worker thread. The worker holds it too, so a worker that is left to finish on its
// own after a shutdown never touches freed memory.
struct Transfer {
    // Without libcurl the transfer fails at once, through the same stages as a failed connection.
    explicit Transfer(const CurlApi* api);
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer();

    // Runs on the worker thread: the whole exchange, reporting stages 0 (connected), 1 (response received) and
    // 2 (finished) in that order, each exactly once, whatever fails.
    void Run(StageMailbox& mailbox);
    // From any thread: the worker stops at its next step, and a wait in the network returns at once.
    void Abort();
    void RunExchange(StageMailbox& mailbox);

    // Set before the worker starts, read only afterwards.
    int id = 0;
    std::string url;
    std::string verb;
    bool followRedirects = true;
    bool sendsBody = false;
    std::string body;
    std::string userAgent;
    std::vector<std::string> headerLines;
    std::string proxy;
    std::string proxyUser;
    std::string proxyPassword;
    std::int64_t maxResponseBytes = 0;
    int lowSpeedBytes = 0;
    int lowSpeedSeconds = 1;

    const CurlApi* const curl;
    CURLM* multi = nullptr;
    std::atomic<bool> aborted { false };
    std::atomic<bool> ended { false };
    std::atomic<std::int64_t> receivedCount { 0 };
    ReceiveBuffer received;

    // The worker's findings, behind their own lock.
    std::mutex resultMutex;
    ResponseInformation response;
    bool readSucceeded = false;
};

} // namespace inner
