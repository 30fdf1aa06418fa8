/*
 * Drives requests on the user-interface thread. AddRequest starts a request's worker, arms its
 * time limit and queues it as active. Workers post (id, stage) reports into a shared mailbox whose
 * wake descriptor a socket notifier watches, and each wake drains them into OnStage, which calls
 * the virtual notifications. A finished or timed-out request goes through DeleteRequest, which
 * aborts its worker and parks it as retired until the sweep sees that the worker has ended and
 * deletes it.
 */
#include "web/HttpRequestManager.h"

#include <chrono>
#include <map>
#include <thread>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include "web/CurlLibrary.h"
#include "web/HttpTransfer.h"

namespace inner {

// The manager's hidden message window: it receives the workers' stage reports and runs the sweep and the time
// limits, all on the user-interface thread.
class HttpEventWindow final {
public:
    // The notifier reads the mailbox in its initializer, which works because m_mailbox is
    // declared, and so built, before m_notifier. The sweep is only configured here; AddRequest
    // starts it.
    explicit HttpEventWindow(HttpRequestManager& manager)
        : m_manager(manager)
        , m_mailbox(std::make_shared<StageMailbox>())
        , m_notifier(m_mailbox->WakeDescriptor(), QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, &m_context, [this] { Deliver(); });
        m_sweep.setInterval(HttpRequestManager::kSweepPeriodMs);
        QObject::connect(&m_sweep, &QTimer::timeout, &m_context, [this] { m_manager.Sweep(); });
    }

    // Close also discards reports already queued but not yet delivered.
    ~HttpEventWindow()
    {
        // Reports posted from now on are dropped: no notification can reach a manager being destroyed.
        m_mailbox->Close();
    }

    const std::shared_ptr<StageMailbox>& Mailbox() const { return m_mailbox; }

    // The guard keeps each new request from restarting a running sweep's period.
    void StartSweep()
    {
        if (!m_sweep.isActive()) {
            m_sweep.start();
        }
    }
    void StopSweep() { m_sweep.stop(); }

    // Any earlier timer of the same id is dropped first, so each id has at most one time limit.
    void StartRequestTimer(int id, int periodMs)
    {
        StopRequestTimer(id);
        auto* timer = new QTimer(&m_context);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, &m_context, [this, id] { m_manager.OnRequestTimer(id); });
        timer->start(periodMs);
        m_requestTimers[id] = timer;
    }

    void StopRequestTimer(int id)
    {
        const auto found = m_requestTimers.find(id);
        if (found != m_requestTimers.end()) {
            found->second->stop();
            // It may be the timer whose timeout runs now.
            found->second->deleteLater();
            m_requestTimers.erase(found);
        }
    }

private:
    // One report at a time from the front of the queue, so that reports keep their order even when a notification
    // runs a nested event loop that comes back here.
    void Deliver()
    {
        // Acknowledging before draining means a report posted during the loop makes the descriptor
        // readable again and brings another Deliver, instead of waiting unseen in the queue.
        m_mailbox->Acknowledge();
        while (const std::optional<std::pair<int, int>> message = m_mailbox->Take()) {
            m_manager.OnStage(message->first, message->second);
        }
    }

    HttpRequestManager& m_manager;
    std::shared_ptr<StageMailbox> m_mailbox;
    QObject m_context;
    QSocketNotifier m_notifier;
    QTimer m_sweep;
    // Children of m_context, which ends the ones still waiting for deleteLater.
    std::map<int, QTimer*> m_requestTimers;
};

} // namespace inner

namespace {

// These values must match the stage numbers the workers post in HttpTransfer.cpp: 0, 1 and 2.
enum Stage : int { kConnected = 0, kResponseReceived = 1, kFinished = 2 };

} // namespace

HttpRequestManager::HttpRequestManager(const CurlLibrary* library)
    : m_library(library)
{
    m_window = std::make_unique<inner::HttpEventWindow>(*this);
}

