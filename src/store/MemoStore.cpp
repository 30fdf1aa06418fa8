#include "store/MemoStore.h"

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

MemoStore::MemoStore(std::shared_ptr<CppSQLite3DB> connection, const Clock& clock)
    : RecordTable(std::move(connection), clock, "event", ReadMemo)
{
}

bool MemoStore::add(const QByteArray& rtf, const QString& title, std::string* newId)
{
    // A title the character set would keep with '?' in place of some characters is refused.
    if (!UnstorableCharacters(title).isEmpty()) {
        return false;
    }
    return Insert(
        "insert into event values(?,?,?,?,?);",
        [&](CppSQLite3Statement& statement) {
            statement.bindText(2, rtf.toStdString());
            statement.bindText(3, StoredText(title));
            statement.bindText(4, NowText(Now()));
            statement.bindText(5, "");
        },
        newId);
}

bool MemoStore::put(const std::string& id, const QByteArray& rtf, const QString& title, const std::string& addTime,
    const std::string& lastUpdateTime)
{
    if (!UnstorableCharacters(title).isEmpty()) {
        return false;
    }
    return Write("insert or replace into event values(?,?,?,?,?);", id, [&](CppSQLite3Statement& statement) {
        statement.bindText(2, rtf.toStdString());
        statement.bindText(3, StoredText(title));
        statement.bindText(4, addTime.empty() ? NowText(Now()) : addTime);
        statement.bindText(5, lastUpdateTime);
    });
}

bool MemoStore::update(const std::string& id, const QByteArray& rtf, const QString& title)
{
    if (!UnstorableCharacters(title).isEmpty()) {
        return false;
    }
    // SQLCipher zeroes every page it frees, and the zeroing is journaled too: for a memo of megabytes, that was three
    // quarters of the time of a save. The old text's pages are taken at once by the new text, which overwrites them,
    // so the update skips the zeroing; deleting a memo still wipes it.
    Db().execute("PRAGMA secure_delete = FAST;");
    CppSQLite3Statement statement
        = Db().prepareStatement("update event set content=?,content1=?,lastUpdateTime=? where id=?;");
    statement.bindText(1, rtf.toStdString());
    statement.bindText(2, StoredText(title));
    statement.bindText(3, NowText(Now()));
    statement.bindText(4, id);
    const bool updated = statement.execute() >= 1;
    Db().execute("PRAGMA secure_delete = ON;");
    return updated;
}
