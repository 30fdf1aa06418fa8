#pragma once

#include <vector>

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The properties of one resource that the CalDAV code reads, from the propstat blocks answered with 200.
struct DavProperties {
    QString etag;
    QString displayName;
    QString ctag;
    QString syncToken;
    QString calendarData;
    QString principalHref;
    QString calendarHomeHref;
    bool isCollection = false;
    bool isCalendar = false;
    // The component kinds the calendar takes (VEVENT, VJOURNAL...).
    QStringList components;
};

struct DavResource {
    QString href;
    // The response's own status (a removed member of a sync-collection answer: 404); 0 when it has propstat blocks.
    int status = 0;
    DavProperties properties;
};

struct Multistatus {
    // Empty when the answer was read; else why it was refused as a whole.
    QString problem;
    std::vector<DavResource> resources;
    // The collection's new sync-token in a sync-collection answer.
    QString syncToken;
};

// Limits on an answer, so a broken or hostile server cannot make the reader take unbounded memory, time or stack.
inline constexpr qsizetype kMaxMultistatusBytes = 16 * 1024 * 1024;
inline constexpr int kMaxMultistatusDepth = 32;
inline constexpr int kMaxMultistatusResources = 50000;

// Reads a WebDAV multistatus (RFC 4918) with the CalDAV, sync-collection and calendar server properties the program
// asks for. No document type declarations are taken (they are how entity expansion attacks come in).
Multistatus ReadMultistatus(QByteArrayView xml);

// The code of an HTTP status line ("HTTP/1.1 404 Not Found"), 0 when there is none.
int StatusLineCode(const QString& line);
