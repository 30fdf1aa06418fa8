#include "store/MemoStore.h"

#include "platform/Clock.h"
#include "store/CppSQLite3DB.h"
#include "store/OpenKeyedDatabase.h"
#include "store/StoreText.h"

namespace {

MemoRecord ReadMemo(const CppSQLite3Query& query)
{
    MemoRecord record;
    record.id = query.textField("id");
    record.content = query.textField("content");
    record.content1 = query.textField("content1");
    record.addTime = query.textField("addTime");
    record.lastUpdateTime = query.textField("lastUpdateTime");
    return record;
}

} // namespace

MemoStore::MemoStore(const QString& databaseFile, const Clock& clock)
    : MemoStore(OpenKeyedDatabase(databaseFile), clock)
{
}

MemoStore::MemoStore(std::unique_ptr<CppSQLite3DB> connection, const Clock& clock)
    : m_db(std::move(connection))
    , m_clock(clock)
{
}

MemoStore::~MemoStore() = default;

bool MemoStore::add(const QString& content, const QString& content1, std::string* newId)
{
    const std::string id = NewRecordId();
    CppSQLite3Statement statement = m_db->prepareStatement("insert into event values(?,?,?,?,?);");
    statement.bindText(1, id);
    statement.bindText(2, StoredText(content));
    statement.bindText(3, StoredText(content1));
    statement.bindText(4, NowText(m_clock.Now()));
    statement.bindText(5, "");
    if (statement.execute() < 1) {
        return false;
    }
    if (newId != nullptr) {
        *newId = id;
    }
    return true;
}

bool MemoStore::update(const std::string& id, const QString& content, const QString& content1)
{
    CppSQLite3Statement statement
        = m_db->prepareStatement("update event set content=?,content1=?,lastUpdateTime=? where id=?;");
    statement.bindText(1, StoredText(content));
    statement.bindText(2, StoredText(content1));
    statement.bindText(3, NowText(m_clock.Now()));
    statement.bindText(4, id);
    return statement.execute() >= 1;
}

bool MemoStore::remove(const std::string& id)
{
    CppSQLite3Statement statement = m_db->prepareStatement("delete from event where id=?;");
    statement.bindText(1, id);
    return statement.execute() >= 1;
}

void MemoStore::get(const std::string& id, MemoRecord& record)
{
    CppSQLite3Statement statement = m_db->prepareStatement("select * from event where id=?;");
    statement.bindText(1, id);
    CppSQLite3Query query = statement.runQuery();
    if (!query.atEnd()) {
        record = ReadMemo(query);
    }
}

std::vector<MemoRecord> MemoStore::list()
{
    std::vector<MemoRecord> memos;
    for (CppSQLite3Query query = m_db->runQuery("select * from event;"); !query.atEnd(); query.next()) {
        memos.push_back(ReadMemo(query));
    }
    return memos;
}
