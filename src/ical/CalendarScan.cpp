#include "ical/CalendarScan.h"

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

    std::vector<QByteArray> open;
    int components = 0;
    bool calendarSeen = false;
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
        // A line that starts with a space or a tab continues the one before (folding); BEGIN and END lines are
        // short, so only their first physical line matters, and a folded name is not a component line.
        if (line.isEmpty() || line.front() == ' ' || line.front() == '\t') {
            continue;
        }
        QByteArray name;
        if (ComponentLine(line, "BEGIN", &name)) {
            if (open.empty() && (calendarSeen || name != "VCALENDAR")) {
                return CalendarProblem::Damaged;
            }
            calendarSeen = true;
            if (++components > kMaxCalendarComponents) {
                return CalendarProblem::TooMany;
            }
            open.push_back(name);
            if (static_cast<int>(open.size()) > kMaxCalendarNesting) {
                return CalendarProblem::TooDeep;
            }
        } else if (ComponentLine(line, "END", &name)) {
            if (open.empty() || open.back() != name) {
                return CalendarProblem::Damaged;
            }
            open.pop_back();
        } else if (open.empty()) {
            // Content outside the calendar.
            return CalendarProblem::Damaged;
        }
    }
    return calendarSeen && open.empty() ? CalendarProblem::None : CalendarProblem::Damaged;
}
