#pragma once

#include <string>

#include <curl/curl.h>

// The libcurl functions the web code calls, each typed as <curl/curl.h> declares it and named after it without the
// "curl_" prefix.
struct CurlApi {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_free) free = nullptr;
};

// libcurl, opened when the program makes its first HTTP request instead of being linked. Linked, it has the dynamic
// loader map it and the two dozen libraries it needs (TLS, Kerberos, LDAP, SSH, IDN...) at every start, which costs
// about as much as loading Qt Widgets, for an update check made at most once per start and only on Mondays.
class CurlLibrary final {
public:
    static constexpr const char* kFileName = "libcurl.so.4";

    // Opens the library, finds every function and starts libcurl (curl_global_init). A library that is missing,
    // lacks a function or fails to start is closed again and leaves Api() empty.
    explicit CurlLibrary(const char* fileName);
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
    // A started libcurl stays loaded to the end of the process: workers left to finish on their own after a shutdown
    // may still be inside it.
    ~CurlLibrary() = default;

    // The program's libcurl, loaded by the first call from whichever thread makes it.
    static const CurlLibrary& Shared();

    // Null when the library could not be used; requests made without it fail.
    const CurlApi* Api() const { return m_usable ? &m_api : nullptr; }
    // Why it could not be used, for the log.
    const std::string& Error() const { return m_error; }

private:
    CurlApi m_api;
    bool m_usable = false;
    std::string m_error;
};
