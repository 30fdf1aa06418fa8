#pragma once

#include <string>

// Stored rows as the program holds them in memory. Texts are the stored 8-bit text of the system character set.

struct AlarmRecord {
    std::string id;
    std::string alarmTime;
    bool isEveryday = false;
    bool isRing = false;
    std::string content;
    std::string ring;
    int ringType = 0;
    std::string addTime;
    bool isRepeat = false;
    int repeatInterval = 0;
    bool isPerWeek = false;
    bool isPerMonth = false;
    std::string weekDays;
    std::string monthDays;
    // Never stored: set while an alarm that has rung is muted for the rest of its minute.
    bool suppressed = false;
};

struct MemoRecord {
    std::string id;
    std::string content;
    std::string content1;
    std::string addTime;
    std::string lastUpdateTime;
};

struct NoteRecord {
    std::string id;
    std::string content;
    bool isRing = false;
    std::string ringTime;
    bool isShowOnDesktop = false;
    std::string addTime;
};

struct SettingsRecord {
    bool isAutoRun = false;
    bool ZDBS = false;
    bool BDBS = false;
    bool isAutoDelAlarmClock = false;
    bool isPwdReq = false;
    int ringPlayType = 0;
    std::string delPwd;
    int startupWindow = 0;
    bool isRestRemind = false;
    int restRemindInterval = 1;
    bool isAutoUpdate = false;
};
