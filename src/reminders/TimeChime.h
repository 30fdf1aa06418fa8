#pragma once

#include <optional>

#include <QDateTime>

class ProgramFolder;
class SoundPlayer;
struct SettingMirrors;

// The spoken time chime: at second 0 of every full hour (hour chime on) and half hour (half-hour chime on) it plays
// the bell and the sentence of the time through the sound player, which plays one chime at a time.
class TimeChime final {
public:
    TimeChime(const SettingMirrors& mirrors, SoundPlayer& sound, const ProgramFolder& folder);

    // The chime timer's tick: chimes when now is second 0 of a full or half hour whose chime is on; a tick that
    // misses that second chimes nothing for it, and neither does one while an alarm's song plays (one sound at a
    // time). Returns whether it chimed.
    bool Tick(const QDateTime& now);
    // Chimes the time of now at once (the test links of the settings page).
    void Play(const QDateTime& now);
    // The first moment after now at which Tick would chime, none while both chimes are off.
    std::optional<QDateTime> NextChime(const QDateTime& now) const;

private:
    const SettingMirrors& m_mirrors;
    SoundPlayer& m_sound;
    const ProgramFolder& m_folder;
};
