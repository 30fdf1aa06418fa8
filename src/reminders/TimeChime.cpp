#include "reminders/TimeChime.h"

#include "platform/ProgramFolder.h"
#include "platform/SoundPlayer.h"
#include "store/SettingMirrors.h"

namespace {

constexpr int kHalfHourS = 30 * 60;
// The half hours of a day and one more, so that a day with a clock change is searched whole too.
constexpr int kHalfHoursSearched = 50;

} // namespace

TimeChime::TimeChime(const SettingMirrors& mirrors, SoundPlayer& sound, const ProgramFolder& folder, ChimeVoice voice)
    : m_mirrors(mirrors)
    , m_sound(sound)
    , m_folder(folder)
    , m_voice(voice)
{
}

bool TimeChime::Tick(const QDateTime& now)
{
    const QTime time = now.time();
    if (time.second() != 0) {
        return false;
    }
    const bool due = ((m_mirrors.hourChime && time.minute() == 0) || (m_mirrors.halfHourChime && time.minute() == 30))
        && !IsQuietTime(m_mirrors.quietHours, time) && !m_sound.SongPlaying();
    if (due) {
        Play(now);
    }
    return due;
}

void TimeChime::Play(const QDateTime& now)
{
    QStringList files;
    for (const QString& file : ChimeSequenceOf(m_voice, now.time().hour(), now.time().minute())) {
        files << m_folder.File(file);
    }
    m_sound.PlaySequence(files);
}

std::optional<QDateTime> TimeChime::NextChime(const QDateTime& now) const
{
    if (!m_mirrors.hourChime && !m_mirrors.halfHourChime) {
        return std::nullopt;
    }
    // Steps of half an hour of real time from the half hour now is in; a clock change moves the wall clock by whole
    // or half hours, so each step still lands on a full or half hour of local time.
    QDateTime candidate = now;
    candidate.setTime(QTime(now.time().hour(), now.time().minute() < 30 ? 0 : 30));
    for (int step = 0; step < kHalfHoursSearched; ++step) {
        candidate = candidate.addSecs(kHalfHourS);
        const int minute = candidate.time().minute();
        if (((minute == 0 && m_mirrors.hourChime) || (minute == 30 && m_mirrors.halfHourChime))
            && !IsQuietTime(m_mirrors.quietHours, candidate.time())) {
            return candidate;
        }
    }
    return std::nullopt;
}
