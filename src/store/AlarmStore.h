#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>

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
class AlarmStore final {
public:
    AlarmStore(const QString& databaseFile, const Clock& clock);
    AlarmStore(std::unique_ptr<CppSQLite3DB> connection, const Clock& clock);
    ~AlarmStore();

    // Refuses an empty alarm time or a content over 450 characters. On success hands back the new identifier.
    bool add(const AlarmInput& alarm, std::string* newId = nullptr);
    // Refuses a content over 450 characters; the time of creation stays.
    bool update(const std::string& id, const AlarmInput& alarm);
    bool remove(const std::string& id);
    // Leaves the record as it was when no alarm has the identifier.
    void get(const std::string& id, AlarmRecord& record);
    std::vector<AlarmRecord> list();

private:
    std::unique_ptr<CppSQLite3DB> m_db;
    const Clock& m_clock;
};
