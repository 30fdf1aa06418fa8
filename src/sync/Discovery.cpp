/*
 * Finds or makes the calendar the program syncs with, through PROPFIND and MKCALENDAR requests
 * made by CalDavRequests. Find first asks whether the given address is itself a calendar. If not,
 * Principal looks for a current-user-principal there, or at /.well-known/caldav, whose redirects
 * WellKnownContext follows by hand. Find then reads the principal's calendar-home-set, lists the
 * home at depth 1 and takes a calendar with the program's display name, making a new one when none
 * matches. The principal, the home and each well-known redirect are checked with RedirectAllowed
 * before use.
 */
#include "sync/Discovery.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// resourcetype tells whether the address is a calendar, current-user-principal points onward, and
// sync-token tells whether sync-collection is offered.
const QString kAddressProperties = u"<D:resourcetype/><D:current-user-principal/><D:sync-token/>"_s;
// The display name is matched against kCalendarName; sync-token sets offersSyncToken.
const QString kCalendarProperties
    = u"<D:resourcetype/><D:displayname/><C:supported-calendar-component-set/><CS:getctag/><D:sync-token/>"_s;

// A redirect may lead to the same scheme and host, or to https.
bool RedirectAllowed(const QUrl& from, const QUrl& to)
{
    if (!DavAddressAllowed(to)) {
        return false;
    }
    return to.scheme() == u"https" || (to.scheme() == from.scheme() && to.host() == from.host());
}

QUrl WithSlash(QUrl url)
{
    if (!url.path().endsWith(u'/')) {
        url.setPath(url.path() + u'/');
    }
    return url;
}

// The member that is a calendar, when the listing has one for url.
const DavResource* CalendarAt(const DavListing& listing, const QUrl& url)
{
    for (const DavResource& resource : listing.answer.resources) {
        // The member's href is resolved and given a slash so that /cal and /cal/ compare equal;
        // only paths are compared, not hosts.
        if (resource.properties.isCalendar && WithSlash(ResolveHref(url, resource.href)).path() == url.path()) {
            return &resource;
        }
    }
    return nullptr;
}

} // namespace

Discovery::Discovery(CalDavRequests& requests)
    : m_requests(requests)
{
}

