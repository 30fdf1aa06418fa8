#pragma once

#include <memory>
#include <string>

#include <QString>

#include "store/Records.h"
#include "store/StoreConnection.h"

class CppSQLite3DB;

// The single row of softSetting. Every setter changes every row (there is one) and returns the rows changed.
class SettingsStore final : private StoreConnection {
public:
    explicit SettingsStore(const QString& databaseFile);
    explicit SettingsStore(std::shared_ptr<CppSQLite3DB> connection);

    // Fills the record from the first row; without a row the record stays as the caller prepared it.
    void read(SettingsRecord& record);

    int setAutoDelAlarmClock(bool on);
    int setAutoRun(bool on);
    int setHalfHourChime(bool on);
    int setHourChime(bool on);
    int setPasswordRequired(bool on);
    int setRingPlayType(int type);
    int setDeletePassword(const QString& password);
    int setRestRemind(bool on);
    int setRestRemindInterval(int hours);
    int setAutoUpdate(bool on);

private:
    int SetInt(const char* sql, int value);
};
