/*
 * Tests the CalDAV HTTP client against a LocalHttpServer on loopback. Each test routes one path to
 * a handler that writes a fixed answer, sends a single DavRequest, and checks both the DavResponse
 * fields and what the server recorded receiving. The failure cases use a port where nothing
 * listens, an answer one byte over the client's cap, and plain http to a host that is not local.
 */
#include <gtest/gtest.h>

#include "support/LocalHttpServer.h"
#include "sync/DavClient.h"

using namespace Qt::StringLiterals;

namespace {

// What the program's HTTP requests carry for CalDAV: any method, a body, header lines; the answer's entity tag; a
// redirect answered, not followed; and the cap on an answer.
TEST(DavClient, SendsMethodBodyAndHeadersAndReadsTheEntityTag)
{
    LocalHttpServer server;
    server.Route("/cal/", [](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
        connection.Respond(207, "<multistatus/>", "ETag: \"abc\"\r\n");
    });
    DavClient client(u"user"_s, u"secret"_s);
    DavRequest request;
    request.method = "PROPFIND";
    request.url = QUrl(server.Address() + u"/cal/"_s);
    request.body = "<propfind/>";
    // A value from a server must not smuggle in header lines of its own.
    request.headers = { { "Depth", "1" }, { "If-Match", "\"x\"\r\nX-Injected: yes" } };
    const DavResponse response = client.Send(request);
    ASSERT_TRUE(response.answered) << response.error.toStdString();
    EXPECT_EQ(response.status, 207);
    EXPECT_EQ(response.etag, u"\"abc\"");
    EXPECT_EQ(response.body, "<multistatus/>");
    const std::vector<LocalHttpServer::Request> requests = server.Requests();
    // A single recorded request means the client opened exactly one connection for this send.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PROPFIND");
    EXPECT_EQ(requests[0].body, "<propfind/>");
    EXPECT_EQ(requests[0].headers.at("depth"), "1");
    // The CR LF inside the If-Match value must not reach the wire as a line of its own; if it did,
    // the server would record an x-injected header.
    EXPECT_EQ(requests[0].headers.count("x-injected"), 0u);
    EXPECT_EQ(requests[0].headers.at("authorization"), "Basic dXNlcjpzZWNyZXQ=");
}

TEST(DavClient, AnswersARedirectWithoutFollowingIt)
{
    LocalHttpServer server;
    server.Route("/.well-known/caldav", [](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
        connection.Respond(301, "", "Location: /dav/\r\n");
    });
    DavClient client({}, {});
    DavRequest request;
    request.method = "PROPFIND";
    request.url = QUrl(server.Address() + u"/.well-known/caldav"_s);
    const DavResponse response = client.Send(request);
    ASSERT_TRUE(response.answered) << response.error.toStdString();
    EXPECT_EQ(response.status, 301);
    EXPECT_EQ(response.location, u"/dav/");
    // One request only: the 301 came back to the caller and was not followed to /dav/, which has
    // no route here anyway.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(DavClient, ReportsWhatKeptTheAnswerAway)
{
    LocalHttpServer server;
    server.Route("/huge", [](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
        // One byte past kMaxAnswerBytes, so the answer goes over the cap by the smallest possible
        // amount.
        connection.Respond(207, std::string(DavClient::kMaxAnswerBytes + 1, ' '));
    });
    DavClient client({}, {});
    const struct {
        const char* name;
        QUrl url;
    } cases[] = {
        { "closed port", QUrl(u"http://127.0.0.1:%1/"_s.arg(LocalHttpServer::RefusingPort())) },
        { "over the cap", QUrl(server.Address() + u"/huge"_s) },
        { "plain http elsewhere", QUrl(u"http://dav.velmora.example/"_s) },
    };
    for (const auto& entry : cases) {
        DavRequest request;
        request.method = "REPORT";
        request.url = entry.url;
        const DavResponse response = client.Send(request);
        // Every case must give no answer, no success and a non-empty error text, so a caller can
        // report why.
        EXPECT_FALSE(response.answered) << entry.name;
        EXPECT_FALSE(response.Succeeded()) << entry.name;
        EXPECT_FALSE(response.error.isEmpty()) << entry.name;
    }
}

} // namespace
