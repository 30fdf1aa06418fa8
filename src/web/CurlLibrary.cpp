/*
 * Loads libcurl at run time and resolves each function the web code needs into a CurlApi table. It
 * then starts libcurl, or records why it could not. Shared builds a single instance on first use
 * and never frees it. Callers reach the functions only through Api(), which stays null unless
 * every step succeeded.
 */
#include "web/CurlLibrary.h"

#include <vector>

#include <QDebug>

#include "platform/LibraryFunctions.h"

using namespace Qt::StringLiterals;

CurlLibrary::CurlLibrary(const char* fileName)
{
    LibraryFunctions library(fileName);
    if (!library.Opened()) {
        m_error = library.Error();
        return;
    }
    // Each lookup fills its pointer in m_api. The library's error after all the lookups tells
    // whether any of them failed.
    library.Find("curl_global_init", m_api.global_init);
    library.Find("curl_easy_init", m_api.easy_init);
    library.Find("curl_easy_cleanup", m_api.easy_cleanup);
    library.Find("curl_easy_setopt", m_api.easy_setopt);
    library.Find("curl_slist_append", m_api.slist_append);
    library.Find("curl_slist_free_all", m_api.slist_free_all);
    library.Find("curl_multi_init", m_api.multi_init);
    library.Find("curl_multi_cleanup", m_api.multi_cleanup);
    library.Find("curl_multi_add_handle", m_api.multi_add_handle);
    library.Find("curl_multi_remove_handle", m_api.multi_remove_handle);
    library.Find("curl_multi_perform", m_api.multi_perform);
    library.Find("curl_multi_poll", m_api.multi_poll);
    library.Find("curl_multi_wakeup", m_api.multi_wakeup);
    library.Find("curl_multi_info_read", m_api.multi_info_read);
    library.Find("curl_url", m_api.url);
    library.Find("curl_url_cleanup", m_api.url_cleanup);
    library.Find("curl_url_get", m_api.url_get);
    library.Find("curl_url_set", m_api.url_set);
    library.Find("curl_free", m_api.free);
    m_error = library.Error();
    // curl_global_init runs only when every lookup succeeded, so global_init is never called
    // through a null pointer.
    if (m_error.empty() && m_api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
        m_usable = true;
        return;
    }
    if (m_error.empty()) {
        m_error = std::string(fileName) + " failed to start";
    }
    // On failure the table is cleared and the library closed. No pointer into the unloaded code is
    // left in m_api.
    m_api = {};
    library.Close();
}

const CurlLibrary& CurlLibrary::Shared()
{
    // Made once, under the lock the language puts around a local static; never destroyed, see ~CurlLibrary.
    static const CurlLibrary* const shared = [] {
        // A failed load is still kept and returned, so every later call sees the same null Api()
        // and the warning is logged once.
        auto* library = new CurlLibrary(kFileName);
        if (library->Api() == nullptr) {
            qWarning().noquote() << u"HTTP requests fail: %1"_s.arg(QString::fromStdString(library->Error()));
        }
        return library;
    }();
    return *shared;
}
