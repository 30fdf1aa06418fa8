// libFuzzer target for the XML nesting check and the skin's setting.xml reader together. For any text:
// - where the check finds it safe, TinyXML parses it without reading past its end (the text ends right before a page
//   that may not be read, so such a read faults at once) and builds elements exactly as deep as the check said;
// - the setting.xml reader reads it without a crash, a hang or a sanitizer report.
// Built and run by tools/fuzz-skin-setting.sh.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <tinyxml.h>

#include <QByteArray>

#include "deskclock/SkinSetting.h"
#include "platform/XmlNesting.h"
#include "support/TinyXmlDepth.h"

namespace {

// Deep enough to find nesting mistakes, shallow enough for TinyXML's recursion.
constexpr int kDepthLimit = 200;

// A copy of the bytes whose terminating NUL is the last readable byte before a page that may not be read.
class GuardedBytes {
public:
    GuardedBytes(const std::uint8_t* data, std::size_t size)
    {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        m_size = (size + 1 + page - 1) / page * page + page;
        m_map = static_cast<char*>(mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (m_map == MAP_FAILED || mprotect(m_map + m_size - page, page, PROT_NONE) != 0) {
            std::abort();
        }
        m_start = m_map + m_size - page - (size + 1);
        std::memcpy(m_start, data, size);
        m_start[size] = '\0';
        m_bytes = QByteArray::fromRawData(m_start, qsizetype(size));
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    ~GuardedBytes() { munmap(m_map, m_size); }

    const char* Text() const { return m_start; }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    char* m_map = nullptr;
    std::size_t m_size = 0;
    char* m_start = nullptr;
    QByteArray m_bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const GuardedBytes bytes(data, size);
    const XmlReading reading = ReadAsTinyXml(bytes.Bytes(), kDepthLimit);
    if (!reading.pastEnd && reading.depth <= kDepthLimit && reading.attributes <= kMaxXmlAttributes
        && TinyXmlDepth(bytes.Text()) != reading.depth) {
        std::abort();
    }
    ParseSkinSetting(bytes.Bytes());
    return 0;
}
