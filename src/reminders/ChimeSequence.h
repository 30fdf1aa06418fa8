#pragma once

#include <QStringList>

// The recordings the time chime plays for hour (0 to 23) and minute (0 to 59), in order, as paths relative to the
// program folder: the bell, "it is now", the part of the day, the hour on a twelve-hour dial, "o'clock", and the
// minutes when they are not zero. Hour 19 is spoken as evening, like 20 to 23.
QStringList ChimeSequence(int hour, int minute);

// The same in English, from the folder sound/en after the same bell: "It is", the hour on a twelve-hour dial, then
// "o'clock" on the full hour or the minutes ("oh five", "ten", "forty-seven"), then "a.m." or "p.m.", and on the
// full hour at 00:00 and 12:00 "midnight" and "noon" instead.
QStringList EnglishChimeSequence(int hour, int minute);

// Which recordings speak the time: the English ones for the English interface, the Mandarin ones for the Chinese.
enum class ChimeVoice { Mandarin, English };

// The voice of an interface language (LanguageIndex).
ChimeVoice ChimeVoiceOf(int languageIndex);

// The sequence of ChimeSequence or EnglishChimeSequence.
QStringList ChimeSequenceOf(ChimeVoice voice, int hour, int minute);
