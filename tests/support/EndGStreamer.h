#pragma once

#include <dlfcn.h>

// GStreamer frees its registry and plugins only when it is ended, so the leak check at exit sees what remains of
// ours. It is loaded only in the tests that play sound, and there at the first sound, by dlopen: ask the loader.
inline void EndGStreamer()
{
    void* library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return;
    }
    const auto isInitialized = reinterpret_cast<int (*)()>(dlsym(library, "gst_is_initialized"));
    const auto deinit = reinterpret_cast<void (*)()>(dlsym(library, "gst_deinit"));
    if (isInitialized != nullptr && deinit != nullptr && isInitialized()) {
        deinit();
    }
    dlclose(library);
}
