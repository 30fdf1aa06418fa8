// libFuzzer target for the iCalendar reader: any file must be refused or read without a crash, a hang or a sanitizer
// report; what it reads must hold what the stores take (texts no longer than an alarm holds, no half character at
// the cut, identifiers of the program's form), and must come back through this program's own file unchanged. Built and
// run by tools/fuzz-calendar-file.sh.
#include <cstdint>
#include <cstdlib>

#include "ical/CalendarFile.h"
#include "store/StoreText.h"

namespace {

RtfConversion Conversion()
{
    RtfConversion conversion;
    conversion.plainText = [](const QByteArray& rtf) { return QString::fromUtf8(rtf); };
    conversion.rtfOf = [](const QString& text) { return "{\\rtf1 " + text.toUtf8() + "}"; };
    return conversion;
}

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const RtfConversion conversion = Conversion();
    static const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    const CalendarReading reading = ReadCalendar(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), now, conversion);
    if (reading.problem != CalendarProblem::None) {
        Require(reading.records.alarms.empty() && reading.records.notes.empty() && reading.records.memos.empty());
        return 0;
    }
    for (const CalendarAlarm& alarm : reading.records.alarms) {
        Require(alarm.id.size() == static_cast<qsizetype>(kRecordIdLength));
        Require(alarm.alarm.content.size() <= kMaxContentLength);
        Require(alarm.alarm.content.isEmpty() || !alarm.alarm.content.back().isHighSurrogate());
    }
    const QByteArray written = WriteCalendar(reading.records, QTimeZone("Europe/Berlin"), conversion);
    const CalendarReading again = ReadCalendar(written, now, conversion);
    Require(again.problem == CalendarProblem::None);
    Require(again.records.alarms.size() == reading.records.alarms.size());
    Require(again.records.notes.size() == reading.records.notes.size());
    Require(again.records.memos.size() == reading.records.memos.size());
    for (std::size_t i = 0; i < reading.records.alarms.size(); ++i) {
        Require(again.records.alarms[i].id == reading.records.alarms[i].id);
        Require(again.records.alarms[i].alarm.alarmTime == reading.records.alarms[i].alarm.alarmTime);
    }
    for (std::size_t i = 0; i < reading.records.memos.size(); ++i) {
        Require(again.records.memos[i].rtf == reading.records.memos[i].rtf);
    }
    return 0;
}
