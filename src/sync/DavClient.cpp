/*
 * Sends one CalDAV request and blocks until it ends. Send checks the address, builds an HTTP
 * request header with the method, body, redirect choice, size cap, time limit and extra header
 * lines, then hands it to a WaitingManager made for that call and runs a local QEventLoop. The
 * manager's finish or timeout callback fills a DavResponse and quits that loop, so Send returns
 * only after the request has ended. Each call has its own loop and manager; calls share only the
 * credentials and the library pointer.
 */
#include "sync/DavClient.h"

#include <QEventLoop>

#include "web/HttpRequestManager.h"

using namespace Qt::StringLiterals;

namespace {

// One request's manager, which ends the wait when the request ends.
class WaitingManager final : public HttpRequestManager {
public:
    WaitingManager(const CurlLibrary* library, QEventLoop& loop)
        : HttpRequestManager(library)
        , m_loop(loop)
    {
    }

    // Filled by whichever callback runs; Send reads it after the loop returns.
    DavResponse response;

protected:
    void OnRequestFinished(HttpRequest& request) override
    {
        response.status = request.StatusCode();
        response.etag = request.ETag();
        response.location = request.Location();
        {
            // The receive buffer itself serves as the lock, held while its bytes are copied out.
            std::scoped_lock lock(request.ReceiveBuffer());
            response.body = QByteArray::fromStdString(request.ReceiveBuffer().bytes);
        }
        // A status above zero with a failed read means an answer began but was cut off, for
        // instance at maxResponseBytes; status 0 means no answer at all.
        response.answered = request.ReadSucceeded() && response.status > 0;
        if (!response.answered) {
            response.error = response.status > 0
                ? u"the answer from %1 broke off or was too large"_s.arg(request.HostName())
                : u"could not reach %1"_s.arg(request.HostName().isEmpty() ? u"the server"_s : request.HostName());
        }
        m_loop.quit();
    }

    void OnRequestTimeout(HttpRequest& request) override
    {
        // answered stays false, so Succeeded is false for a timed-out request.
        response.error = u"%1 did not answer in time"_s.arg(request.HostName());
        m_loop.quit();
    }

private:
    QEventLoop& m_loop;
};

} // namespace

bool DavAddressAllowed(const QUrl& url)
{
    // Plain http is let through only to the loopback names below; any other scheme or host is
    // refused.
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    if (url.scheme() == u"https") {
        return true;
    }
    const QString host = url.host();
    return url.scheme() == u"http" && (host == u"127.0.0.1" || host == u"::1" || host == u"localhost");
}

DavClient::DavClient(QString user, QString password, const CurlLibrary* library)
    : m_user(std::move(user))
    , m_password(std::move(password))
    , m_library(library)
{
}

DavResponse DavClient::Send(const DavRequest& request)
{
    if (!DavAddressAllowed(request.url)) {
        DavResponse refused;
        refused.error = u"the address %1 is neither https nor on this computer"_s.arg(request.url.toDisplayString());
        return refused;
    }
    HttpRequestHeader header;
    header.method = request.method;
    header.url = QString::fromUtf8(request.url.toEncoded());
    header.postData = request.body;
    header.followRedirects = request.followRedirects;
    header.maxResponseBytes = kMaxAnswerBytes;
    header.timeoutMs = kTimeoutMs;
    QString lines;
    for (const auto& [name, value] : request.headers) {
        // A value from the server (an entity tag) must not add header lines of its own.
        QString text = QString::fromUtf8(value);
        text.remove(u'\r').remove(u'\n');
        lines += QString::fromLatin1(name) + u": "_s + text + u"\r\n"_s;
    }
    if (!m_user.isEmpty()) {
        // For user "a" and password "b", the text "a:b" is base64-encoded to "YTpi".
        const QByteArray credentials = (m_user + u':' + m_password).toUtf8().toBase64();
        lines += u"Authorization: Basic "_s + QString::fromLatin1(credentials) + u"\r\n"_s;
    }
    header.extraHeaders = lines;

    QEventLoop loop;
    WaitingManager manager(m_library, loop);
    manager.AddRequest(header);
    // Blocks until a callback calls quit; the loop and the manager live in this frame, so both
    // outlast the request.
    loop.exec();
    return manager.response;
}
