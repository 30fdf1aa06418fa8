/*
 * Maps notes to and from the table note on top of RecordTable. Every write first passes Storable,
 * and a refusal returns false before any statement runs. add and put fill the columns in table
 * order through BindAll, leaving parameter 1 to Insert or Write, while update rewrites every
 * column except the identifier and the time of creation.
 */
#include "store/NoteStore.h"

#include <functional>

#include "store/CppSQLite3DB.h"
#include "store/OpenKeyedDatabase.h"
#include "store/StoreText.h"

namespace {

NoteRecord ReadNote(const CppSQLite3Query& query)
{
    NoteRecord record;
    record.id = query.textField("id");
    record.content = query.textField("content");
    // Flags are read through intField, so a NULL flag reads as false and a NULL text as empty.
    record.isRing = query.intField("isRing") != 0;
    record.ringTime = query.textField("ringTime");
    record.isShowOnDesktop = query.intField("isShowOnDesktop") != 0;
    record.addTime = query.textField("addTime");
    return record;
}

// Too long a text is refused, and so is one the character set would keep with '?' in place of some characters.
bool Storable(const NoteInput& note)
{
    // size counts the UTF-16 code units of the QString, not the bytes of the stored text.
    return note.content.size() <= kMaxContentLength && UnstorableCharacters(note.content).isEmpty();
}

// Binds every column after the identifier.
std::function<void(CppSQLite3Statement&)> BindAll(const NoteInput& note, std::string addTime)
{
    // The binder holds note by reference and addTime by value, so it must run while note lives;
    // add and put hand it straight to Insert and Write.
    return [&note, addTime = std::move(addTime)](CppSQLite3Statement& statement) {
        statement.bindText(2, StoredText(note.content));
        statement.bindInt(3, note.isRing);
        statement.bindText(4, StoredText(note.ringTime));
        statement.bindInt(5, note.isShowOnDesktop);
        statement.bindText(6, addTime);
    };
}

} // namespace

NoteStore::NoteStore(const QString& databaseFile, const Clock& clock)
    : NoteStore(OpenKeyedDatabase(databaseFile), clock)
{
}

NoteStore::NoteStore(std::shared_ptr<CppSQLite3DB> connection, const Clock& clock)
    : RecordTable(std::move(connection), clock, "note", ReadNote)
{
}

bool NoteStore::add(const NoteInput& note, std::string* newId)
{
    if (!Storable(note)) {
        return false;
    }
    return Insert("insert into note values(?,?,?,?,?,?);", BindAll(note, NowText(Now())), newId);
}

bool NoteStore::put(const std::string& id, const NoteInput& note, const std::string& addTime)
{
    if (!Storable(note)) {
        return false;
    }
    // An empty addTime becomes the present time, as in add.
    return Write("insert or replace into note values(?,?,?,?,?,?);", id,
        BindAll(note, addTime.empty() ? NowText(Now()) : addTime));
}

bool NoteStore::update(const std::string& id, const NoteInput& note)
{
    if (!Storable(note)) {
        return false;
    }
    CppSQLite3Statement statement
        = Db().prepareStatement("update note set content=?,isRing=?,ringTime=?,isShowOnDesktop=? where id=?;");
    statement.bindText(1, StoredText(note.content));
    statement.bindInt(2, note.isRing);
    statement.bindText(3, StoredText(note.ringTime));
    statement.bindInt(4, note.isShowOnDesktop);
    statement.bindText(5, id);
    // Returns false when no row has the identifier, because then no row changed.
    return statement.execute() >= 1;
}
