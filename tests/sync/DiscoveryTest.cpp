/*
 * Tests CalDAV discovery and its address rule against ScriptedServer, a DavExchange that answers
 * from a function of the request and records each request in asked, so no network is used. Answer,
 * Multistatus and Found build 207 bodies by hand with the DAV and CalDAV prefixes. The checks
 * cover which addresses may be contacted, how far a well-known redirect is followed, and that a
 * calendar home on another host is refused without being requested.
 */
#include <functional>

#include <gtest/gtest.h>

#include "sync/Discovery.h"

using namespace Qt::StringLiterals;

namespace {

// A server answering from a script: a function of the request.
class ScriptedServer final : public DavExchange {
public:
    explicit ScriptedServer(std::function<DavResponse(const DavRequest&)> answer)
        : m_answer(std::move(answer))
    {
    }

    DavResponse Send(const DavRequest& request) override
    {
        // Each request adds one line of method, a space and the full URL, so tests can count
        // requests and search them for a host name.
        asked.append(QString::fromLatin1(request.method) + u' ' + request.url.toString());
        return m_answer(request);
    }

    QStringList asked;

private:
    std::function<DavResponse(const DavRequest&)> m_answer;
};

DavResponse Answer(int status, const QByteArray& body = {}, const QString& location = {})
{
    // answered is set, so every scripted reply counts as having reached the server.
    DavResponse response;
    response.answered = true;
    response.status = status;
    response.body = body;
    response.location = location;
    return response;
}

QByteArray Multistatus(const QByteArray& responses)
{
    return R"(<d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">)" + responses + "</d:multistatus>";
}

QByteArray Found(const QByteArray& href, const QByteArray& properties)
{
    // Properties sit inside a propstat with a 200 status line, the only form from which the reader
    // takes properties.
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop>" + properties
        + "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

TEST(Discovery, AddressesOnlyOverHttpsOrOnThisComputer)
{
    const struct {
        const char* url;
        bool allowed;
    } cases[] = { { "https://dav.velmora.example/", true }, { "http://127.0.0.1:5232/", true },
        { "http://[::1]:5232/", true }, { "http://localhost/", true }, { "http://dav.velmora.example/", false },
        { "http://127.0.0.1.velmora.example/", false }, { "ftp://127.0.0.1/", false }, { "file:///etc/", false },
        { "https:///nohost", false } };
    for (const auto& entry : cases) {
        EXPECT_EQ(DavAddressAllowed(QUrl(QString::fromLatin1(entry.url))), entry.allowed) << entry.url;
    }
}

// The root names no principal: the well-known address decides, and its redirects are followed only to the same
// scheme and host, or to https.
TEST(Discovery, FollowsTheWellKnownRedirectOnlyWhereItMayLead)
{
    const struct {
        const char* name;
        QString location;
        bool found;
    } cases[] = {
        { "same host", u"/dav/"_s, true },
        { "plain http elsewhere", u"http://dav.velmora.example/dav/"_s, false },
        { "back to itself", u"/.well-known/caldav"_s, false },
    };
    for (const auto& redirect : cases) {
        // The script leads from the well-known redirect to /dav/, then to the principal /dav/me/,
        // then to the home /dav/me/cal/ with one calendar in it. Any other path, the root
        // included, answers with a plain collection that names no principal.
        ScriptedServer server([&](const DavRequest& request) {
            const QString path = request.url.path();
            if (path == u"/.well-known/caldav") {
                // Discovery must ask the exchange not to follow redirects itself, so that it can
                // check each Location before going there.
                EXPECT_FALSE(request.followRedirects);
                return Answer(301, {}, redirect.location);
            }
            if (path == u"/dav/") {
                return Answer(207,
                    Multistatus(Found("/dav/",
                        "<d:current-user-principal><d:href>/dav/me/</d:href>"
                        "</d:current-user-principal>")));
            }
            if (path == u"/dav/me/") {
                return Answer(207,
                    Multistatus(Found("/dav/me/",
                        "<c:calendar-home-set><d:href>/dav/me/cal/</d:href>"
                        "</c:calendar-home-set>")));
            }
            if (path == u"/dav/me/cal/") {
                return Answer(207,
                    Multistatus(Found("/dav/me/cal/velmora/",
                        "<d:resourcetype><d:collection/><c:calendar/></d:resourcetype>"
                        "<d:displayname>Velmora</d:displayname>")));
            }
            return Answer(207, Multistatus(Found("/", "<d:resourcetype><d:collection/></d:resourcetype>")));
        });
        CalDavRequests requests(server);
        const DiscoveryResult result = Discovery(requests).Find(QUrl(u"http://127.0.0.1:8008/"_s));
        EXPECT_EQ(result.error.isEmpty(), redirect.found) << redirect.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.calendar.isValid(), redirect.found) << redirect.name;
        if (redirect.found) {
            EXPECT_EQ(result.calendar, QUrl(u"http://127.0.0.1:8008/dav/me/cal/velmora/"_s));
            EXPECT_FALSE(result.created);
        }
        // In no case may a request reach the other host, whether through the redirect or through
        // anything learned after it.
        EXPECT_FALSE(server.asked.join(u'\n').contains(u"velmora.example"_s)) << redirect.name;
        EXPECT_LE(server.asked.size(), 12) << redirect.name;
    }
}

// A calendar home on another server is not followed either.
TEST(Discovery, RefusesAHomeOnAnotherServer)
{
    ScriptedServer server([](const DavRequest& request) {
        if (request.url.path() == u"/") {
            return Answer(207,
                Multistatus(Found("/",
                    "<d:current-user-principal><d:href>/me/</d:href>"
                    "</d:current-user-principal>")));
        }
        return Answer(207,
            Multistatus(Found("/me/",
                "<c:calendar-home-set><d:href>http://dav.velmora.example/"
                "cal/</d:href></c:calendar-home-set>")));
    });
    CalDavRequests requests(server);
    const DiscoveryResult result = Discovery(requests).Find(QUrl(u"http://127.0.0.1:8008/"_s));
    EXPECT_FALSE(result.error.isEmpty());
    // Only the root and the principal are asked; the foreign home is refused from its address
    // alone.
    EXPECT_EQ(server.asked.size(), 2);
    EXPECT_FALSE(server.asked.join(u'\n').contains(u"velmora.example"_s));
}

} // namespace
