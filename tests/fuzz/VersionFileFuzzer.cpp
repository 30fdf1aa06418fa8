// libFuzzer target for the version-file reader (what turns the update server's answer into a version): any answer
// must be read without a crash, a hang or a sanitizer report, and a version read from it must compare sanely: never
// newer than itself, and of two versions at most one newer than the other. Built and run by
// tools/fuzz-version-file.sh.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "web/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string answer(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> version = RemoteVersionFromAnswer(answer);
    if (!version) {
        return 0;
    }
    const std::string local = LocalVersion();
    if (IsNewerVersion(*version, *version) || (IsNewerVersion(local, *version) && IsNewerVersion(*version, local))) {
        std::abort();
    }
    return 0;
}
