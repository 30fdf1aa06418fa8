#include "store/NoteStore.h"

#include "platform/Clock.h"
#include "store/CppSQLite3DB.h"
#include "store/OpenKeyedDatabase.h"
#include "store/StoreText.h"

namespace {

NoteRecord ReadNote(const CppSQLite3Query& query)
{
    NoteRecord record;
    record.id = query.textField("id");
    record.content = query.textField("content");
    record.isRing = query.intField("isRing") != 0;
    record.ringTime = query.textField("ringTime");
    record.isShowOnDesktop = query.intField("isShowOnDesktop") != 0;
    record.addTime = query.textField("addTime");
    return record;
}

} // namespace

NoteStore::NoteStore(const QString& databaseFile, const Clock& clock)
    : NoteStore(OpenKeyedDatabase(databaseFile), clock)
{
}

NoteStore::NoteStore(std::unique_ptr<CppSQLite3DB> connection, const Clock& clock)
    : m_db(std::move(connection))
    , m_clock(clock)
{
}

NoteStore::~NoteStore() = default;

bool NoteStore::add(
    const QString& content, bool isRing, const QString& ringTime, bool isShowOnDesktop, std::string* newId)
{
    if (content.size() > kMaxContentLength) {
        return false;
    }
    const std::string id = NewRecordId();
    CppSQLite3Statement statement = m_db->prepareStatement("insert into note values(?,?,?,?,?,?);");
    statement.bindText(1, id);
    statement.bindText(2, StoredText(content));
    statement.bindInt(3, isRing);
    statement.bindText(4, StoredText(ringTime));
    statement.bindInt(5, isShowOnDesktop);
    statement.bindText(6, NowText(m_clock.Now()));
    if (statement.execute() < 1) {
        return false;
    }
    if (newId != nullptr) {
        *newId = id;
    }
    return true;
}

bool NoteStore::update(
    const std::string& id, const QString& content, bool isRing, const QString& ringTime, bool isShowOnDesktop)
{
    if (content.size() > kMaxContentLength) {
        return false;
    }
    CppSQLite3Statement statement
        = m_db->prepareStatement("update note set content=?,isRing=?,ringTime=?,isShowOnDesktop=? where id=?;");
    statement.bindText(1, StoredText(content));
    statement.bindInt(2, isRing);
    statement.bindText(3, StoredText(ringTime));
    statement.bindInt(4, isShowOnDesktop);
    statement.bindText(5, id);
    return statement.execute() >= 1;
}

bool NoteStore::remove(const std::string& id)
{
    CppSQLite3Statement statement = m_db->prepareStatement("delete from note where id=?;");
    statement.bindText(1, id);
    return statement.execute() >= 1;
}

void NoteStore::get(const std::string& id, NoteRecord& record)
{
    CppSQLite3Statement statement = m_db->prepareStatement("select * from note where id=?;");
    statement.bindText(1, id);
    CppSQLite3Query query = statement.runQuery();
    if (!query.atEnd()) {
        record = ReadNote(query);
    }
}

std::vector<NoteRecord> NoteStore::list()
{
    std::vector<NoteRecord> notes;
    for (CppSQLite3Query query = m_db->runQuery("select * from note;"); !query.atEnd(); query.next()) {
        notes.push_back(ReadNote(query));
    }
    return notes;
}
