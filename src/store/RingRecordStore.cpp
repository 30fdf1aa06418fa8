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
    // The text sorts as the moment does.
    CppSQLite3Statement statement = m_db->prepareStatement(
        "insert into alarmRung values(?,?) on conflict(id) do update set rungMinute=excluded.rungMinute "
        "where excluded.rungMinute > rungMinute;");
    statement.bindText(1, id);
    statement.bindText(2, moment.toStdString());
    statement.execute();
}
