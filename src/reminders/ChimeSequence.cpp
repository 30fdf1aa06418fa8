/*
 * Builds the ordered list of WAV paths, relative to the program folder, that speak a time: one
 * list from the Mandarin recordings, one from the sound/en recordings. Both lists start with the
 * same bell. ChimeVoiceOf maps an interface language index to a voice, and ChimeSequenceOf uses
 * that voice to pick which builder runs.
 */
#include "reminders/ChimeSequence.h"

#include "platform/LocalisedText.h"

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

QString English(QStringView name)
{
    return u"sound/en/"_s + name.toString() + u".wav"_s;
}

// The English number words N01 to N19 and N20 to N50.
QString EnglishNumber(int value)
{
    return English(QString(u"N%1"_s).arg(value, 2, 10, QChar(u'0')));
}

} // namespace

QStringList ChimeSequence(int hour, int minute)
{
    QStringList files { Sound(u"zhong"), Sound(u"TIMENOW"), PartOfDay(hour) };
    // 0 and 12 both become 0, so they are spoken with T00. The number words stop at T10, so 11 and
    // 23 are spoken as T10 then T01.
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
    // For example, 15:47 gives PM, T03, POINT, T40, T07, MIN, and 9:05 gives AM1, T09, POINT, T00,
    // T05, MIN. A whole ten such as 30 adds no units word.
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

QStringList EnglishChimeSequence(int hour, int minute)
{
    QStringList files { Sound(u"zhong"), English(u"ITIS") };
    // Unlike the Mandarin dial, 0 and 12 are spoken as twelve here, so 00:00 gives N12, OCLOCK,
    // MIDNIGHT.
    const int dialHour = hour % 12 == 0 ? 12 : hour % 12;
    files << EnglishNumber(dialHour);
    if (minute == 0) {
        files << English(u"OCLOCK");
        files << (hour == 0  ? English(u"MIDNIGHT")
                : hour == 12 ? English(u"NOON")
                             : English(hour < 12 ? u"AM" : u"PM"));
        return files;
    }
    if (minute < 10) {
        files << English(u"OH") << EnglishNumber(minute);
    } else if (minute < 20) {
        files << EnglishNumber(minute);
    } else {
        // For 47 this gives N40 then N07; for 20, 30, 40 or 50 it gives only the tens word.
        files << EnglishNumber(minute / 10 * 10);
        if (minute % 10 != 0) {
            files << EnglishNumber(minute % 10);
        }
    }
    files << English(hour < 12 ? u"AM" : u"PM");
    return files;
}

ChimeVoice ChimeVoiceOf(int languageIndex)
{
    switch (languageIndex) {
    case kSimplifiedChinese:
    case kTraditionalChineseTaiwan:
    case kTraditionalChineseHongKong:
        return ChimeVoice::Mandarin;
    // Every language index other than the three Chinese ones gets the English voice.
    default:
        return ChimeVoice::English;
    }
}

QStringList ChimeSequenceOf(ChimeVoice voice, int hour, int minute)
{
    return voice == ChimeVoice::English ? EnglishChimeSequence(hour, minute) : ChimeSequence(hour, minute);
}
