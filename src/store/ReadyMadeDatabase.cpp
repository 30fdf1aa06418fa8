#include "store/ReadyMadeDatabase.h"

#include <cerrno>
#include <limits>

#include <signal.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "store/CppSQLite3DB.h"
#include "store/CppSQLite3Exception.h"
#include "store/OpenKeyedDatabase.h"
#include "store/SqlCipher.h"

using namespace Qt::StringLiterals;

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

// The ready-made database is written under this name beside its place, and SQLite keeps its journal beside that.
QString PartialFile(const QString& databaseFile, qint64 pid)
{
    return databaseFile + u".new-"_s + QString::number(pid);
}

void RemovePartial(const QString& partial)
{
    QFile::remove(partial);
    QFile::remove(partial + u"-journal"_s);
}

bool ProcessEnded(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    // A process of another user answers EPERM: it lives all the same.
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A process killed, or stopped by a full disk, while it wrote the database leaves its partial files behind. Those of
// a process still running may be in the middle of their write and stay.
void RemoveAbandonedPartials(const QString& databaseFile)
{
    const QFileInfo database(databaseFile);
    const QRegularExpression partialName(
        u"^"_s + QRegularExpression::escape(database.fileName()) + u"\\.new-([0-9]{1,10})(-journal)?$"_s);
    const QDir folder = database.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = partialName.match(name);
        if (match.hasMatch() && ProcessEnded(match.captured(1).toLongLong())) {
            QFile::remove(folder.filePath(name));
        }
    }
}

} // namespace

void WriteReadyMadeContent(CppSQLite3DB& db)
{
    db.execute(std::string("begin;") + kSchema + "commit;");
}

void CreateReadyMadeDatabase(const QString& databaseFile)
{
    // Written beside the target under another name and moved into place, so that a reader never sees half a
    // database and a file that appeared meanwhile is not replaced.
    const QString partial = PartialFile(databaseFile, QCoreApplication::applicationPid());
    RemovePartial(partial);
    try {
        CppSQLite3DB db;
        db.open(QFile::encodeName(partial).toStdString());
        KeyDatabase(db);
        WriteReadyMadeContent(db);
    } catch (...) {
        // A full disk or a folder gone read-only stops the write half-way: nothing of it may stay behind.
        RemovePartial(partial);
        throw;
    }
    if (!QFile::rename(partial, databaseFile)) {
        RemovePartial(partial);
        if (!QFileInfo::exists(databaseFile)) {
            throw CppSQLite3Exception(SQLITE_CANTOPEN, "unable to create database file " + databaseFile.toStdString(),
                QFile::encodeName(databaseFile).toStdString());
        }
    }
}

bool EnsureDatabaseExists(const QString& databaseFile)
{
    RemoveAbandonedPartials(databaseFile);
    if (QFileInfo::exists(databaseFile)) {
        return false;
    }
    CreateReadyMadeDatabase(databaseFile);
    return true;
}
