#pragma once

#include <memory>
#include <string>

#include <QByteArray>
#include <QString>

#include "store/RecordTable.h"
#include "store/Records.h"

class Clock;
class CppSQLite3DB;

// The table event (memos), through its own keyed connection for the length of one action.
class MemoStore final : public RecordTable<MemoRecord> {
public:
    MemoStore(const QString& databaseFile, const Clock& clock);
    MemoStore(std::shared_ptr<CppSQLite3DB> connection, const Clock& clock);

    // The text is RTF, stored as the bytes the editor wrote. A new memo has no time of last update (the empty text)
    // until it is first updated. Both refuse a title with characters the character set cannot hold.
    bool add(const QByteArray& rtf, const QString& title, std::string* newId = nullptr);
    bool update(const std::string& id, const QByteArray& rtf, const QString& title);
    // Stores the memo under id, in place of the one stored there if any, with its times of creation (now when empty)
    // and last update.
    bool put(const std::string& id, const QByteArray& rtf, const QString& title, const std::string& addTime,
        const std::string& lastUpdateTime);
};
