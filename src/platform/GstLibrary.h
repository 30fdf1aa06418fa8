#pragma once

#include <string>

#include <gst/gst.h>

// The GStreamer functions the sound player calls, and the few of GLib and GObject it needs besides, each typed as
// <gst/gst.h> declares it and named after it without the "gst_" or "g_" prefix (object_unref is gst_object_unref,
// object_set is g_object_set).
struct GstApi {
    decltype(&gst_init_check) init_check = nullptr;
    decltype(&gst_element_factory_make) element_factory_make = nullptr;
    decltype(&gst_element_set_state) element_set_state = nullptr;
    decltype(&gst_element_get_bus) element_get_bus = nullptr;
    decltype(&gst_element_link_many) element_link_many = nullptr;
    decltype(&gst_element_query_duration) element_query_duration = nullptr;
    decltype(&gst_parse_launch) parse_launch = nullptr;
    decltype(&gst_pipeline_new) pipeline_new = nullptr;
    decltype(&gst_bin_add_many) bin_add_many = nullptr;
    decltype(&gst_object_unref) object_unref = nullptr;
    decltype(&gst_bus_pop_filtered) bus_pop_filtered = nullptr;
    decltype(&gst_bus_timed_pop_filtered) bus_timed_pop_filtered = nullptr;
    decltype(&gst_bus_post) bus_post = nullptr;
    decltype(&gst_message_new_application) message_new_application = nullptr;
    decltype(&gst_message_parse_error) message_parse_error = nullptr;
    decltype(&gst_mini_object_unref) mini_object_unref = nullptr;
    decltype(&gst_structure_new_empty) structure_new_empty = nullptr;
    decltype(&g_object_set) object_set = nullptr;
    decltype(&g_object_class_find_property) object_class_find_property = nullptr;
    decltype(&g_error_free) error_free = nullptr;
};

// GStreamer, opened when the program plays its first sound instead of being linked. Linked, it has the dynamic
// loader map it and the libraries it needs at every start, and starting it reads its plugin registry (rebuilding it,
// which takes seconds, when a plugin changed since), for sounds that may not play for hours.
class GstLibrary final {
public:
    static constexpr const char* kFileName = "libgstreamer-1.0.so.0";

    // Opens the library, finds every function and starts GStreamer (gst_init_check). A library that is missing,
    // lacks a function or fails to start is closed again and leaves Api() empty.
    explicit GstLibrary(const char* fileName);
    GstLibrary(const GstLibrary&) = delete;
    GstLibrary& operator=(const GstLibrary&) = delete;
    // A started GStreamer stays loaded to the end of the process: its own threads and the plugins it loaded live
    // in it.
    ~GstLibrary() = default;

    // The program's GStreamer, loaded by the first call from whichever thread makes it.
    static const GstLibrary& Shared();

    // Null when the library could not be used; then no sound plays.
    const GstApi* Api() const { return m_usable ? &m_api : nullptr; }
    // Why it could not be used, for the log.
    const std::string& Error() const { return m_error; }

private:
    GstApi m_api;
    bool m_usable = false;
    std::string m_error;
};
