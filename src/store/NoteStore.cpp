#include "store/NoteStore.h"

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
    : RecordTable(std::move(connection), clock, "note", ReadNote)
{
}

bool NoteStore::add(
    const QString& content, bool isRing, const QString& ringTime, bool isShowOnDesktop, std::string* newId)
{
    if (content.size() > kMaxContentLength) {
        return false;
    }
    return Insert(
        "insert into note values(?,?,?,?,?,?);",
        [&](CppSQLite3Statement& statement) {
            statement.bindText(2, StoredText(content));
            statement.bindInt(3, isRing);
            statement.bindText(4, StoredText(ringTime));
            statement.bindInt(5, isShowOnDesktop);
            statement.bindText(6, NowText(Now()));
        },
        newId);
}

bool NoteStore::update(
    const std::string& id, const QString& content, bool isRing, const QString& ringTime, bool isShowOnDesktop)
{
    if (content.size() > kMaxContentLength) {
        return false;
    }
    CppSQLite3Statement statement
        = Db().prepareStatement("update note set content=?,isRing=?,ringTime=?,isShowOnDesktop=? where id=?;");
    statement.bindText(1, StoredText(content));
    statement.bindInt(2, isRing);
    statement.bindText(3, StoredText(ringTime));
    statement.bindInt(4, isShowOnDesktop);
    statement.bindText(5, id);
    return statement.execute() >= 1;
}
