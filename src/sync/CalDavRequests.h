#pragma once

#include <map>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "sync/DavClient.h"
#include "sync/MultistatusReader.h"

// The outcome of a request answered with a multistatus.
struct DavListing {
    // Empty when the listing came; else why not, in words.
    QString error;
    // The HTTP status (207 for a listing; 403 or 409 when a sync-token is no longer valid).
    int status = 0;
    Multistatus answer;
};

// The outcome of a PUT or DELETE.
struct DavWrite {
    QString error;
    int status = 0;
    // The new entity tag after a PUT, when the server tells it.
    QString etag;
    bool Succeeded() const { return error.isEmpty() && status >= 200 && status < 300; }
    // The server holds another version than the one the request named (If-Match or If-None-Match failed).
    bool Refused() const { return error.isEmpty() && status == 412; }
};

// The WebDAV and CalDAV requests the program makes, each one request through the exchange. Addresses in answers
// (hrefs) are resolved against the address asked.
class CalDavRequests final {
public:
    explicit CalDavRequests(DavExchange& exchange);

    // PROPFIND of the given property elements (in the DAV:, C: CalDAV and CS: calendar server namespaces).
    DavListing Propfind(const QUrl& url, int depth, const QString& properties);
    // sync-collection REPORT (RFC 6578) from a token; an empty token lists every member.
    DavListing SyncCollection(const QUrl& calendar, const QString& token);
    // Every member's entity tag, for servers without sync-collection.
    DavListing ListEntityTags(const QUrl& calendar);
    // calendar-multiget REPORT of the given hrefs (paths), with entity tags and calendar data.
    DavListing Multiget(const QUrl& calendar, const QStringList& hrefs);
    // MKCALENDAR of a calendar for events and journal entries.
    DavWrite MakeCalendar(const QUrl& url, const QString& displayName);
    // PUT of one calendar resource: over the version etag names, or only where none is when etag is empty.
    DavWrite Put(const QUrl& url, const QByteArray& calendar, const QString& etag);
    // DELETE of the version etag names.
    DavWrite Delete(const QUrl& url, const QString& etag);
    // PROPFIND without following redirects: the response as it came (discovery checks where a redirect leads).
    DavResponse PropfindOnce(const QUrl& url, int depth, const QString& properties);

private:
    DavListing Listing(const DavRequest& request);
    DavWrite Write(const DavRequest& request);

    DavExchange& m_exchange;
};

// The address of an href in an answer to a request to base.
QUrl ResolveHref(const QUrl& base, const QString& href);
