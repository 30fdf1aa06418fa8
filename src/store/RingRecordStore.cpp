/*
 * Keeps, for each alarm id, the latest wall-clock minute it rang, in the alarmRung table on the
 * given connection. The constructor makes the table before any read or write, so list and put work
 * on a database that lacks it. put only ever moves a stored moment forward.
 */
#include "store/RingRecordStore.h"

#include "store/CppSQLite3DB.h"
#include "store/CppSQLite3Query.h"
#include "store/CppSQLite3Statement.h"

RingRecordStore::RingRecordStore(std::shared_ptr<CppSQLite3DB> connection)
    : m_db(std::move(connection))
{
    m_db->execute("create table if not exists alarmRung(id text primary key, rungMinute text);");
}

std::map<std::string, QString> RingRecordStore::list()
{
    std::map<std::string, QString> moments;
    for (CppSQLite3Query query = m_db->runQuery("select id, rungMinute from alarmRung;"); !query.atEnd();
         query.next()) {
        moments[query.textColumn(0)] = QString::fromStdString(query.textColumn(1));
    }
    return moments;
}

void RingRecordStore::put(const std::string& id, const QString& moment)
{
    // The text sorts as the moment does. (The SQLite inside SQLCipher is older than "on conflict ... do update".)
    const std::string text = moment.toStdString();
    // Insert or ignore adds a row for a new id and leaves an existing one alone. The update then
    // replaces the moment only when the new text compares greater than the stored one.
    CppSQLite3Statement insert = m_db->prepareStatement("insert or ignore into alarmRung values(?,?);");
    insert.bindText(1, id);
    insert.bindText(2, text);
    insert.execute();
    CppSQLite3Statement later
        = m_db->prepareStatement("update alarmRung set rungMinute=? where id=? and rungMinute<?;");
    later.bindText(1, text);
    later.bindText(2, id);
    later.bindText(3, text);
    later.execute();
}
