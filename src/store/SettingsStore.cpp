/*
 * Reads and writes the settings row in softSetting, on a connection either opened from the
 * database file or shared with other stores. Each setter runs one update without a where clause
 * and returns execute's count of rows changed: one when the row exists, zero when the table is
 * empty.
 */
#include "store/SettingsStore.h"

#include "store/CppSQLite3DB.h"
#include "store/OpenKeyedDatabase.h"
#include "store/StoreText.h"

// Opens its own keyed connection with OpenKeyedDatabase and hands it to the constructor that takes
// a shared connection.
SettingsStore::SettingsStore(const QString& databaseFile)
    : SettingsStore(OpenKeyedDatabase(databaseFile))
{
}

SettingsStore::SettingsStore(std::shared_ptr<CppSQLite3DB> connection)
    : StoreConnection(std::move(connection))
{
}

void SettingsStore::read(SettingsRecord& record)
{
    // Without a where or order by clause, the first row the query yields is the one read.
    CppSQLite3Query query = Db().runQuery("select * from softSetting;");
    if (query.atEnd()) {
        return;
    }
    // Columns are read by name, so their order in the table does not matter. Any non-zero integer
    // in a flag column reads as true.
    record.BDBS = query.intField("BDBS") != 0;
    record.isAutoDelAlarmClock = query.intField("isAutoDelAlarmClock") != 0;
    record.isAutoRun = query.intField("isAutoRun") != 0;
    record.isPwdReq = query.intField("isPwdReq") != 0;
    record.ringPlayType = query.intField("ringPlayType");
    record.ZDBS = query.intField("ZDBS") != 0;
    record.delPwd = query.textField("delPwd");
    record.startupWindow = query.intField("startupWindow");
    record.isRestRemind = query.intField("isRestRemind") != 0;
    // The interval is copied as stored, with no check of its range.
    record.restRemindInterval = query.intField("restRemindInterval");
    record.isAutoUpdate = query.intField("isAutoUpdate") != 0;
}

// A bool passed to SetInt arrives as 0 or 1 through the conversion to int.
int SettingsStore::SetInt(const char* sql, int value)
{
    CppSQLite3Statement statement = Db().prepareStatement(sql);
    statement.bindInt(1, value);
    return statement.execute();
}

int SettingsStore::setAutoDelAlarmClock(bool on)
{
    return SetInt("update softSetting set isAutoDelAlarmClock=?;", on);
}

int SettingsStore::setAutoRun(bool on)
{
    return SetInt("update softSetting set isAutoRun=?;", on);
}

int SettingsStore::setHalfHourChime(bool on)
{
    return SetInt("update softSetting set BDBS=?;", on);
}

int SettingsStore::setHourChime(bool on)
{
    return SetInt("update softSetting set ZDBS=?;", on);
}

int SettingsStore::setPasswordRequired(bool on)
{
    return SetInt("update softSetting set isPwdReq=?;", on);
}

int SettingsStore::setRingPlayType(int type)
{
    return SetInt("update softSetting set ringPlayType=?;", type);
}

int SettingsStore::setDeletePassword(const QString& password)
{
    // Bound, not formatted into the statement: any character is safe in a password.
    CppSQLite3Statement statement = Db().prepareStatement("update softSetting set delPwd=?;");
    // StoredText yields the 8-bit system character-set form with no length limit. read returns
    // this column as that 8-bit text, without converting it back.
    statement.bindText(1, StoredText(password));
    return statement.execute();
}

int SettingsStore::setRestRemind(bool on)
{
    return SetInt("update softSetting set isRestRemind=?;", on);
}

int SettingsStore::setRestRemindInterval(int hours)
{
    return SetInt("update softSetting set restRemindInterval=?;", hours);
}

int SettingsStore::setAutoUpdate(bool on)
{
    return SetInt("update softSetting set isAutoUpdate=?;", on);
}
