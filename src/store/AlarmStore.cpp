/*
 * Maps alarms between rows of the alarmClock table and AlarmRecord and AlarmInput. Reading goes
 * through RecordTable with ReadAlarm. add and put bind all fourteen columns in table order, with
 * the identifier first. update sets every column except the id and addTime, and binds the id last.
 * BindSchedule serves both cases, and its addTime pointer decides whether that column is bound, so
 * both statements depend on the table's column order.
 */
#include "store/AlarmStore.h"

#include <functional>

#include "store/CppSQLite3DB.h"
#include "store/OpenKeyedDatabase.h"
#include "store/StoreText.h"

namespace {

// Integer flag columns become true for any value other than zero.
AlarmRecord ReadAlarm(const CppSQLite3Query& query)
{
    AlarmRecord record;
    record.id = query.textField("id");
    record.alarmTime = query.textField("alarmTime");
    record.isEveryday = query.intField("isEveryday") != 0;
    record.isRing = query.intField("isRing") != 0;
    record.content = query.textField("content");
    record.ring = query.textField("ring");
    record.ringType = query.intField("ringType");
    record.addTime = query.textField("addTime");
    record.isRepeat = query.intField("isRepeat") != 0;
    record.repeatInterval = query.intField("repeatInterval");
    record.isPerWeek = query.intField("isPerWeek") != 0;
    record.isPerMonth = query.intField("isPerMonth") != 0;
    record.weekDays = query.textField("weekDays");
    record.monthDays = query.textField("monthDays");
    return record;
}

// Binds the columns after alarmTime up to the month days, skipping addTime, from the given parameter on.
int BindSchedule(CppSQLite3Statement& statement, int parameter, const AlarmInput& alarm, const std::string* addTime)
{
    // Returns the next free parameter. Starting from 3 with addTime, it binds 3 to 14 and returns
    // 15. Starting from 2 without addTime, it binds 2 to 12 and returns 13, which update then uses
    // for the id.
    statement.bindInt(parameter++, alarm.isEveryday);
    statement.bindInt(parameter++, alarm.isRing);
    statement.bindText(parameter++, StoredText(alarm.content));
    statement.bindText(parameter++, ShortStoredText(alarm.ring));
    statement.bindInt(parameter++, alarm.ringType);
    if (addTime != nullptr) {
        statement.bindText(parameter++, *addTime);
    }
    statement.bindInt(parameter++, alarm.isRepeat);
    statement.bindInt(parameter++, alarm.repeatInterval);
    statement.bindInt(parameter++, alarm.isPerWeek);
    statement.bindInt(parameter++, alarm.isPerMonth);
    statement.bindText(parameter++, StoredText(alarm.weekDays));
    statement.bindText(parameter++, StoredText(alarm.monthDays));
    return parameter;
}

bool Storable(const AlarmInput& alarm)
{
    // The length is counted in QString units; an empty alarm time is refused as well.
    return !alarm.alarmTime.isEmpty() && alarm.content.size() <= kMaxContentLength;
}

// Binds every column after the identifier.
std::function<void(CppSQLite3Statement&)> BindAll(const AlarmInput& alarm, const std::string& addTime)
{
    // The lambda holds references to alarm and addTime, so it must run before the caller's values
    // go out of scope; add and put use it inside the same call. Parameter 1, the identifier, is
    // left for Insert or Write to bind.
    return [&alarm, &addTime](CppSQLite3Statement& statement) {
        statement.bindText(2, ShortStoredText(alarm.alarmTime));
        BindSchedule(statement, 3, alarm, &addTime);
    };
}

} // namespace

AlarmStore::AlarmStore(const QString& databaseFile, const Clock& clock)
    : AlarmStore(OpenKeyedDatabase(databaseFile), clock)
{
}

AlarmStore::AlarmStore(std::shared_ptr<CppSQLite3DB> connection, const Clock& clock)
    : RecordTable(std::move(connection), clock, "alarmClock", ReadAlarm)
{
}

bool AlarmStore::add(const AlarmInput& alarm, std::string* newId)
{
    if (!Storable(alarm)) {
        return false;
    }
    // A new alarm is stamped with the current time as its creation time.
    const std::string addTime = ShortStoredText(QString::fromStdString(NowText(Now())));
    return Insert("insert into alarmClock values(?,?,?,?,?,?,?,?,?,?,?,?,?,?);", BindAll(alarm, addTime), newId);
}

bool AlarmStore::put(const std::string& id, const AlarmInput& alarm, const std::string& addTime)
{
    if (!Storable(alarm)) {
        return false;
    }
    // An addTime given by the caller is kept as it is; only an empty one is replaced with the
    // current time.
    const std::string added = ShortStoredText(QString::fromStdString(addTime.empty() ? NowText(Now()) : addTime));
    return Write("insert or replace into alarmClock values(?,?,?,?,?,?,?,?,?,?,?,?,?,?);", id, BindAll(alarm, added));
}

bool AlarmStore::update(const std::string& id, const AlarmInput& alarm)
{
    if (alarm.content.size() > kMaxContentLength) {
        return false;
    }
    CppSQLite3Statement statement = Db().prepareStatement(
        "update alarmClock set alarmTime=?,isEveryday=?,isRing=?,content=?,ring=?,ringType=?,isRepeat=?,"
        "repeatInterval=?,isPerWeek=?,isPerMonth=?,weekDays=?,monthDays=? where id=?;");
    statement.bindText(1, ShortStoredText(alarm.alarmTime));
    const int last = BindSchedule(statement, 2, alarm, nullptr);
    statement.bindText(last, id);
    // execute returns the number of rows changed, so an id with no row gives false.
    return statement.execute() >= 1;
}