HttpRequestManager::~HttpRequestManager()
{
    // Destroying the window first closes the mailbox and ends the timers, so no report or time
    // limit calls back into the manager while it is torn down.
    m_window.reset();
    bool waiting = false;
    for (auto* queue : { &m_active, &m_retired }) {
        for (const std::unique_ptr<HttpRequest>& request : *queue) {
            // AbortWorker stands first so that the || never skips a request once one worker was
            // found running.
            waiting = request->AbortWorker() || waiting;
        }
    }
    if (waiting) {
        // One deadline for all workers together: with kShutdownWaitMs 3000, the check runs about
        // every 2 ms for at most 3 s in total.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShutdownWaitMs);
        const auto allEnded = [this] {
            for (auto* queue : { &m_active, &m_retired }) {
                for (const std::unique_ptr<HttpRequest>& request : *queue) {
                    if (!request->WorkerEnded()) {
                        return false;
                    }
                }
            }
            return true;
        };
        while (!allEnded() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Each request joins its ended worker and lets a late one go on alone.
    m_active.clear();
    m_retired.clear();
}

int HttpRequestManager::AddRequest(const HttpRequestHeader& header)
{
    m_window->StartSweep();
    if (m_library == nullptr) {
        m_library = &CurlLibrary::Shared();
    }
    // Identifiers start at kFirstRequestId (100) and grow by one, so an id is not handed out
    // twice.
    const int id = m_nextId++;
    // With no usable libcurl the worker still reports the connected, response and finished stages,
    // so OnRequestFinished comes with no bytes.
    auto request = std::unique_ptr<HttpRequest>(new HttpRequest(id, header, m_library->Api()));
    request->Start(m_window->Mailbox());
    // A timeout of 0 or less, say -5, becomes kDefaultTimeoutMs, 30000 ms.
    m_window->StartRequestTimer(id, header.timeoutMs > 0 ? header.timeoutMs : HttpRequestHeader::kDefaultTimeoutMs);
    // Queued after Start, yet no report can be missed: they are delivered on this thread's event
    // loop, after this method returns.
    m_active.push_back(std::move(request));
    return id;
}

// An unknown or already removed id is ignored. The request stays alive as retired because its
// worker may still use the transfer it shares.
void HttpRequestManager::DeleteRequest(int id)
{
    for (auto found = m_active.begin(); found != m_active.end(); ++found) {
        if ((*found)->Id() == id) {
            m_window->StopRequestTimer(id);
            (*found)->AbortWorker();
            m_retired.push_back(std::move(*found));
            m_active.erase(found);
            return;
        }
    }
}

// Only active requests are found, so OnStage drops every late report of a deleted request.
HttpRequest* HttpRequestManager::FindRequest(int id) const
{
    for (const std::unique_ptr<HttpRequest>& request : m_active) {
        if (request->Id() == id) {
            return request.get();
        }
    }
    return nullptr;
}

void HttpRequestManager::OnResponseReceived(HttpRequest&) { }

void HttpRequestManager::OnRequestFinished(HttpRequest&) { }

void HttpRequestManager::OnRequestTimeout(HttpRequest&) { }

void HttpRequestManager::OnStage(int id, int stage)
{
    HttpRequest* request = FindRequest(id);
    if (request == nullptr) {
        return;
    }
    switch (stage) {
    case kConnected:
        // The connected stage calls no notification; it only marks https requests with
        // kFlagSecure.
        if (request->Scheme() == u"https") {
            request->m_header.openFlags |= HttpRequestHeader::kFlagSecure;
        }
        break;
    case kResponseReceived:
        request->TakeResponseInformation();
        OnResponseReceived(*request);
        break;
    case kFinished:
        request->TakeReadResult();
        OnRequestFinished(*request);
        // If OnRequestFinished already deleted the request, this call finds nothing and does
        // nothing.
        DeleteRequest(id);
        break;
    default:
        break;
    }
}

void HttpRequestManager::OnRequestTimer(int id)
{
    // This timer is the one firing now, so it is stopped and left to deleteLater before anything
    // else runs.
    m_window->StopRequestTimer(id);
    if (HttpRequest* request = FindRequest(id)) {
        OnRequestTimeout(*request);
        // Its worker is aborted here, and its later reports are dropped, so no OnRequestFinished
        // follows.
        DeleteRequest(id);
    }
}

void HttpRequestManager::Sweep()
{
    // With both queues empty the sweep stops itself; the next AddRequest restarts it.
    if (m_active.empty() && m_retired.empty()) {
        m_window->StopSweep();
        return;
    }
    // Destroying a retired request whose worker has ended joins that worker; requests still
    // running wait for a later sweep.
    std::erase_if(m_retired, [](const std::unique_ptr<HttpRequest>& request) { return request->WorkerEnded(); });
}
