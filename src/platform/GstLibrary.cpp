#include "platform/GstLibrary.h"

#include <type_traits>

#include <dlfcn.h>

#include <QDebug>

using namespace Qt::StringLiterals;

GstLibrary::GstLibrary(const char* fileName)
{
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        m_error = error != nullptr ? error : fileName;
        return;
    }
    std::string missing;
    // GLib's and GObject's functions come from the libraries GStreamer itself needs, found through its handle.
    const auto find = [&](const char* name, auto& function) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (function == nullptr) {
            missing += missing.empty() ? name : ", " + std::string(name);
        }
    };
    find("gst_init_check", m_api.init_check);
    find("gst_element_factory_make", m_api.element_factory_make);
    find("gst_element_set_state", m_api.element_set_state);
    find("gst_element_get_bus", m_api.element_get_bus);
    find("gst_element_link_many", m_api.element_link_many);
    find("gst_pipeline_new", m_api.pipeline_new);
    find("gst_bin_add_many", m_api.bin_add_many);
    find("gst_object_unref", m_api.object_unref);
    find("gst_bus_pop_filtered", m_api.bus_pop_filtered);
    find("gst_bus_timed_pop_filtered", m_api.bus_timed_pop_filtered);
    find("gst_bus_post", m_api.bus_post);
    find("gst_message_new_application", m_api.message_new_application);
    find("gst_message_parse_error", m_api.message_parse_error);
    find("gst_mini_object_unref", m_api.mini_object_unref);
    find("gst_structure_new_empty", m_api.structure_new_empty);
    find("g_object_set", m_api.object_set);
    find("g_object_class_find_property", m_api.object_class_find_property);
    find("g_error_free", m_api.error_free);
    if (!missing.empty()) {
        m_error = std::string(fileName) + " lacks " + missing;
        m_api = {};
        dlclose(library);
        return;
    }
    // Reads the plugin registry, and rebuilds it when it is stale. A GStreamer that failed to start stays loaded all
    // the same: it may have registered its types with GObject already.
    GError* error = nullptr;
    if (m_api.init_check(nullptr, nullptr, &error)) {
        m_usable = true;
        return;
    }
    m_error = std::string(fileName) + " failed to start: " + (error != nullptr ? error->message : "no reason given");
    if (error != nullptr) {
        m_api.error_free(error);
    }
    m_api = {};
}

const GstLibrary& GstLibrary::Shared()
{
    // Made once, under the lock the language puts around a local static; never destroyed, see ~GstLibrary.
    static const GstLibrary* const shared = [] {
        auto* library = new GstLibrary(kFileName);
        if (library->Api() == nullptr) {
            qWarning().noquote() << u"No sound plays: %1"_s.arg(QString::fromStdString(library->Error()));
        }
        return library;
    }();
    return *shared;
}
