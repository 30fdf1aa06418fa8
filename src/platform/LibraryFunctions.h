#pragma once

#include <string>
#include <type_traits>

#include <dlfcn.h>

// A shared library opened with dlopen, and the functions looked up in it by name, for the libraries the program
// opens at their first use instead of linking them. What cannot be found is gathered into one error.
class LibraryFunctions final {
public:
    explicit LibraryFunctions(const char* fileName)
        : m_fileName(fileName)
        , m_handle(dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
    {
        if (m_handle == nullptr) {
            const char* error = dlerror();
            m_error = error != nullptr ? error : fileName;
        }
    }
    LibraryFunctions(const LibraryFunctions&) = delete;
    LibraryFunctions& operator=(const LibraryFunctions&) = delete;
    // The library stays loaded: the functions found in it are used for the rest of the run.
    ~LibraryFunctions() = default;

    bool Opened() const { return m_handle != nullptr; }

    // Sets function to the library's function of that name; one that is missing is named in Error.
    template <typename Function> void Find(const char* name, Function*& function)
    {
        function = m_handle != nullptr ? reinterpret_cast<Function*>(dlsym(m_handle, name)) : nullptr;
        if (function == nullptr && m_handle != nullptr) {
            m_missing += m_missing.empty() ? name : ", " + std::string(name);
        }
    }

    // Empty while the library opened and every function asked for was found.
    std::string Error() const { return m_missing.empty() ? m_error : m_fileName + " lacks " + m_missing; }

    // Unloads the library, which must not be used any more (it lacked something or failed to start).
    void Close()
    {
        if (m_handle != nullptr) {
            dlclose(m_handle);
            m_handle = nullptr;
        }
    }

private:
    std::string m_fileName;
    void* m_handle = nullptr;
    std::string m_error;
    std::string m_missing;
};
