/*
 * Pure helpers behind the alarm editors: the default time offered, the stored time text, the
 * reading of the interval boxes, the numbered preset texts, the day lists an edited alarm keeps,
 * and the check run before an alarm goes to the store. CheckEditedAlarm tests in turn the day
 * lists, the characters the character set cannot hold, then the song path's stored length.
 */
#include "alarms/AlarmEditorRules.h"

#include <algorithm>
#include <array>

#include "alarms/AlarmRules.h"
#include "platform/TextConversion.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

// The number a text starts with; reading stops at the first non-digit. Capped well above any useful interval so a
// long row of digits cannot overflow.
int LeadingNumber(const QString& text)
{
    // The cap is kept on every step, so "99999999" reads as 1000000; "12a" reads 12, and "-3"
    // reads 0.
    constexpr int kCap = 1'000'000;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            break;
        }
        value = std::min(kCap, value * 10 + (c.unicode() - u'0'));
    }
    return value;
}

std::u16string Wide(QStringView text)
{
    return { reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()) };
}

bool FitsShortColumn(QStringView text, const std::string& codeSet)
{
    // One byte beyond kMaxShortStoredBytes; a null result from the conversion counts as not
    // fitting.
    std::array<char, kMaxShortStoredBytes + 1> buffer {};
    return ToCodePageText(buffer.data(), Wide(text).c_str(), buffer.size(), codeSet.c_str()) != nullptr;
}

} // namespace

ClockTime DefaultAlarmClockTime(const QTime& now)
{
    // 10:59 gives 11:00; 23:59 gives 00:00.
    const int minute = now.minute() + 1;
    if (minute <= 59) {
        return { now.hour(), minute };
    }
    const int hour = now.hour() + 1;
    return { hour > 23 ? 0 : hour, 0 };
}

QString ComposeAlarmTime(const QDate& date, ClockTime time)
{
    // Every field is zero-padded: 2012-12-01 with 7:05 gives "2012-12-01 07:05:00".
    return QStringLiteral("%1-%2-%3 %4:%5:00")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute, 2, 10, QLatin1Char('0'));
}

IntervalReading ReadInterval(const QString& hoursText, const QString& minutesText)
{
    QString hours = hoursText;
    QString minutes = minutesText;
    hours.remove(u' ');
    minutes.remove(u' ');
    // Blanks go first, so a box holding only spaces counts as empty; emptiness is reported before
    // a decimal point.
    if (hours.isEmpty() || minutes.isEmpty()) {
        return { u"enter_full_time_interval"_s };
    }
    if (hours.contains(u'.') || minutes.contains(u'.')) {
        return { u"only_integer"_s };
    }
    // "2" and "30" give 150 minutes; "0" and "0" are refused.
    const int total = LeadingNumber(hours) * 60 + LeadingNumber(minutes);
    if (total == 0) {
        return { u"greater_than_zero"_s };
    }
    return { QString(), total };
}

std::vector<PresetItem> PresetItems(
    const std::vector<AlarmRecord>& alarms, const QString& getUpText, const QString& sleepText)
{
    std::vector<PresetItem> items;
    int next = kFirstPresetId;
    for (const AlarmRecord& alarm : alarms) {
        const QString content = ShownText(alarm.content);
        // Stored copies of the two standard texts are dropped; other repeated texts stay, each
        // with its own id.
        if (content != getUpText && content != sleepText) {
            items.push_back({ next++, content });
        }
    }
    // With two kept alarm texts the ids are 30000 and 30001, then 30003 and 30004.
    items.push_back({ next + 1, getUpText });
    items.push_back({ next + 2, sleepText });
    return items;
}

DayLists OwnDayLists(const AlarmRecord& alarm)
{
    switch (KindOf(alarm)) {
    case AlarmKind::Weekly:
        return { ShownText(alarm.weekDays), QString() };
    case AlarmKind::Monthly:
        return { QString(), ShownText(alarm.monthDays) };
    case AlarmKind::SpecifiedDate:
    case AlarmKind::EveryDay:
        break;
    }
    // Specified-date and every-day alarms bring no days.
    return {};
}

std::optional<AlarmRefusal> CheckEditedAlarm(const AlarmInput& alarm, const std::string& codeSet)
{
    // The pickers' own message, in their own section.
    if (alarm.isPerWeek && alarm.weekDays.isEmpty()) {
        // Weekly is checked before monthly.
        return AlarmRefusal { u"Week"_s, u"least_one_option"_s, QString() };
    }
    if (alarm.isPerMonth && alarm.monthDays.isEmpty()) {
        return AlarmRefusal { u"Month"_s, u"least_one_option"_s, QString() };
    }
    QStringList lost = UnstorableCharacters(alarm.content, codeSet);
    // Each character appears once, those from the content first.
    for (const QString& character : UnstorableCharacters(alarm.ring, codeSet)) {
        if (!lost.contains(character)) {
            lost.append(character);
        }
    }
    if (!lost.isEmpty()) {
        return AlarmRefusal { QString(), u"unsupported_characters"_s, lost.join(u' ') };
    }
    if (!FitsShortColumn(alarm.ring, codeSet)) {
        return AlarmRefusal { QString(), u"song_path_too_long"_s, QString() };
    }
    return std::nullopt;
}
