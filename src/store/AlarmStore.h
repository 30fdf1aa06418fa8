#pragma once

#include <memory>
#include <string>

#include <QString>

#include "store/RecordTable.h"
#include "store/Records.h"

class Clock;
class CppSQLite3DB;

// The values of an alarm as the editors compose them, in wide text.
struct AlarmInput {
    QString alarmTime;
    bool isEveryday = false;
    bool isRing = false;
    QString content;
    QString ring;
    int ringType = 0;
    bool isRepeat = false;
    int repeatInterval = 0;
    bool isPerWeek = false;
    bool isPerMonth = false;
    QString weekDays;
    QString monthDays;
};

// The table alarmClock, through its own keyed connection for the length of one action.
class AlarmStore final : public RecordTable<AlarmRecord> {
public:
    AlarmStore(const QString& databaseFile, const Clock& clock);
    AlarmStore(std::shared_ptr<CppSQLite3DB> connection, const Clock& clock);

    // Refuses an empty alarm time or a content over 450 characters. On success hands back the new identifier.
    bool add(const AlarmInput& alarm, std::string* newId = nullptr);
    // Refuses a content over 450 characters; the time of creation stays.
    bool update(const std::string& id, const AlarmInput& alarm);
    // Stores the alarm under id, in place of the one stored there if any, with its time of creation (now when
    // empty). Refuses what add refuses.
    bool put(const std::string& id, const AlarmInput& alarm, const std::string& addTime);
};
