#include "ical/CalendarScan.h"

#include <algorithm>
#include <vector>

#include <QByteArray>

namespace {

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, surrogates or code points beyond
// U+10FFFF.
bool IsUtf8(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t codePoint = 0;
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        if (size - i < length) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (data[i + k] & 0x3F);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Bytes of a BEGIN or END line the scan keeps to compare names; a longer one is no component's.
constexpr qsizetype kComponentLineHead = 256;

// Whether line is a BEGIN or END line (keyword), with the component's name in upper case.
bool ComponentLine(QByteArrayView line, QByteArrayView keyword, QByteArray* name)
{
    if (line.size() <= keyword.size() || line.at(keyword.size()) != ':'
        || line.first(keyword.size()).toByteArray().toUpper() != keyword) {
        return false;
    }
    *name = line.sliced(keyword.size() + 1).toByteArray().trimmed().toUpper();
    return true;
}

// The components a file opens and closes, line by unfolded line.
class ComponentNesting final {
public:
    CalendarProblem Line(QByteArrayView head, bool cut)
    {
        QByteArray name;
        if (ComponentLine(head, "BEGIN", &name)) {
            if (cut || (m_open.empty() && (m_calendarSeen || name != "VCALENDAR"))) {
                return CalendarProblem::Damaged;
            }
            m_calendarSeen = true;
            if (++m_components > kMaxCalendarComponents) {
                return CalendarProblem::TooMany;
            }
            m_open.push_back(name);
            if (static_cast<int>(m_open.size()) > kMaxCalendarNesting) {
                return CalendarProblem::TooDeep;
            }
        } else if (ComponentLine(head, "END", &name)) {
            if (cut || m_open.empty() || m_open.back() != name) {
                return CalendarProblem::Damaged;
            }
            m_open.pop_back();
        } else if (m_open.empty()) {
            // Content outside the calendar.
            return CalendarProblem::Damaged;
        }
        return CalendarProblem::None;
    }

    bool Complete() const { return m_calendarSeen && m_open.empty(); }

private:
    std::vector<QByteArray> m_open;
    int m_components = 0;
    bool m_calendarSeen = false;
};

} // namespace

CalendarProblem ScanCalendarText(QByteArrayView bytes)
{
    if (bytes.size() > kMaxCalendarFileSize) {
        return CalendarProblem::TooLarge;
    }
    if (!IsUtf8(bytes)) {
        return CalendarProblem::NotUtf8;
    }
    // iCalendar text holds no NUL, and libical reads a C string, which would end there.
    if (bytes.contains('\0')) {
        return CalendarProblem::Damaged;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }

    ComponentNesting nesting;
    // The logical line being read: its first bytes unfolded, and the commas and semicolons that split it.
    QByteArray head;
    bool headCut = false;
    bool inLine = false;
    bool escaped = false;
    int lineParts = 0;
    int values = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            end = bytes.size();
        }
        QByteArrayView line = bytes.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.size() > kMaxCalendarLineLength) {
            return CalendarProblem::TooLarge;
        }
        if (line.isEmpty()) {
            continue;
        }
        // A line that starts with a space or a tab continues the one before (folding).
        if (line.front() == ' ' || line.front() == '\t') {
            if (!inLine) {
                return CalendarProblem::Damaged;
            }
            line = line.sliced(1);
        } else {
            if (inLine) {
                if (const CalendarProblem problem = nesting.Line(head, headCut); problem != CalendarProblem::None) {
                    return problem;
                }
            }
            inLine = true;
            head.clear();
            headCut = false;
            escaped = false;
            lineParts = 0;
            ++values;
        }
        if (!headCut) {
            head += line.first(std::min(line.size(), kComponentLineHead - head.size()));
            headCut = head.size() == kComponentLineHead;
        }
        for (const char ch : line) {
            if (escaped) {
                escaped = false;
            } else if (ch == '\\') {
                escaped = true;
            } else if (ch == ';' || ch == ',') {
                ++lineParts;
                ++values;
            }
        }
        if (lineParts > kMaxCalendarLineParts || values > kMaxCalendarValues) {
            return CalendarProblem::TooMany;
        }
    }
    if (inLine) {
        if (const CalendarProblem problem = nesting.Line(head, headCut); problem != CalendarProblem::None) {
            return problem;
        }
    }
    return nesting.Complete() ? CalendarProblem::None : CalendarProblem::Damaged;
}
