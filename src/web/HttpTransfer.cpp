#include "web/HttpTransfer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

#include <sys/eventfd.h>
#include <unistd.h>

#include "web/HttpRequestManager.h"

namespace {

using inner::ResponseInformation;
using inner::StageMailbox;
using inner::Transfer;

constexpr int kStageConnected = 0;
constexpr int kStageResponse = 1;
constexpr int kStageFinished = 2;
constexpr int kPollMs = 1000;

// Trims blanks and line ends from both sides.
std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool HasName(std::string_view line, std::string_view name)
{
    if (line.size() <= name.size() || line[name.size()] != ':') {
        return false;
    }
    return std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

template <typename Number> Number LeadingNumber(std::string_view text)
{
    text = Trimmed(text);
    Number value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The worker's own view of one exchange; lives on the worker's stack.
class Exchange {
public:
    Exchange(Transfer& transfer, StageMailbox& mailbox)
        : m_transfer(transfer)
        , m_mailbox(mailbox)
    {
    }

    void PostOnce(int stage)
    {
        if (!m_posted[stage]) {
            m_posted[stage] = true;
            m_mailbox.Post(m_transfer.id, stage);
        }
    }

    // Response header lines arrive one by one for every response, redirects and interim answers included; the
    // response the body belongs to is known at its closing blank line.
    void OnHeaderLine(std::string_view line)
    {
        if (line.starts_with("HTTP/")) {
            m_current = {};
            m_currentRedirects = false;
            const std::size_t blank = line.find(' ');
            if (blank != std::string_view::npos) {
                m_current.statusCode = LeadingNumber<int>(line.substr(blank + 1));
            }
            return;
        }
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty()) {
            m_last = m_current;
            const int status = m_current.statusCode;
            const bool interim = status >= 100 && status < 200;
            if (!interim && !m_currentRedirects) {
                Publish(m_current);
                PostOnce(kStageResponse);
            }
            return;
        }
        const auto value = [&](std::string_view name) { return Trimmed(trimmed.substr(name.size() + 1)); };
        if (HasName(trimmed, "content-length")) {
            m_current.contentLength = LeadingNumber<std::int64_t>(value("content-length"));
        } else if (HasName(trimmed, "last-modified")) {
            m_current.lastModified = value("last-modified");
        } else if (HasName(trimmed, "server")) {
            m_current.server = value("server");
        } else if (HasName(trimmed, "etag")) {
            m_current.etag = value("etag");
        } else if (HasName(trimmed, "location")) {
            m_current.location = value("location");
            const int status = m_current.statusCode;
            m_currentRedirects = m_transfer.followRedirects && status >= 300 && status < 400;
        }
    }

    std::size_t OnBody(const char* data, std::size_t size)
    {
        if (m_transfer.aborted.load()) {
            return 0;
        }
        const std::int64_t before = m_transfer.receivedCount.load();
        const auto room = static_cast<std::size_t>(std::max<std::int64_t>(0, m_transfer.maxResponseBytes - before));
        const std::size_t taken = std::min(size, room);
        {
            std::scoped_lock lock(m_transfer.received);
            m_transfer.received.bytes.append(data, taken);
        }
        m_transfer.receivedCount.fetch_add(static_cast<std::int64_t>(taken));
        // Anything past the cap ends the read as a failure instead of filling memory.
        return taken;
    }

    // After the transfer: the stages not reported yet, with what is known.
    void Finish(bool readSucceeded)
    {
        PostOnce(kStageConnected);
        if (!m_posted[kStageResponse]) {
            Publish(m_last);
            PostOnce(kStageResponse);
        }
        {
            std::scoped_lock lock(m_transfer.resultMutex);
            m_transfer.readSucceeded = readSucceeded;
        }
        PostOnce(kStageFinished);
    }

private:
    void Publish(const ResponseInformation& information)
    {
        std::scoped_lock lock(m_transfer.resultMutex);
        m_transfer.response = information;
    }

    Transfer& m_transfer;
    StageMailbox& m_mailbox;
    bool m_posted[3] = { false, false, false };
    ResponseInformation m_current;
    ResponseInformation m_last;
    bool m_currentRedirects = false;
};

// Callbacks of libcurl, handed the exchange as their data.
int OnConnected(void* exchange, char*, char*, int, int)
{
    static_cast<Exchange*>(exchange)->PostOnce(kStageConnected);
    return CURL_PREREQFUNC_OK;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* exchange)
{
    static_cast<Exchange*>(exchange)->OnHeaderLine(std::string_view(data, size * count));
    return size * count;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* exchange)
{
    return static_cast<Exchange*>(exchange)->OnBody(data, size * count);
}

// Owns one easy handle and its header list for the length of a transfer.
struct EasyHandle {
    explicit EasyHandle(const CurlApi& api)
        : curl(api)
        , easy(api.easy_init())
    {
    }
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
    ~EasyHandle()
    {
        curl.easy_cleanup(easy);
        curl.slist_free_all(headers);
    }

    const CurlApi& curl;
    CURL* easy;
    curl_slist* headers = nullptr;
};

} // namespace

namespace inner {

StageMailbox::StageMailbox()
    : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

StageMailbox::~StageMailbox()
{
    if (m_wake >= 0) {
        close(m_wake);
    }
}

void StageMailbox::Post(int id, int stage)
{
    std::scoped_lock lock(m_mutex);
    if (!m_open) {
        return;
    }
    m_queue.emplace_back(id, stage);
    const std::uint64_t one = 1;
    // A full counter (never reached in practice) still leaves the descriptor readable, so nothing is lost.
    [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
}

std::optional<std::pair<int, int>> StageMailbox::Take()
{
    std::scoped_lock lock(m_mutex);
    if (m_queue.empty()) {
        return std::nullopt;
    }
    const std::pair<int, int> message = m_queue.front();
    m_queue.pop_front();
    return message;
}

void StageMailbox::Acknowledge()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_wake, &count, sizeof count);
}

void StageMailbox::Close()
{
    std::scoped_lock lock(m_mutex);
    m_open = false;
    m_queue.clear();
}

Transfer::Transfer(const CurlApi* api)
    : curl(api)
    , multi(api != nullptr ? api->multi_init() : nullptr)
{
}

Transfer::~Transfer()
{
    if (multi != nullptr) {
        curl->multi_cleanup(multi);
    }
}

void Transfer::Abort()
{
    aborted.store(true);
    if (multi != nullptr) {
        curl->multi_wakeup(multi);
    }
}

void Transfer::Run(StageMailbox& mailbox)
{
    RunExchange(mailbox);
    // Only now, with the network handles gone, may the request be deleted.
    ended.store(true);
}

void Transfer::RunExchange(StageMailbox& mailbox)
{
    Exchange exchange(*this, mailbox);
    if (multi == nullptr) {
        exchange.Finish(false);
        return;
    }
    EasyHandle handle(*curl);
    CURL* easy = handle.easy;
    bool complete = false;
    if (easy != nullptr) {
        for (const std::string& line : headerLines) {
            handle.headers = curl->slist_append(handle.headers, line.c_str());
        }
        // Called through a pointer, curl_easy_setopt loses the type checks its macro gives: each value is passed
        // exactly as the type the option reads (long, curl_off_t, char*, a callback or data pointer).
        curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
        // What keeps a hostile or broken server from holding the request: http and https only (also where a
        // redirect leads), a few redirects, and a floor under the speed. A libcurl that refuses one of these
        // does not run the request without it.
        const bool limited = curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
            && curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK
            && curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L) == CURLE_OK
            && curl->easy_setopt(easy, CURLOPT_MAXREDIRS, long(HttpRequestManager::kMaxRedirects)) == CURLE_OK
            && curl->easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, long(lowSpeedBytes)) == CURLE_OK
            && curl->easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(lowSpeedSeconds)) == CURLE_OK;
        if (!limited) {
            exchange.Finish(false);
            return;
        }
        // Signals would reach whichever thread runs; the whole request's time limit is the manager's.
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
        curl->easy_setopt(easy, CURLOPT_HTTPHEADER, handle.headers);
        if (verb == "POST") {
            curl->easy_setopt(easy, CURLOPT_POST, 1L);
        } else if (verb != "GET") {
            curl->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
        }
        if (sendsBody) {
            curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            curl->easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        } else if (verb == "POST") {
            curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
        }
        if (!proxy.empty()) {
            curl->easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
            if (!proxyUser.empty()) {
                curl->easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxyUser.c_str());
            }
            if (!proxyPassword.empty()) {
                curl->easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxyPassword.c_str());
            }
        }
        curl->easy_setopt(easy, CURLOPT_PREREQFUNCTION, &OnConnected);
        curl->easy_setopt(easy, CURLOPT_PREREQDATA, &exchange);
        curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl->easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
        curl->easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);

        curl->multi_add_handle(multi, easy);
        int running = 1;
        while (running > 0 && !aborted.load()) {
            if (curl->multi_perform(multi, &running) != CURLM_OK) {
                break;
            }
            if (running > 0) {
                curl->multi_poll(multi, nullptr, 0, kPollMs, nullptr);
            }
        }
        int pending = 0;
        while (CURLMsg* message = curl->multi_info_read(multi, &pending)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                complete = message->data.result == CURLE_OK;
            }
        }
        curl->multi_remove_handle(multi, easy);
    }
    exchange.Finish(complete && !aborted.load());
}

} // namespace inner
