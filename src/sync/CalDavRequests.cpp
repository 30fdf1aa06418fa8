/*
 * Builds the XML body and headers of each WebDAV and CalDAV request and sends it once through the
 * DavExchange. Listing requests go through Listing, which accepts only a 207 answer and reads it
 * with ReadMultistatus. Write requests go through Write, which keeps the status and entity tag and
 * treats only a missing answer as an error, leaving the status for the caller to judge.
 * PropfindOnce returns the exchange's response as it is.
 */
#include "sync/CalDavRequests.h"

using namespace Qt::StringLiterals;

namespace {

const QByteArray kXml = "application/xml; charset=utf-8";

// root may carry attributes after a space, so the closing tag takes only the part before the first
// space: "D:propfind" closes as "</D:propfind>". Every document declares the D, C and CS
// namespaces, whether or not its body uses them.
QByteArray Document(const QString& root, const QString& inside)
{
    return (uR"(<?xml version="1.0" encoding="utf-8"?>)"_s + u'<' + root
        + uR"( xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav" xmlns:CS="http://calendarserver.org/ns/">)"_s
        + inside + u"</"_s + root.section(u' ', 0, 0) + u'>')
        .toUtf8();
}

// Escapes &, <, > and double quotes, so tokens, hrefs and names can sit inside element text.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QUrl ResolveHref(const QUrl& base, const QString& href)
{
    // href is taken as already percent-encoded. A path such as "/cal/a.ics" keeps base's scheme
    // and host.
    return base.resolved(QUrl::fromEncoded(href.toUtf8()));
}

CalDavRequests::CalDavRequests(DavExchange& exchange)
    : m_exchange(exchange)
{
}

DavResponse CalDavRequests::PropfindOnce(const QUrl& url, int depth, const QString& properties)
{
    DavRequest request;
    request.method = "PROPFIND";
    request.url = url;
    request.body = Document(u"D:propfind"_s, u"<D:prop>"_s + properties + u"</D:prop>"_s);
    // Depth 0 asks for the resource itself; depth 1 asks for its direct members as well.
    request.headers = { { "Depth", QByteArray::number(depth) }, { "Content-Type", kXml } };
    return m_exchange.Send(request);
}

DavListing CalDavRequests::Propfind(const QUrl& url, int depth, const QString& properties)
{
    DavRequest request;
    request.method = "PROPFIND";
    request.url = url;
    request.body = Document(u"D:propfind"_s, u"<D:prop>"_s + properties + u"</D:prop>"_s);
    request.headers = { { "Depth", QByteArray::number(depth) }, { "Content-Type", kXml } };
    return Listing(request);
}

DavListing CalDavRequests::SyncCollection(const QUrl& calendar, const QString& token)
{
    DavRequest request;
    request.method = "REPORT";
    request.url = calendar;
    // sync-level 1 covers only the calendar's direct members. Only entity tags are asked for, so
    // changed data must be fetched afterwards with Multiget.
    request.body = Document(u"D:sync-collection"_s,
        u"<D:sync-token>"_s + Escaped(token) + u"</D:sync-token><D:sync-level>1</D:sync-level>"_s
            + u"<D:prop><D:getetag/></D:prop>"_s);
    request.headers = { { "Depth", "1" }, { "Content-Type", kXml } };
    return Listing(request);
}

DavListing CalDavRequests::ListEntityTags(const QUrl& calendar)
{
    return Propfind(calendar, 1, u"<D:resourcetype/><D:getetag/>"_s);
}

DavListing CalDavRequests::Multiget(const QUrl& calendar, const QStringList& hrefs)
{
    // All hrefs go into one request; an empty list sends a multiget that names none.
    QString inside = u"<D:prop><D:getetag/><C:calendar-data/></D:prop>"_s;
    for (const QString& href : hrefs) {
        inside += u"<D:href>"_s + Escaped(href) + u"</D:href>"_s;
    }
    DavRequest request;
    request.method = "REPORT";
    request.url = calendar;
    request.body = Document(u"C:calendar-multiget"_s, inside);
    request.headers = { { "Depth", "1" }, { "Content-Type", kXml } };
    return Listing(request);
}

DavWrite CalDavRequests::MakeCalendar(const QUrl& url, const QString& displayName)
{
    DavRequest request;
    request.method = "MKCALENDAR";
    request.url = url;
    request.body = Document(u"C:mkcalendar"_s,
        u"<D:set><D:prop><D:displayname>"_s + Escaped(displayName)
            + u"</D:displayname><C:supported-calendar-component-set>"_s
            + uR"(<C:comp name="VEVENT"/><C:comp name="VJOURNAL"/>)"_s
            + u"</C:supported-calendar-component-set></D:prop></D:set>"_s);
    request.headers = { { "Content-Type", kXml } };
    return Write(request);
}

DavWrite CalDavRequests::Put(const QUrl& url, const QByteArray& calendar, const QString& etag)
{
    DavRequest request;
    request.method = "PUT";
    request.url = url;
    request.body = calendar;
    request.headers = { { "Content-Type", "text/calendar; charset=utf-8" } };
    // An empty etag sends If-None-Match: *, so the server writes only where no resource exists
    // yet. Otherwise If-Match makes the server answer 412 when it holds another version.
    if (etag.isEmpty()) {
        request.headers.emplace_back("If-None-Match", "*");
    } else {
        request.headers.emplace_back("If-Match", etag.toUtf8());
    }
    return Write(request);
}

DavWrite CalDavRequests::Delete(const QUrl& url, const QString& etag)
{
    DavRequest request;
    request.method = "DELETE";
    request.url = url;
    // With no etag, If-Match: * deletes whatever version exists.
    request.headers = { { "If-Match", etag.isEmpty() ? QByteArray("*") : etag.toUtf8() } };
    return Write(request);
}

DavListing CalDavRequests::Listing(const DavRequest& request)
{
    DavListing listing;
    const DavResponse response = m_exchange.Send(request);
    listing.status = response.status;
    if (!response.answered) {
        listing.error = response.error;
        return listing;
    }
    // Any answered status other than 207, such as 403 for an expired sync-token, becomes an error
    // naming the method, the address and the status. The status is still kept in the listing.
    if (response.status != 207) {
        listing.error = u"the server answered %1 %2 with status %3"_s.arg(QString::fromLatin1(request.method))
                            .arg(request.url.toDisplayString())
                            .arg(response.status);
        return listing;
    }
    listing.answer = ReadMultistatus(response.body);
    // A problem reported by ReadMultistatus becomes the error, and the answer stays in the listing
    // alongside it.
    if (!listing.answer.problem.isEmpty()) {
        listing.error = listing.answer.problem;
    }
    return listing;
}

DavWrite CalDavRequests::Write(const DavRequest& request)
{
    DavWrite write;
    const DavResponse response = m_exchange.Send(request);
    write.status = response.status;
    write.etag = response.etag;
    // Only a missing answer is an error here; a 404 or 412 stays in status for Succeeded and
    // Refused to judge.
    if (!response.answered) {
        write.error = response.error;
    }
    return write;
}
