#include "store/ReadyMadeDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "store/CppSQLite3DB.h"
#include "store/CppSQLite3Exception.h"
#include "store/OpenKeyedDatabase.h"
#include "store/SqlCipher.h"

namespace {

constexpr const char* kSchema = R"sql(
create table alarmClock(id text primary key, alarmTime text, isEveryday integer, isRing integer, content text,
    ring text, ringType integer, addTime text, isRepeat integer, repeatInterval integer, isPerWeek integer,
    isPerMonth integer, weekDays text, monthDays text);
create table event(id text primary key, content text, content1 text, addTime text, lastUpdateTime text);
create table note(id text primary key, content text, isRing integer, ringTime text, isShowOnDesktop integer,
    addTime text);
create table softSetting(isAutoRun integer, ZDBS integer, BDBS integer, isAutoDelAlarmClock integer,
    isPwdReq integer, delPwd text, ringPlayType integer, startupWindow integer, isRestRemind integer,
    restRemindInterval integer, isAutoUpdate integer);
insert into softSetting(isAutoRun, ZDBS, BDBS, isAutoDelAlarmClock, isPwdReq, delPwd, ringPlayType, startupWindow,
    isRestRemind, restRemindInterval, isAutoUpdate) values(0, 0, 0, 0, 0, '', 0, 0, 0, 1, 0);
)sql";

} // namespace

void WriteReadyMadeContent(CppSQLite3DB& db)
{
    db.execute(std::string("begin;") + kSchema + "commit;");
}

void CreateReadyMadeDatabase(const QString& databaseFile)
{
    // Written beside the target under another name and moved into place, so that a reader never sees half a
    // database and a file that appeared meanwhile is not replaced.
    const QString partial = databaseFile + u".new-"_qs + QString::number(QCoreApplication::applicationPid());
    QFile::remove(partial);
    {
        CppSQLite3DB db;
        db.open(QFile::encodeName(partial).toStdString());
        KeyDatabase(db);
        WriteReadyMadeContent(db);
    }
    if (!QFile::rename(partial, databaseFile)) {
        QFile::remove(partial);
        if (!QFileInfo::exists(databaseFile)) {
            throw CppSQLite3Exception(SQLITE_CANTOPEN, "unable to create database file " + databaseFile.toStdString());
        }
    }
}

bool EnsureDatabaseExists(const QString& databaseFile)
{
    if (QFileInfo::exists(databaseFile)) {
        return false;
    }
    CreateReadyMadeDatabase(databaseFile);
    return true;
}
