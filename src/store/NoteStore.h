#pragma once

#include <memory>
#include <string>

#include <QString>

#include "store/RecordTable.h"
#include "store/Records.h"

class Clock;
class CppSQLite3DB;

// The values of a note as the editors compose them, in wide text.
struct NoteInput {
    QString content;
    bool isRing = false;
    QString ringTime;
    bool isShowOnDesktop = false;
};

// The table note, through its own keyed connection for the length of one action.
class NoteStore final : public RecordTable<NoteRecord> {
public:
    NoteStore(const QString& databaseFile, const Clock& clock);
    NoteStore(std::shared_ptr<CppSQLite3DB> connection, const Clock& clock);

    // Both refuse a content over 450 characters, or with characters the character set cannot hold. On success add
    // hands back the new identifier.
    bool add(const NoteInput& note, std::string* newId = nullptr);
    bool update(const std::string& id, const NoteInput& note);
    // Stores the note under id, in place of the one stored there if any, with its time of creation (now when empty).
    bool put(const std::string& id, const NoteInput& note, const std::string& addTime);
};
