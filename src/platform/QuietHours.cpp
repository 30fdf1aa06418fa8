#include "platform/QuietHours.h"

#include "platform/IniFile.h"

using namespace Qt::StringLiterals;

namespace {

const QString kTimeFormat = u"HH:mm"_s;

int MinuteOfDay(QTime time)
{
    return time.hour() * 60 + time.minute();
}

QTime TimeOr(const QString& text, QTime fallback)
{
    const QTime time = QTime::fromString(text.trimmed(), kTimeFormat);
    return time.isValid() ? time : fallback;
}

} // namespace

bool IsQuietTime(const QuietHours& quiet, QTime time)
{
    if (!quiet.on || !quiet.from.isValid() || !quiet.to.isValid() || !time.isValid()) {
        return false;
    }
    const int from = MinuteOfDay(quiet.from);
    const int to = MinuteOfDay(quiet.to);
    const int minute = MinuteOfDay(time);
    if (from == to) {
        return false;
    }
    if (from < to) {
        return minute >= from && minute < to;
    }
    // Across midnight: from the start to the end of the day, and from its beginning to the end.
    return minute >= from || minute < to;
}

QuietHours ReadQuietHours(const QString& configFile)
{
    QuietHours quiet;
    const QString on = ReadIniValue(configFile, u"settings", u"quietHours");
    // Quiet hours are on for a new install; a program that ran before they existed (it left its last moment seen)
    // chimes through the night as it did until the user chooses otherwise.
    const bool ranBefore = !ReadIniValue(configFile, u"settings", u"lastSeen").isEmpty();
    if (on == u"no" || (on.isEmpty() && ranBefore)) {
        quiet.on = false;
    }
    quiet.from = TimeOr(ReadIniValue(configFile, u"settings", u"quietFrom"), quiet.from);
    quiet.to = TimeOr(ReadIniValue(configFile, u"settings", u"quietTo"), quiet.to);
    return quiet;
}

bool WriteQuietHours(const QString& configFile, const QuietHours& quiet)
{
    return WriteIniValue(configFile, u"settings", u"quietHours", quiet.on ? u"yes" : u"no")
        && WriteIniValue(configFile, u"settings", u"quietFrom", quiet.from.toString(kTimeFormat))
        && WriteIniValue(configFile, u"settings", u"quietTo", quiet.to.toString(kTimeFormat));
}
