#include "web/CurlLibrary.h"

#include <type_traits>
#include <vector>

#include <dlfcn.h>

#include <QDebug>

using namespace Qt::StringLiterals;

CurlLibrary::CurlLibrary(const char* fileName)
{
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        m_error = error != nullptr ? error : fileName;
        return;
    }
    std::string missing;
    const auto find = [&](const char* name, auto& function) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (function == nullptr) {
            missing += missing.empty() ? name : ", " + std::string(name);
        }
    };
    find("curl_global_init", m_api.global_init);
    find("curl_easy_init", m_api.easy_init);
    find("curl_easy_cleanup", m_api.easy_cleanup);
    find("curl_easy_setopt", m_api.easy_setopt);
    find("curl_slist_append", m_api.slist_append);
    find("curl_slist_free_all", m_api.slist_free_all);
    find("curl_multi_init", m_api.multi_init);
    find("curl_multi_cleanup", m_api.multi_cleanup);
    find("curl_multi_add_handle", m_api.multi_add_handle);
    find("curl_multi_remove_handle", m_api.multi_remove_handle);
    find("curl_multi_perform", m_api.multi_perform);
    find("curl_multi_poll", m_api.multi_poll);
    find("curl_multi_wakeup", m_api.multi_wakeup);
    find("curl_multi_info_read", m_api.multi_info_read);
    find("curl_url", m_api.url);
    find("curl_url_cleanup", m_api.url_cleanup);
    find("curl_url_get", m_api.url_get);
    find("curl_url_set", m_api.url_set);
    find("curl_free", m_api.free);
    if (!missing.empty()) {
        m_error = std::string(fileName) + " lacks " + missing;
    } else if (m_api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        m_error = std::string(fileName) + " failed to start";
    } else {
        m_usable = true;
        return;
    }
    m_api = {};
    dlclose(library);
}

const CurlLibrary& CurlLibrary::Shared()
{
    // Made once, under the lock the language puts around a local static; never destroyed, see ~CurlLibrary.
    static const CurlLibrary* const shared = [] {
        auto* library = new CurlLibrary(kFileName);
        if (library->Api() == nullptr) {
            qWarning().noquote() << u"HTTP requests fail: %1"_s.arg(QString::fromStdString(library->Error()));
        }
        return library;
    }();
    return *shared;
}