DiscoveryResult Discovery::Find(const QUrl& givenAddress)
{
    DiscoveryResult result;
    if (!DavAddressAllowed(givenAddress)) {
        result.error = u"the address %1 is neither https nor on this computer"_s.arg(givenAddress.toDisplayString());
        return result;
    }
    const QUrl address = WithSlash(givenAddress);
    const DavListing here = m_requests.Propfind(address, 0, kAddressProperties);
    // A failed PROPFIND here is not final: the principal may still be found through the well-known
    // address.
    if (here.error.isEmpty()) {
        if (const DavResource* calendar = CalendarAt(here, address)) {
            result.calendar = address;
            result.offersSyncToken = !calendar->properties.syncToken.isEmpty();
            return result;
        }
    }
    // Principal writes into result.error when it gives back an invalid URL.
    const QUrl principal = Principal(address, here, result.error);
    if (!principal.isValid()) {
        return result;
    }
    const DavListing principalListing = m_requests.Propfind(principal, 0, u"<C:calendar-home-set/>"_s);
    QString homeHref;
    // When several resources name a home, the last one in the listing wins.
    for (const DavResource& resource : principalListing.answer.resources) {
        if (!resource.properties.calendarHomeHref.isEmpty()) {
            homeHref = resource.properties.calendarHomeHref;
        }
    }
    if (homeHref.isEmpty()) {
        result.error
            = principalListing.error.isEmpty() ? u"the server names no calendar home"_s : principalListing.error;
        return result;
    }
    const QUrl home = WithSlash(ResolveHref(principal, homeHref));
    if (!RedirectAllowed(address, home)) {
        result.error = u"the calendar home %1 is on another server"_s.arg(home.toDisplayString());
        return result;
    }
    const DavListing calendars = m_requests.Propfind(home, 1, kCalendarProperties);
    if (!calendars.error.isEmpty()) {
        result.error = calendars.error;
        return result;
    }
    for (const DavResource& resource : calendars.answer.resources) {
        const DavProperties& properties = resource.properties;
        // The first calendar in listing order whose display name equals kCalendarName exactly is
        // taken.
        if (properties.isCalendar && properties.displayName == QLatin1StringView(kCalendarName)) {
            result.calendar = WithSlash(ResolveHref(home, resource.href));
            result.offersSyncToken = !properties.syncToken.isEmpty();
            return result;
        }
    }
    // A new calendar under a name of its own, so no other calendar of the home is ever taken over.
    const QUrl made = home.resolved(QUrl(u"velmora-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'/'));
    const DavWrite write = m_requests.MakeCalendar(made, QString::fromLatin1(kCalendarName));
    if (!write.Succeeded()) {
        result.error = write.error.isEmpty()
            ? u"the server refused to make the calendar (status %1)"_s.arg(write.status)
            : write.error;
        return result;
    }
    // The new calendar is read again only to learn whether it offers a sync-token. If that read
    // fails, offersSyncToken stays false and the calendar is still returned.
    const DavListing madeListing = m_requests.Propfind(made, 0, kCalendarProperties);
    const DavResource* calendar = CalendarAt(madeListing, made);
    result.calendar = made;
    result.created = true;
    result.offersSyncToken = calendar != nullptr && !calendar->properties.syncToken.isEmpty();
    return result;
}

QUrl Discovery::Principal(const QUrl& address, const DavListing& atAddress, QString& error)
{
    const auto principalIn = [](const DavListing& listing, const QUrl& url) -> QUrl {
        for (const DavResource& resource : listing.answer.resources) {
            if (!resource.properties.principalHref.isEmpty()) {
                return ResolveHref(url, resource.properties.principalHref);
            }
        }
        return {};
    };
    const auto principalOf
        = [&](const QUrl& url) { return principalIn(m_requests.Propfind(url, 0, kAddressProperties), url); };
    // The listing already fetched at the address is searched first, sparing a second request.
    QUrl principal = principalIn(atAddress, address);
    if (!principal.isValid()) {
        // WellKnownContext sets error when it reports a failure.
        const QUrl context = WellKnownContext(address, error);
        if (!context.isValid()) {
            return {};
        }
        principal = principalOf(context);
    }
    if (!principal.isValid()) {
        error = u"the server at %1 names no principal (is it a CalDAV server?)"_s.arg(address.toDisplayString());
        return {};
    }
    if (!RedirectAllowed(address, principal)) {
        error = u"the principal %1 is on another server"_s.arg(principal.toDisplayString());
        return {};
    }
    return principal;
}

QUrl Discovery::WellKnownContext(const QUrl& address, QString& error)
{
    QUrl url = address.resolved(QUrl(u"/.well-known/caldav"_s));
    // At most kMaxRedirects + 1 PROPFINDs: with 5, the first request plus five redirects.
    for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
        const DavResponse response = m_requests.PropfindOnce(url, 0, kAddressProperties);
        if (!response.answered) {
            error = response.error;
            return {};
        }
        if (response.status < 300 || response.status >= 400) {
            // The well-known address itself answers (or does not exist): it is the context path.
            return response.status == 207 ? url : QUrl();
        }
        // Location may be relative and is resolved against the current URL. Each hop is checked
        // against the one before it, not against the first address.
        const QUrl next = url.resolved(QUrl(response.location));
        if (response.location.isEmpty() || !RedirectAllowed(url, next)) {
            error = u"the server sends /.well-known/caldav to %1, which the program does not follow"_s.arg(
                next.toDisplayString());
            return {};
        }
        url = next;
    }
    error = u"/.well-known/caldav redirects too often"_s;
    return {};
}
