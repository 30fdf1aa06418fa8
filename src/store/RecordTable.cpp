/*
 * Implements a table of rows keyed by a text id column, made for alarms, memos and notes only.
 * Each method prepares its statement on the connection from StoreConnection and joins the table
 * name from m_table into the statement text. It turns each row into a record with the reader the
 * derived store passes in. Inserts go through Insert, which makes the identifier and hands it to
 * Write; Write binds it as parameter 1 before bindOthers binds the rest, so every insert statement
 * must put id first.
 */
#include "store/RecordTable.h"

#include "platform/Clock.h"
#include "store/CppSQLite3DB.h"
#include "store/Records.h"
#include "store/StoreText.h"

template <typename Record>
RecordTable<Record>::RecordTable(
    std::shared_ptr<CppSQLite3DB> connection, const Clock& clock, const char* table, Reader read)
    : StoreConnection(std::move(connection))
    , m_clock(clock)
    , m_table(table)
    , m_read(read)
{
}

template <typename Record> RecordTable<Record>::~RecordTable() = default;

template <typename Record> bool RecordTable<Record>::remove(const std::string& id)
{
    // The table name is joined into the text because SQLite binds only values; only the id is a
    // parameter. The result is false when no row had the id.
    CppSQLite3Statement statement = Db().prepareStatement("delete from " + m_table + " where id=?;");
    statement.bindText(1, id);
    return statement.execute() >= 1;
}

template <typename Record> void RecordTable<Record>::get(const std::string& id, Record& record)
{
    CppSQLite3Statement statement = Db().prepareStatement("select * from " + m_table + " where id=?;");
    statement.bindText(1, id);
    CppSQLite3Query query = statement.runQuery();
    // Only the first row the query yields is read.
    if (!query.atEnd()) {
        record = m_read(query);
    }
}

template <typename Record> std::vector<Record> RecordTable<Record>::list()
{
    std::vector<Record> records;
    // No order by is given, so rows come in whatever order the query returns them.
    for (CppSQLite3Query query = Db().runQuery("select * from " + m_table + ";"); !query.atEnd(); query.next()) {
        records.push_back(m_read(query));
    }
    return records;
}

template <typename Record>
bool RecordTable<Record>::Insert(
    const char* sql, const std::function<void(CppSQLite3Statement&)>& bindOthers, std::string* newId)
{
    // The id is made before the write so it can be handed back; when no row is added, newId is
    // left untouched.
    const std::string id = NewRecordId();
    if (!Write(sql, id, bindOthers)) {
        return false;
    }
    if (newId != nullptr) {
        *newId = id;
    }
    return true;
}

template <typename Record>
bool RecordTable<Record>::Write(
    const char* sql, const std::string& id, const std::function<void(CppSQLite3Statement&)>& bindOthers)
{
    CppSQLite3Statement statement = Db().prepareStatement(sql);
    statement.bindText(1, id);
    // bindOthers must begin at parameter 2, since parameter 1 already holds the id.
    bindOthers(statement);
    return statement.execute() >= 1;
}

template <typename Record> QDateTime RecordTable<Record>::Now() const
{
    return m_clock.Now();
}

// The members are defined here, so these explicit instantiations are the only record types the
// template can be used with.
template class RecordTable<AlarmRecord>;
template class RecordTable<MemoRecord>;
template class RecordTable<NoteRecord>;
