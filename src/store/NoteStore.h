#pragma once

#include <memory>
#include <string>

#include <QString>

#include "store/RecordTable.h"
#include "store/Records.h"

class Clock;
class CppSQLite3DB;

// The table note, through its own keyed connection for the length of one action.
class NoteStore final : public RecordTable<NoteRecord> {
public:
    NoteStore(const QString& databaseFile, const Clock& clock);
    NoteStore(std::unique_ptr<CppSQLite3DB> connection, const Clock& clock);

    // Both refuse a content over 450 characters.
    bool add(const QString& content, bool isRing, const QString& ringTime, bool isShowOnDesktop,
        std::string* newId = nullptr);
    bool update(
        const std::string& id, const QString& content, bool isRing, const QString& ringTime, bool isShowOnDesktop);
};
