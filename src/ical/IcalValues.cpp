/*
 * Converts libical values to and from the program's texts and times, and writes and reads its X
 * properties. Both text directions run the same control-character filter, so AddXProperty and
 * XProperty drop the same characters. Stored stamps parse into local QDateTime, and libical times
 * go out as UTC.
 */
#include "ical/IcalValues.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString WithoutControls(QString text)
{
    // Tab and line feed stay, while carriage return, NUL and the other C0 controls go, so "a\r\nb"
    // becomes "a\nb".
    text.removeIf([](QChar ch) { return ch.unicode() < 0x20 && ch != u'\t' && ch != u'\n'; });
    return text;
}

} // namespace

QString TextOf(const char* utf8)
{
    // A null pointer yields an empty string rather than reaching fromUtf8.
    return utf8 ? WithoutControls(QString::fromUtf8(utf8)) : QString();
}

QByteArray Utf8Of(const QString& text)
{
    return WithoutControls(text).toUtf8();
}

icalproperty* AddXProperty(icalcomponent* component, const char* name, const QString& value)
{
    icalproperty* property = icalproperty_new_x(Utf8Of(value).constData());
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(component, property);
    return property;
}

void AddXFlag(icalcomponent* component, const char* name, bool value)
{
    AddXProperty(component, name, value ? u"TRUE"_s : u"FALSE"_s);
}

std::optional<QString> XProperty(icalcomponent* component, const char* name)
{
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        const char* propertyName = icalproperty_get_x_name(property);
        // Names compare case-insensitively, and the first match wins even when more follow.
        if (propertyName && qstricmp(propertyName, name) == 0) {
            return TextOf(icalproperty_get_x(property));
        }
    }
    return std::nullopt;
}

bool XFlag(icalcomponent* component, const char* name)
{
    // A missing property reads as an empty string and so as false; "true" or "True" count as set.
    return XProperty(component, name).value_or(QString()).compare(u"TRUE"_s, Qt::CaseInsensitive) == 0;
}

QDateTime ParseStoredTime(const QString& text)
{
    static const QRegularExpression pattern(uR"(^(\d{4})-(\d{1,2})-(\d{1,2}) (\d{1,2}):(\d{1,2}):(\d{1,2})$)"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return {};
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // Fields such as 2026-02-30 or 25:00:00 match the pattern but fail here instead of rolling
    // over.
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time, Qt::LocalTime);
}

QString StoredTimeText(const QDateTime& time)
{
    return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

icaltimetype UtcIcalTime(const QDateTime& time)
{
    return icaltime_from_timet_with_zone(time.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

QDateTime LocalTimeOf(icaltimetype time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time) || time.year < kFirstCalendarYear
        || time.year > kLastCalendarYear) {
        return {};
    }
    const QDate date(time.year, time.month, time.day);
    if (!date.isValid()) {
        return {};
    }
    if (time.is_date) {
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    }
    // The second is clamped because QTime refuses 60, which an iCalendar time may carry.
    if (time.zone == nullptr) {
        // A floating time: the same wall time wherever the reader is.
        return QDateTime(date, QTime(time.hour, time.minute, qBound(0, time.second, 59)), Qt::LocalTime);
    }
    // A zoned time converts through epoch seconds, so 09:00 Europe/Berlin in winter reads as 08:00
    // to a reader in UTC.
    const time_t seconds = icaltime_as_timet_with_zone(time, time.zone);
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}
