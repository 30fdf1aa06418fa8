#pragma once

#include <optional>

#include <QDateTime>

#include "reminders/ChimeSequence.h"

class ProgramFolder;
class SoundPlayer;
struct SettingMirrors;

// The spoken time chime: at second 0 of every full hour (hour chime on) and half hour (half-hour chime on) outside
// the quiet hours it plays the bell and the sentence of the time, in its voice, through the sound player, which
// plays one chime at a time.
class TimeChime final {
public:
    TimeChime(const SettingMirrors& mirrors, SoundPlayer& sound, const ProgramFolder& folder, ChimeVoice voice);

    // The chime timer's tick: chimes when now is second 0 of a full or half hour whose chime is on and that lies
    // outside the quiet hours; a tick that misses that second chimes nothing for it, and neither does one while an
    // alarm's song plays (one sound at a time). Returns whether it chimed.
    bool Tick(const QDateTime& now);
    // Chimes the time of now at once (the test links of the settings page).
    void Play(const QDateTime& now);
    // The first moment after now at which Tick would chime, none while both chimes are off or every full and half
    // hour is quiet.
    std::optional<QDateTime> NextChime(const QDateTime& now) const;

private:
    const SettingMirrors& m_mirrors;
    SoundPlayer& m_sound;
    const ProgramFolder& m_folder;
    ChimeVoice m_voice;
};
