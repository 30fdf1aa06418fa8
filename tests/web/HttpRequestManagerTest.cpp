/*
 * Tests the request manager against a local HTTP server by subclassing it so that every
 * notification is recorded. RecordingManager's response, finish and timeout hooks each check that
 * they run on the application object's thread. Each hook appends an event string and fills the
 * Outcome kept under the request id. A test adds requests and spins the Qt event loop with
 * WaitForEvents until the expected number of events has arrived. It then compares the recorded
 * events and outcomes, and the requests the server saw, with what it expects. WaitForSweep checks
 * that finished or deleted requests are finally released. The tests expect a new manager's ids to
 * start at 100 and count up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include "support/LocalHttpServer.h"
#include "web/CurlLibrary.h"
#include "web/HttpRequestManager.h"

using namespace Qt::StringLiterals;

namespace {

// Upper bound for each wait on the event loop. It leaves room for a loaded machine, while a
// missing event fails the wait instead of hanging the test.
constexpr int kWaitMs = 10000;

// What a request looked like when it finished.
struct Outcome {
    // The response hook fills the first fields and secure. The finish hook fills readSucceeded,
    // body and receivedCount, so a request that only timed out keeps their defaults.
    int statusCode = 0;
    qint64 contentLength = 0;
    QString lastModified;
    QString server;
    bool readSucceeded = false;
    std::string body;
    qint64 receivedCount = 0;
    bool secure = false;
};

// Records every notification in order, as "response 100", "finished 100", "timeout 100".
class RecordingManager final : public HttpRequestManager {
public:
    using HttpRequestManager::HttpRequestManager;

    // One string per notification in arrival order, so tests can check stage order and that
    // nothing arrives late or twice.
    std::vector<std::string> events;
    // operator[] creates an entry on first use, so looking up an id that was never reported yields
    // a default Outcome rather than an error.
    std::map<int, Outcome> outcomes;

    // qWaitFor keeps processing Qt events while it polls, which lets the manager deliver its
    // notifications. It returns false if fewer than count events arrived within timeoutMs.
    bool WaitForEvents(std::size_t count, int timeoutMs = kWaitMs)
    {
        return QTest::qWaitFor([&] { return events.size() >= count; }, timeoutMs);
    }

protected:
    // A notification delivered on any other thread fails the current test instead of going
    // unnoticed.
    static void ExpectUserInterfaceThread()
    {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    }

    // A refused or unusable connection still reaches this stage, with status 0, as the failure
    // tests show.
    void OnResponseReceived(HttpRequest& request) override
    {
        ExpectUserInterfaceThread();
        events.push_back("response " + std::to_string(request.Id()));
        Outcome& outcome = outcomes[request.Id()];
        outcome.statusCode = request.StatusCode();
        outcome.contentLength = request.ContentLength();
        outcome.lastModified = request.LastModified();
        outcome.server = request.Server();
        // Only the secure bit of openFlags is kept; any other flags are ignored here.
        outcome.secure = (request.Header().openFlags & HttpRequestHeader::kFlagSecure) != 0;
    }

    void OnRequestFinished(HttpRequest& request) override
    {
        ExpectUserInterfaceThread();
        events.push_back("finished " + std::to_string(request.Id()));
        Outcome& outcome = outcomes[request.Id()];
        outcome.readSucceeded = request.ReadSucceeded();
        outcome.receivedCount = request.ReceivedCount();
        // The receive buffer serves as its own lock, so the bytes are copied while it is held.
        std::scoped_lock lock(request.ReceiveBuffer());
        outcome.body = request.ReceiveBuffer().bytes;
    }

    // Only the event is recorded: a timed-out request gets no finish notification, so its finish
    // fields stay at their defaults.
    void OnRequestTimeout(HttpRequest& request) override
    {
        ExpectUserInterfaceThread();
        events.push_back("timeout " + std::to_string(request.Id()));
    }
};

// Only the url is set, so every other field keeps its default; the tests show that this means a
// GET with no Range header.
HttpRequestHeader Get(const QString& url)
{
    HttpRequestHeader header;
    header.url = url;
    return header;
}

// Sends the head of an answer at once, then one byte every 50 ms until the client goes.
void Slow(const LocalHttpServer::Request&, LocalHttpServer::Connection& connection)
{
    // Content-Length promises 100000 bytes, so the client keeps waiting. At one byte per 50 ms the
    // body would take about 5000 seconds, far past any limit a test sets.
    if (!connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n")) {
        return;
    }
    // Send fails once the client has closed the connection, which ends this handler.
    while (connection.Send("x")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

class HttpRequestManagerTest : public ::testing::Test {
protected:
    HttpRequestManagerTest()
    {
        // An 11-byte body with Server and Last-Modified headers that the first test reads back
        // from the response stage.
        m_server.Route("/hello", [](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
            connection.Respond(
                200, "hello world", "Server: LocalTest/1.0\r\nLast-Modified: Mon, 07 Dec 2026 09:00:00 GMT\r\n");
        });
        m_server.Route("/slow", &Slow);
    }

    // Url("/hello") gives the server's address with /hello appended; the first test shows the host
    // part is 127.0.0.1.
    QString Url(const char* path) const { return m_server.Address() + QString::fromUtf8(path); }

    // Waits until the retired requests are swept away.
    bool WaitForSweep(RecordingManager& manager)
    {
        // Both counts must reach zero, because a finished or deleted request first moves to the
        // retired ones and is only swept later.
        return QTest::qWaitFor([&] { return manager.ActiveCount() == 0 && manager.RetiredCount() == 0; }, kWaitMs);
    }

    LocalHttpServer m_server;
};

// Two requests on one manager check several things: ids count up from 100, host, port and path are
// known as soon as a request is added, and each request's response comes before its finish.
TEST_F(HttpRequestManagerTest, NormalAnswerIsReportedInStageOrderWithItsResponseInformation)
{
    RecordingManager manager;
    HttpRequestHeader header = Get(Url("/hello"));
    // Extra headers are CRLF-ended lines sent as given; the server's map shows them under
    // lowercase names.
    header.extraHeaders = u"X-One: 1\r\nX-Two: two\r\n"_s;
    EXPECT_EQ(manager.AddRequest(header), 100);
    EXPECT_EQ(manager.AddRequest(Get(Url("/hello?second=1"))), 101);
    EXPECT_EQ(manager.FindRequest(100)->HostName(), u"127.0.0.1"_s);
    EXPECT_EQ(manager.FindRequest(100)->Port(), m_server.Port());
    EXPECT_EQ(manager.FindRequest(101)->Path(), u"/hello?second=1"_s);

    // Four events: a response and a finish for each of the two requests.
    ASSERT_TRUE(manager.WaitForEvents(4));
    // Only the order within one request is checked, since the two transfers may interleave in any
    // way.
    for (const int id : { 100, 101 }) {
        SCOPED_TRACE(id);
        const auto response = std::find(manager.events.begin(), manager.events.end(), "response " + std::to_string(id));
        const auto finished = std::find(manager.events.begin(), manager.events.end(), "finished " + std::to_string(id));
        ASSERT_NE(response, manager.events.end());
        ASSERT_NE(finished, manager.events.end());
        EXPECT_LT(response, finished);
        const Outcome& outcome = manager.outcomes[id];
        EXPECT_EQ(outcome.statusCode, 200);
        // 11 is the length of "hello world", the whole body.
        EXPECT_EQ(outcome.contentLength, 11);
        EXPECT_EQ(outcome.server, u"LocalTest/1.0"_s);
        EXPECT_EQ(outcome.lastModified, u"Mon, 07 Dec 2026 09:00:00 GMT"_s);
        EXPECT_TRUE(outcome.readSucceeded);
        EXPECT_EQ(outcome.body, "hello world");
        EXPECT_EQ(outcome.receivedCount, 11);
        // A finished request leaves the active ones at once.
        EXPECT_EQ(manager.FindRequest(id), nullptr);
    }

    // The requests may reach the server in either order, so the /hello one is picked by its
    // target.
    const std::vector<LocalHttpServer::Request> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2U);
    const auto first = requests[0].target == "/hello" ? requests[0] : requests[1];
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.headers.at("x-one"), "1");
    EXPECT_EQ(first.headers.at("x-two"), "two");
    // The manager adds a User-Agent header without it being set in the header.
    EXPECT_NE(first.headers.at("user-agent").find("Velmora/"), std::string::npos);
    // With rangeStart left at 0, no Range header is sent.
    EXPECT_EQ(first.headers.count("range"), 0U);
    EXPECT_TRUE(WaitForSweep(manager));
}

TEST_F(HttpRequestManagerTest, RangeStartAsksForTheRestOfTheBody)
{
    const std::string content(3000, 'a');
    // The server sends 2000 'b' bytes with status 206 only for the exact header "bytes=1000-", and
    // 3000 'a' bytes otherwise. A body of 'b' bytes therefore proves both that the range was sent
    // and that the partial body was kept as it came.
    m_server.Route("/file", [&](const LocalHttpServer::Request& request, LocalHttpServer::Connection& connection) {
        // headers.at throws for a missing key, hence the count check first.
        const std::string range = request.headers.count("range") != 0 ? request.headers.at("range") : "";
        if (range == "bytes=1000-") {
            connection.Respond(206, std::string(2000, 'b'), "Content-Range: bytes 1000-2999/3000\r\n");
        } else {
            connection.Respond(200, content);
        }
    });
    RecordingManager manager;
    HttpRequestHeader header = Get(Url("/file"));
    header.rangeStart = 1000;
    const int id = manager.AddRequest(header);
    ASSERT_TRUE(manager.WaitForEvents(2));
    EXPECT_EQ(m_server.Requests().at(0).headers.at("range"), "bytes=1000-");
    EXPECT_EQ(manager.outcomes[id].statusCode, 206);
    EXPECT_EQ(manager.outcomes[id].body, std::string(2000, 'b'));
}

TEST_F(HttpRequestManagerTest, VerbsAndBodies)
{
    m_server.Route("/echo", [](const LocalHttpServer::Request& request, LocalHttpServer::Connection& connection) {
        connection.Respond(200, request.method + " " + request.body);
    });
    struct Case {
        int verb;
        QByteArray body;
        std::string sent;
    };
    // kPostForm goes out as POST, a POST with no body still says POST, and an unknown verb number
    // such as 7 is sent as GET.
    const Case cases[] = {
        { HttpRequestHeader::kGet, {}, "GET " },
        { HttpRequestHeader::kPost, "a=1&b=2", "POST a=1&b=2" },
        { HttpRequestHeader::kPostForm, "form", "POST form" },
        { HttpRequestHeader::kPost, {}, "POST " },
        { HttpRequestHeader::kDelete, "gone", "DELETE gone" },
        { 7, {}, "GET " },
    };
    // A new manager per case keeps each id at 100 and each event count starting from zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        RecordingManager manager;
        HttpRequestHeader header = Get(Url("/echo"));
        header.verb = c.verb;
        header.postData = c.body;
        const int id = manager.AddRequest(header);
        ASSERT_TRUE(manager.WaitForEvents(2));
        EXPECT_EQ(manager.outcomes[id].body, c.sent);
    }
}

// A refused connection produces a response stage with status 0 and then a normal finish with
// nothing read. It produces no timeout.
TEST_F(HttpRequestManagerTest, RefusedConnectionStillFinishesWithNothingRead)
{
    RecordingManager manager;
    const int id = manager.AddRequest(Get(u"http://127.0.0.1:%1/hello"_s.arg(LocalHttpServer::RefusingPort())));
    ASSERT_TRUE(manager.WaitForEvents(2));
    EXPECT_EQ(manager.events, (std::vector<std::string> { "response 100", "finished 100" }));
    const Outcome& outcome = manager.outcomes[id];
    EXPECT_EQ(outcome.statusCode, 0);
    EXPECT_FALSE(outcome.readSucceeded);
    EXPECT_TRUE(outcome.body.empty());
}

// Each bad address still ends with a finish that reads nothing. Only the last event is checked, so
// whether a response stage comes first is left open.
TEST_F(HttpRequestManagerTest, MalformedAndForeignAddressesFinishUnread)
{
    for (const QString& url : { u"not an address"_s, u"file:///etc/passwd"_s, u"ftp://127.0.0.1/"_s, QString() }) {
        SCOPED_TRACE(url.toStdString());
        RecordingManager manager;
        const int id = manager.AddRequest(Get(url));
        ASSERT_TRUE(manager.WaitForEvents(2));
        EXPECT_EQ(manager.events.back(), "finished " + std::to_string(id));
        EXPECT_FALSE(manager.outcomes[id].readSucceeded);
        EXPECT_TRUE(manager.outcomes[id].body.empty());
    }
}

TEST_F(HttpRequestManagerTest, UnusableLibcurlFailsRequestsLikeARefusedConnection)
{
    // A library that is not there, and one that is there but has none of libcurl's functions.
    for (const char* fileName : { "libvelmora-no-such-curl.so.4", "libc.so.6" }) {
        SCOPED_TRACE(fileName);
        // The first name matches no file; the second loads but lacks libcurl's functions. Either
        // way Api is null and Error is not empty.
        const CurlLibrary library(fileName);
        EXPECT_EQ(library.Api(), nullptr);
        EXPECT_NE(library.Error(), "");
        // The library is declared before the manager in the loop body, so it outlives the manager.
        RecordingManager manager(&library);
        const int id = manager.AddRequest(Get(Url("/hello")));
        // With no usable library, the address is not even split into its parts.
        EXPECT_TRUE(manager.FindRequest(id)->HostName().isEmpty());
        ASSERT_TRUE(manager.WaitForEvents(2));
        EXPECT_EQ(manager.events, (std::vector<std::string> { "response 100", "finished 100" }));
        EXPECT_EQ(manager.outcomes[id].statusCode, 0);
        EXPECT_FALSE(manager.outcomes[id].readSucceeded);
        EXPECT_TRUE(manager.outcomes[id].body.empty());
        EXPECT_TRUE(WaitForSweep(manager));
    }
    // No request from either broken library reached the server.
    EXPECT_TRUE(m_server.Requests().empty());
    // Using broken libraries leaves the shared instance usable.
    EXPECT_NE(CurlLibrary::Shared().Api(), nullptr) << CurlLibrary::Shared().Error();
}

// The 300 ms limit ends the slow transfer with a timeout event instead of a finish. The 290 ms
// bound allows 10 ms of timer slack.
TEST_F(HttpRequestManagerTest, TimeLimitEndsTheRequestWithoutFinishing)
{
    RecordingManager manager;
    HttpRequestHeader header = Get(Url("/slow"));
    header.timeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    manager.AddRequest(header);
    ASSERT_TRUE(manager.WaitForEvents(2));
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_EQ(manager.events, (std::vector<std::string> { "response 100", "timeout 100" }));
    // The server sees the transfer end, and nothing more is reported.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.ClosedConnections() == 1; }, kWaitMs));
    EXPECT_TRUE(WaitForSweep(manager));
    // The extra 200 ms gives any late finish or timeout a chance to show up before the count is
    // checked.
    QTest::qWait(200);
    EXPECT_EQ(manager.events.size(), 2U);
}

TEST_F(HttpRequestManagerTest, TransferBelowTheLowSpeedLimitFailsBeforeTheTimeLimit)
{
    // Two bytes a second, against a floor of 100 bytes a second held for one second.
    m_server.Route("/crawl", [](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
        if (!connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n")) {
            return;
        }
        while (connection.Send("x")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    // At 500 ms per byte the rate is 2 bytes a second, under the 100 bytes a second floor. After
    // one second below it, the transfer fails with a finish, long before the 60 s limit; the 8000
    // ms bound leaves room.
    RecordingManager manager;
    HttpRequestHeader header = Get(Url("/crawl"));
    header.timeoutMs = 60000;
    header.lowSpeedBytes = 100;
    header.lowSpeedSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    const int id = manager.AddRequest(header);
    ASSERT_TRUE(manager.WaitForEvents(2));
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_EQ(manager.events, (std::vector<std::string> { "response 100", "finished 100" }));
    EXPECT_FALSE(manager.outcomes[id].readSucceeded);
}

TEST_F(HttpRequestManagerTest, RequestKeepsNoMoreOfTheBodyThanItsCap)
{
    // "hello world" is 11 bytes.
    for (const auto& [cap, read] : { std::pair { 11, true }, std::pair { 10, false }, std::pair { 0, false } }) {
        SCOPED_TRACE(cap);
        RecordingManager manager;
        HttpRequestHeader header = Get(Url("/hello"));
        header.maxResponseBytes = cap;
        const int id = manager.AddRequest(header);
        ASSERT_TRUE(manager.WaitForEvents(2));
        EXPECT_EQ(manager.outcomes[id].readSucceeded, read);
        EXPECT_EQ(manager.outcomes[id].body, std::string("hello world").substr(0, std::size_t(cap)));
    }
}

TEST_F(HttpRequestManagerTest, DeleteRequestAbortsTheTransfer)
{
    RecordingManager manager;
    const int id = manager.AddRequest(Get(Url("/slow")));
    // The response stage and at least one body byte make sure the transfer is under way before it
    // is deleted.
    ASSERT_TRUE(manager.WaitForEvents(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.FindRequest(id)->ReceivedCount() > 0; }, kWaitMs));
    manager.DeleteRequest(id);
    // An unknown id is ignored.
    manager.DeleteRequest(12345);
    EXPECT_EQ(manager.FindRequest(id), nullptr);
    // The deleted request leaves the active ones at once but remains retired until the sweep.
    EXPECT_EQ(manager.RetiredCount(), 1U);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.ClosedConnections() == 1; }, kWaitMs));
    EXPECT_TRUE(WaitForSweep(manager));
    // A deleted request gets no finish or timeout notification.
    EXPECT_EQ(manager.events, (std::vector<std::string> { "response 100" }));
}

TEST_F(HttpRequestManagerTest, EndlessBodyIsCutAtTheCapAndReadsAsFailed)
{
    // No Content-Length and endless 64 KiB chunks, so only the manager's default cap can end the
    // transfer. The longer 60 s wait allows time to receive the whole cap.
    m_server.Route("/endless", [](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
        if (!connection.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) {
            return;
        }
        const std::string chunk(64 * 1024, 'e');
        while (connection.Send(chunk)) { }
    });
    RecordingManager manager;
    const int id = manager.AddRequest(Get(Url("/endless")));
    ASSERT_TRUE(manager.WaitForEvents(2, 60000));
    const Outcome& outcome = manager.outcomes[id];
    EXPECT_FALSE(outcome.readSucceeded);
    EXPECT_EQ(outcome.receivedCount, HttpRequestManager::kMaxResponseBytes);
    EXPECT_EQ(qint64(outcome.body.size()), HttpRequestManager::kMaxResponseBytes);
}

TEST_F(HttpRequestManagerTest, RedirectsAreFollowedFiveTimesAtMost)
{
    // /r0 answers; /rN sends on to /r(N-1); /loop sends to itself.
    m_server.Route("/r0", [](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
        connection.Respond(200, "arrived");
    });
    // Routes /r1 to /r6, each redirecting one step closer to /r0.
    for (int n = 1; n <= 6; ++n) {
        m_server.Route(
            "/r" + std::to_string(n), [n](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
                connection.Respond(302, "", "Location: /r" + std::to_string(n - 1) + "\r\n");
            });
    }
    m_server.Route("/loop", [](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
        connection.Respond(302, "", "Location: /loop\r\n");
    });
    struct Case {
        const char* path;
        bool arrives;
    };
    // /r5 needs five redirects to reach /r0 and succeeds. /r6 needs six and fails with an empty
    // body, and /loop never ends on its own.
    for (const Case& c : { Case { "/r5", true }, Case { "/r6", false }, Case { "/loop", false } }) {
        SCOPED_TRACE(c.path);
        RecordingManager manager;
        const int id = manager.AddRequest(Get(Url(c.path)));
        ASSERT_TRUE(manager.WaitForEvents(2));
        EXPECT_EQ(manager.outcomes[id].readSucceeded, c.arrives);
        EXPECT_EQ(manager.outcomes[id].body, c.arrives ? "arrived" : "");
        if (c.arrives) {
            // The response reported is the one the body belongs to, not a redirect.
            EXPECT_EQ(manager.outcomes[id].statusCode, 200);
        }
    }
    const std::vector<LocalHttpServer::Request> requests = m_server.Requests();
    // Six requests for /loop: the first one plus five followed redirects, so following stops after
    // the fifth.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/loop"; }), 6);
}

TEST_F(HttpRequestManagerTest, NamedProxyCarriesTheRequestAndItsCredentials)
{
    m_server.Route("/through", [](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
        connection.Respond(200, "proxied");
    });
    RecordingManager manager;
    // The host in the url is never looked up by the client. The proxy fields route the request to
    // the local server, which sees the absolute url as its target along with a Basic
    // Proxy-Authorization header.
    HttpRequestHeader header = Get(u"http://velmora.invalid/through"_s);
    header.proxyHost = u"127.0.0.1"_s;
    header.proxyPort = m_server.Port();
    header.proxyUser = u"user"_s;
    header.proxyPassword = u"secret"_s;
    const int id = manager.AddRequest(header);
    ASSERT_TRUE(manager.WaitForEvents(2));
    EXPECT_EQ(manager.outcomes[id].body, "proxied");
    const LocalHttpServer::Request request = m_server.Requests().at(0);
    EXPECT_EQ(request.target, "http://velmora.invalid/through");
    EXPECT_EQ(request.headers.at("proxy-authorization"), "Basic dXNlcjpzZWNyZXQ=");
}

TEST_F(HttpRequestManagerTest, ShutdownWithRequestsInFlightEndsWithinItsWait)
{
    auto manager = std::make_unique<RecordingManager>();
    for (int i = 0; i < 3; ++i) {
        manager->AddRequest(Get(Url("/slow")));
    }
    // Three events, the response stage of each slow transfer, show all three are under way when
    // the manager is destroyed.
    ASSERT_TRUE(manager->WaitForEvents(3));
    QElapsedTimer clock;
    clock.start();
    // Destroying the manager must abort all three transfers within kShutdownWaitMs, and the server
    // must then see three closed connections.
    manager.reset();
    EXPECT_LT(clock.elapsed(), HttpRequestManager::kShutdownWaitMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.ClosedConnections() == 3; }, kWaitMs));
}

TEST_F(HttpRequestManagerTest, OnlyHttpsAddressesAreMarkedSecure)
{
    RecordingManager manager;
    // Nothing listens on the https port: the request fails after its connect stage all the same.
    const int secure = manager.AddRequest(Get(u"https://127.0.0.1:%1/"_s.arg(LocalHttpServer::RefusingPort())));
    const int plain = manager.AddRequest(Get(Url("/hello")));
    EXPECT_EQ(manager.FindRequest(secure)->Scheme(), u"https"_s);
    ASSERT_TRUE(manager.WaitForEvents(4));
    EXPECT_TRUE(manager.outcomes[secure].secure);
    EXPECT_FALSE(manager.outcomes[plain].secure);
}

} // namespace
