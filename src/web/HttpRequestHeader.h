#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

// What one HTTP request asks for; the request keeps its own copy.
struct HttpRequestHeader {
    // Open flags, kept under their classic values; libcurl keeps no cache, so every request is fetched afresh anyway.
    static constexpr std::uint32_t kFlagReload = 0x80000000;
    static constexpr std::uint32_t kFlagNoCacheWrite = 0x04000000;
    static constexpr std::uint32_t kFlagSecure = 0x00800000;

    enum Verb : int { kGet = 0, kPost = 1, kPostForm = 2, kDelete = 3 };

    // Every request ends after a time limit, also while bytes still trickle in.
    static constexpr int kDefaultTimeoutMs = 30000;
    // A transfer slower than this many bytes a second for this many seconds in a row is broken off.
    static constexpr int kDefaultLowSpeedBytes = 16;
    static constexpr int kDefaultLowSpeedSeconds = 10;
    // The most of an answer's body any request keeps; a longer body is cut off here and its read counts as failed.
    static constexpr std::int64_t kMaxResponseBytes = 16 * 1024 * 1024;

    // Sent only when not empty.
    QByteArray postData;
    // 1 or 2: POST; 3: DELETE; anything else: GET.
    int verb = kGet;
    // When not empty, the method sent instead of verb's (PUT, PROPFIND, REPORT, MKCALENDAR...).
    QByteArray method;
    // Off: a redirect is not followed but answered, its Location kept (CalDAV discovery checks where it leads).
    bool followRedirects = true;
    // The full address, http or https.
    QString url;
    // When above 0, asks for the body from this byte on.
    int rangeStart = 0;
    QString userAgent = DefaultUserAgent();
    // Further header lines, each ending in CR LF.
    QString extraHeaders;
    std::uint32_t openFlags = kFlagReload | kFlagNoCacheWrite;
    // Time limit of the whole request in milliseconds; 0 (or less) for kDefaultTimeoutMs.
    int timeoutMs = kDefaultTimeoutMs;
    // The low-speed limit (a limit of 0 bytes, or less, for none).
    int lowSpeedBytes = kDefaultLowSpeedBytes;
    int lowSpeedSeconds = kDefaultLowSpeedSeconds;
    // The body this request keeps, at most kMaxResponseBytes; a longer body is cut off here and its read fails.
    std::int64_t maxResponseBytes = kMaxResponseBytes;
    // Empty: the system's proxy settings (the http_proxy, https_proxy and no_proxy variables).
    QString proxyHost;
    int proxyPort = 80;
    QString proxyUser;
    QString proxyPassword;

    // "GET", "POST" or "DELETE".
    const char* VerbText() const;
    // The method sent: method when set, else VerbText().
    QByteArray MethodText() const;
    static QString DefaultUserAgent();
};
