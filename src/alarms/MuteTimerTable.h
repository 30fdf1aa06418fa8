#pragma once

#include <map>
#include <optional>
#include <string>

// Which page timer mutes which alarm. Timer 1 is the page's tick, so mute timers are numbered from 2, and a number
// once given out never serves another alarm.
class MuteTimerTable final {
public:
    static constexpr int kFirstMuteTimer = 2;

    // The alarm's timer number, giving it the next unused one when it has none.
    int Add(const std::string& id);
    std::optional<int> Find(const std::string& id) const;
    // The alarm a timer number belongs to; none for the tick and unknown numbers.
    std::optional<std::string> AlarmOf(int timerId) const;
    void Remove(const std::string& id);
    void Clear() { m_timers.clear(); }

private:
    std::map<std::string, int> m_timers;
    int m_lastGiven = kFirstMuteTimer - 1;
};
