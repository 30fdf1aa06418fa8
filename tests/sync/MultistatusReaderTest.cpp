/*
 * Tests ReadMultistatus, which turns a WebDAV multistatus body either into resources (hrefs,
 * statuses, parsed properties) plus an optional sync token, or into a problem text with no
 * resources. Also tests StatusLineCode, which takes the numeric code out of an HTTP status line.
 * Wrapped supplies the XML declaration and a root element declaring the DAV, CalDAV and
 * calendarserver prefixes, so each test writes only the responses.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>

#include "sync/MultistatusReader.h"

namespace {

QByteArray Wrapped(const QByteArray& inside)
{
    return R"(<?xml version="1.0" encoding="utf-8"?><d:multistatus xmlns:d="DAV:" )"
           R"(xmlns:c="urn:ietf:params:xml:ns:caldav" xmlns:cs="http://calendarserver.org/ns/">)"
        + inside + "</d:multistatus>";
}

TEST(MultistatusReader, ReadsCalendarsOfAHomeWithTheirProperties)
{
    // The home is a collection but not a calendar. The second response also carries a 404 propstat
    // for getetag, which must not blank its 200 properties. Component names come back upper-cased,
    // as vjournal shows.
    const Multistatus answer = ReadMultistatus(Wrapped(R"(
        <d:response><d:href>/user/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/></d:resourcetype>
        </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
        <d:response><d:href>/user/velmora-1/</d:href>
          <d:propstat><d:prop><d:resourcetype><d:collection/><c:calendar/></d:resourcetype>
            <d:displayname>Velmora</d:displayname><cs:getctag>"c1"</cs:getctag><d:sync-token>tok-1</d:sync-token>
            <c:supported-calendar-component-set><c:comp name="VEVENT"/><c:comp name="vjournal"/>
            </c:supported-calendar-component-set></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
          <d:propstat><d:prop><d:getetag/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>
        </d:response>)"));
    ASSERT_TRUE(answer.problem.isEmpty()) << answer.problem.toStdString();
    ASSERT_EQ(answer.resources.size(), 2u);
    EXPECT_TRUE(answer.resources[0].properties.isCollection);
    EXPECT_FALSE(answer.resources[0].properties.isCalendar);
    const DavProperties& calendar = answer.resources[1].properties;
    EXPECT_EQ(answer.resources[1].href, u"/user/velmora-1/");
    EXPECT_TRUE(calendar.isCalendar);
    EXPECT_EQ(calendar.displayName, u"Velmora");
    // The ctag keeps its quotes, taken as the element's text.
    EXPECT_EQ(calendar.ctag, u"\"c1\"");
    EXPECT_EQ(calendar.syncToken, u"tok-1");
    EXPECT_EQ(calendar.components, (QStringList { u"VEVENT"_qs, u"VJOURNAL"_qs }));
}

TEST(MultistatusReader, ReadsPrincipalHomeAndASyncCollectionAnswer)
{
    const Multistatus principal = ReadMultistatus(Wrapped(R"(<d:response><d:href>/</d:href><d:propstat><d:prop>
        <d:current-user-principal><d:href>/user/</d:href></d:current-user-principal>
        <c:calendar-home-set><d:href>/cal/user/</d:href></c:calendar-home-set>
        </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>)"));
    ASSERT_EQ(principal.resources.size(), 1u);
    EXPECT_EQ(principal.resources[0].properties.principalHref, u"/user/");
    EXPECT_EQ(principal.resources[0].properties.calendarHomeHref, u"/cal/user/");

    // A sync-collection answer: the &#13; entity followed by the newline gives CR LF in the
    // calendar data. A response with its own 404 status and no propstat reports a removal, and the
    // sync token sits at the multistatus level.
    const Multistatus changes = ReadMultistatus(Wrapped(R"(
        <d:response><d:href>/c/%7BA%7D.ics</d:href><d:propstat><d:prop><d:getetag>"e1"</d:getetag>
          <c:calendar-data>BEGIN:VCALENDAR&#13;
END:VCALENDAR</c:calendar-data></d:prop>
          <d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
        <d:response><d:href>/c/gone.ics</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>
        <d:sync-token>http://radicale.org/ns/sync/2</d:sync-token>)"));
    ASSERT_TRUE(changes.problem.isEmpty());
    ASSERT_EQ(changes.resources.size(), 2u);
    EXPECT_EQ(changes.resources[0].properties.etag, u"\"e1\"");
    EXPECT_EQ(changes.resources[0].properties.calendarData, u"BEGIN:VCALENDAR\r\nEND:VCALENDAR");
    // The status is 0 when a response carries its status only inside a propstat; the 404 below
    // sits on the response itself.
    EXPECT_EQ(changes.resources[0].status, 0);
    EXPECT_EQ(changes.resources[1].status, 404);
    EXPECT_EQ(changes.syncToken, u"http://radicale.org/ns/sync/2");
}

// Answers that must be refused as a whole, quickly, without a crash or a partial result.
TEST(MultistatusReader, RefusesHostileAndBrokenAnswers)
{
    // 100000 nested response elements that are never closed: a deep tree and an unfinished
    // document at once.
    QByteArray deep = Wrapped(QByteArray("<d:response>").repeated(100000));
    QByteArray huge = Wrapped("<d:response><d:href>/a</d:href></d:response>");
    // kMaxMultistatusBytes spaces after a complete document push it past the byte limit even
    // though the XML itself is well formed.
    huge.append(QByteArray(kMaxMultistatusBytes, ' '));
    QByteArray many;
    // The <= makes one more response than kMaxMultistatusResources, so the count is exactly one
    // over the limit.
    for (int i = 0; i <= kMaxMultistatusResources; ++i) {
        many += "<d:response><d:href>/" + QByteArray::number(i) + "</d:href></d:response>";
    }
    // a is 10 characters, b is ten a's (100) and c is eight b's (800). The answer must be refused
    // for its document type rather than expanded.
    const QByteArray entities
        = R"(<?xml version="1.0"?><!DOCTYPE d [<!ENTITY a "aaaaaaaaaa">)"
          R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">]>)"
          R"(<d:multistatus xmlns:d="DAV:"><d:response><d:href>&c;</d:href></d:response>)"
          R"(</d:multistatus>)";
    const struct {
        const char* name;
        QByteArray xml;
    } cases[] = {
        { "nested 100000 deep", deep },
        { "over 16 MiB", huge },
        { "more resources than the limit", Wrapped(many) },
        { "a document type with entities", entities },
        { "empty", QByteArray() },
        { "not XML", "HTTP/1.1 200 OK" },
        { "cut short", Wrapped("<d:response><d:href>/a</d:href></d:response>").chopped(5) },
        { "another root", R"(<x:multistatus xmlns:x="urn:other"><x:response/></x:multistatus>)" },
        { "no namespace", "<multistatus><response><href>/a</href></response></multistatus>" },
    };
    for (const auto& hostile : cases) {
        QElapsedTimer timer;
        timer.start();
        const Multistatus answer = ReadMultistatus(hostile.xml);
        EXPECT_FALSE(answer.problem.isEmpty()) << hostile.name;
        EXPECT_TRUE(answer.resources.empty()) << hostile.name;
        // Five seconds per case, so a reader that expands or walks hostile input slowly fails here
        // too.
        EXPECT_LT(timer.elapsed(), 5000) << hostile.name;
    }
}

// Missing or odd fields leave the properties empty rather than taking something else for them.
TEST(MultistatusReader, MissingFieldsStayEmpty)
{
    const Multistatus answer = ReadMultistatus(Wrapped(R"(
        <d:response><d:propstat><d:prop><d:getetag>"x"</d:getetag></d:prop>
          <d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
        <d:response><d:href>/no-status</d:href><d:propstat><d:prop><d:getetag>"y"</d:getetag></d:prop>
          </d:propstat></d:response>
        <d:response><d:href>/nested</d:href><d:propstat><d:prop><d:displayname>a<b>c</b>d</d:displayname>
          <d:getetag>"z"</d:getetag></d:prop><d:status>garbage</d:status></d:propstat></d:response>)"));
    ASSERT_TRUE(answer.problem.isEmpty());
    // The first names no address and is dropped; the others' properties came with no 200 status.
    ASSERT_EQ(answer.resources.size(), 2u);
    EXPECT_TRUE(answer.resources[0].properties.etag.isEmpty());
    EXPECT_TRUE(answer.resources[1].properties.etag.isEmpty());
    EXPECT_TRUE(answer.resources[1].properties.displayName.isEmpty());
}

TEST(MultistatusReader, StatusLineCodes)
{
    const struct {
        const char* line;
        int code;
    } cases[] = { { "HTTP/1.1 200 OK", 200 }, { "HTTP/1.1 404 Not Found", 404 }, { "HTTP/1.1", 0 }, { "200 OK", 0 },
        { "HTTP/1.1 99999 Odd", 0 }, { "HTTP/1.1 abc", 0 }, { "", 0 } };
    for (const auto& entry : cases) {
        EXPECT_EQ(StatusLineCode(QString::fromLatin1(entry.line)), entry.code) << entry.line;
    }
}

} // namespace
