#include "reminders/ChimeSequence.h"

using namespace Qt::StringLiterals;

namespace {

QString Sound(QStringView name)
{
    return u"sound/"_s + name.toString() + u".wav"_s;
}

// The number words T00 to T10.
QString Number(int value)
{
    return Sound(QString(u"T%1"_s).arg(value, 2, 10, QChar(u'0')));
}

QString PartOfDay(int hour)
{
    if (hour <= 4) {
        return Sound(u"AM0");
    }
    if (hour <= 11) {
        return Sound(u"AM1");
    }
    if (hour <= 18) {
        return Sound(u"PM");
    }
    // Seven in the evening is evening, as it is from eight on.
    return Sound(u"EM");
}

} // namespace

QStringList ChimeSequence(int hour, int minute)
{
    QStringList files { Sound(u"zhong"), Sound(u"TIMENOW"), PartOfDay(hour) };
    const int dialHour = hour % 12;
    if (dialHour == 11) {
        files << Number(10) << Number(1);
    } else {
        files << Number(dialHour);
    }
    files << Sound(u"POINT");
    if (minute == 0) {
        return files;
    }
    const int tens = minute / 10;
    const int units = minute % 10;
    // The tens of minutes: "zero" before a single digit, then T10 to T50.
    files << (tens == 0 ? Number(0) : tens == 1 ? Number(10) : Sound(QString(u"T%1"_s).arg(tens * 10)));
    if (units != 0) {
        files << Number(units);
    }
    files << Sound(u"MIN");
    return files;
}
