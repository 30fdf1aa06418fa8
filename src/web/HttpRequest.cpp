/*
 * Turns an HttpRequestHeader into an inner::Transfer that a worker thread runs. The constructor
 * splits the URL with libcurl's URL API into scheme, host, port and path, and copies the header
 * into plain strings bounded for libcurl. Start launches the thread; AbortWorker, WorkerEnded and
 * ReleaseWorker end it without blocking. The Take methods copy results that the worker left under
 * the transfer's mutex.
 */
#include "web/HttpRequest.h"

#include <algorithm>

#include <curl/curl.h>

#include <QRegularExpression>

#include "web/CurlLibrary.h"
#include "web/HttpTransfer.h"

using namespace Qt::StringLiterals;

namespace {

// The header lines of the request, each one line, from text whose lines end in CR LF.
std::vector<std::string> HeaderLines(const HttpRequestHeader& header)
{
    std::vector<std::string> lines;
    // Any run of CR and LF characters separates lines, so blank lines and lines that are only
    // spaces are dropped.
    for (const QString& line : header.extraHeaders.split(QRegularExpression(u"[\r\n]+"_s))) {
        if (!line.trimmed().isEmpty()) {
            lines.push_back(line.toStdString());
        }
    }
    // A start of 1000 adds "Range: bytes=1000-", asking for everything from byte 1000 on. A start
    // of zero or less adds no Range line.
    if (header.rangeStart > 0) {
        lines.push_back("Range: bytes=" + std::to_string(header.rangeStart) + "-");
    }
    return lines;
}

QString UrlPart(const CurlApi& curl, CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    // A part the URL does not have, such as an explicit port, comes back as an empty string.
    if (curl.url_get(url, part, &text, 0) != CURLUE_OK) {
        return {};
    }
    QString value = QString::fromUtf8(text);
    curl.free(text);
    return value;
}

} // namespace

HttpRequest::HttpRequest(int id, const HttpRequestHeader& header, const CurlApi* curl)
    : m_id(id)
    , m_header(header)
    , m_transfer(std::make_shared<inner::Transfer>(curl))
{
    // Without libcurl, or if the URL does not parse, scheme, host, port and path keep their
    // defaults.
    if (CURLU* url = curl != nullptr ? curl->url() : nullptr) {
        const QByteArray text = header.url.toUtf8();
        if (curl->url_set(url, CURLUPART_URL, text.constData(), 0) == CURLUE_OK) {
            m_scheme = UrlPart(*curl, url, CURLUPART_SCHEME);
            m_hostName = UrlPart(*curl, url, CURLUPART_HOST);
            const QString port = UrlPart(*curl, url, CURLUPART_PORT);
            m_port = port.isEmpty() ? (m_scheme == u"https" ? 443 : 80) : port.toInt();
            m_path = UrlPart(*curl, url, CURLUPART_PATH);
            const QString query = UrlPart(*curl, url, CURLUPART_QUERY);
            // The query is kept with the path, so path "/a" and query "b=1" give "/a?b=1".
            if (!query.isEmpty()) {
                m_path += u'?' + query;
            }
        }
        curl->url_cleanup(url);
    }

    inner::Transfer& transfer = *m_transfer;
    transfer.id = id;
    transfer.url = header.url.toStdString();
    transfer.verb = header.MethodText().toStdString();
    transfer.followRedirects = header.followRedirects;
    transfer.sendsBody = !header.postData.isEmpty();
    transfer.body = header.postData.toStdString();
    transfer.userAgent = header.userAgent.left(1023).toStdString();
    transfer.headerLines = HeaderLines(header);
    // A negative limit becomes 0, and anything above kMaxResponseBytes is cut down to it.
    transfer.maxResponseBytes
        = std::clamp<std::int64_t>(header.maxResponseBytes, 0, HttpRequestHeader::kMaxResponseBytes);
    transfer.lowSpeedBytes = std::max(header.lowSpeedBytes, 0);
    // The stall window is at least one second, and the minimum byte rate is never negative.
    transfer.lowSpeedSeconds = std::max(header.lowSpeedSeconds, 1);
    if (!header.proxyHost.isEmpty()) {
        transfer.proxy = u"%1:%2"_s.arg(header.proxyHost).arg(header.proxyPort).toStdString();
        transfer.proxyUser = header.proxyUser.toStdString();
        transfer.proxyPassword = header.proxyPassword.toStdString();
    }
}

// Asks a running worker to stop, then detaches it if it is still busy, so destruction never waits
// for the network.
HttpRequest::~HttpRequest()
{
    AbortWorker();
    ReleaseWorker();
}

void HttpRequest::Start(std::shared_ptr<inner::StageMailbox> mailbox)
{
    // The thread owns its shares of the transfer and the mailbox, so neither can end before it does.
    m_worker = std::thread([transfer = m_transfer, mailbox = std::move(mailbox)] { transfer->Run(*mailbox); });
}

bool HttpRequest::AbortWorker()
{
    // Returns false when there is no thread or it has already ended, so there is nothing to abort.
    if (!m_worker.joinable() || m_transfer->ended.load()) {
        return false;
    }
    m_transfer->Abort();
    return true;
}

bool HttpRequest::WorkerEnded() const
{
    return !m_worker.joinable() || m_transfer->ended.load();
}

void HttpRequest::ReleaseWorker()
{
    if (!m_worker.joinable()) {
        return;
    }
    // Joining only a thread that has set ended waits at most for it to return. A busy thread is
    // detached instead, and its own shares of the transfer keep the data alive.
    if (m_transfer->ended.load()) {
        m_worker.join();
    } else {
        m_worker.detach();
    }
}

void HttpRequest::TakeResponseInformation()
{
    // The worker fills the response under this same mutex, so the copy never sees a half-written
    // response.
    std::scoped_lock lock(m_transfer->resultMutex);
    const inner::ResponseInformation& response = m_transfer->response;
    m_statusCode = response.statusCode;
    m_contentLength = response.contentLength;
    m_lastModified = QString::fromStdString(response.lastModified);
    m_server = QString::fromStdString(response.server);
    m_etag = QString::fromStdString(response.etag);
    m_location = QString::fromStdString(response.location);
}

void HttpRequest::TakeReadResult()
{
    std::scoped_lock lock(m_transfer->resultMutex);
    m_readSucceeded = m_transfer->readSucceeded;
}

qint64 HttpRequest::ReceivedCount() const
{
    // An atomic read that is valid while the transfer is still running.
    return m_transfer->receivedCount.load();
}

inner::ReceiveBuffer& HttpRequest::ReceiveBuffer()
{
    return m_transfer->received;
}
