#pragma once

#include <QString>
#include <QUrl>

#include "sync/CalDavRequests.h"

struct DiscoveryResult {
    // Empty when a calendar was found or made; else why not, in words.
    QString error;
    QUrl calendar;
    // The calendar was made now (MKCALENDAR).
    bool created = false;
    // The calendar offers a sync-token (sync-collection).
    bool offersSyncToken = false;
};

// Finds the program's calendar from the address the user gives, as CalDAV clients do (RFC 6764, RFC 4791): an
// address that is a calendar is taken as it is; otherwise the principal (from the address, else from
// /.well-known/caldav), its calendar home, and in it the calendar named "Velmora", made when there is none.
class Discovery final {
public:
    static constexpr const char* kCalendarName = "Velmora";
    static constexpr int kMaxRedirects = 5;

    explicit Discovery(CalDavRequests& requests);

    DiscoveryResult Find(const QUrl& address);

private:
    // The principal named in the answer at the address, else at the well-known address on its server.
    QUrl Principal(const QUrl& address, const DavListing& atAddress, QString& error);
    QUrl WellKnownContext(const QUrl& address, QString& error);

    CalDavRequests& m_requests;
};
