#include "platform/GstLibrary.h"

#include <QDebug>

#include "platform/LibraryFunctions.h"

using namespace Qt::StringLiterals;

GstLibrary::GstLibrary(const char* fileName)
{
    LibraryFunctions library(fileName);
    if (!library.Opened()) {
        m_error = library.Error();
        return;
    }
    // GLib's and GObject's functions come from the libraries GStreamer itself needs, found through its handle.
    library.Find("gst_init_check", m_api.init_check);
    library.Find("gst_element_factory_make", m_api.element_factory_make);
    library.Find("gst_element_set_state", m_api.element_set_state);
    library.Find("gst_element_get_bus", m_api.element_get_bus);
    library.Find("gst_element_link_many", m_api.element_link_many);
    library.Find("gst_element_query_duration", m_api.element_query_duration);
    library.Find("gst_parse_launch", m_api.parse_launch);
    library.Find("gst_pipeline_new", m_api.pipeline_new);
    library.Find("gst_bin_add_many", m_api.bin_add_many);
    library.Find("gst_object_unref", m_api.object_unref);
    library.Find("gst_bus_pop_filtered", m_api.bus_pop_filtered);
    library.Find("gst_bus_timed_pop_filtered", m_api.bus_timed_pop_filtered);
    library.Find("gst_bus_post", m_api.bus_post);
    library.Find("gst_message_new_application", m_api.message_new_application);
    library.Find("gst_message_parse_error", m_api.message_parse_error);
    library.Find("gst_mini_object_unref", m_api.mini_object_unref);
    library.Find("gst_structure_new_empty", m_api.structure_new_empty);
    library.Find("g_object_set", m_api.object_set);
    library.Find("g_object_class_find_property", m_api.object_class_find_property);
    library.Find("g_error_free", m_api.error_free);
    if (m_error = library.Error(); !m_error.empty()) {
        m_api = {};
        library.Close();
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
