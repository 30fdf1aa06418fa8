#include "ical/CalendarFile.h"

#include <array>
#include <cstdio>

#include <QRegularExpression>
#include <QUuid>

#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

// The namespace of the name-based identifiers of other programs' UIDs; fixed, so that a UID always maps to the same
// record.
const QUuid kUidNamespace(u"{6f0c3b8e-52a4-4c1d-9d0e-7a61c3f2b915}"_s);

} // namespace

QString RecordIdOfUid(const QString& uid)
{
    // NewRecordId's form: upper-case hexadecimal digits but for the third group.
    static const QRegularExpression recordId(
        uR"(^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$)"_s);
    if (recordId.match(uid).hasMatch()) {
        return uid;
    }
    const QUuid uuid = QUuid::createUuidV5(kUidNamespace, uid.toUtf8());
    std::array<char, kRecordIdLength + 1> buffer {};
    std::snprintf(buffer.data(), buffer.size(), "{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}", uuid.data1,
        uuid.data2, uuid.data3, uuid.data4[0], uuid.data4[1], uuid.data4[2], uuid.data4[3], uuid.data4[4],
        uuid.data4[5], uuid.data4[6], uuid.data4[7]);
    return QString::fromLatin1(buffer.data());
}

std::map<QString, CalendarRecords> RecordsById(const CalendarRecords& all)
{
    std::map<QString, CalendarRecords> byId;
    for (const CalendarAlarm& alarm : all.alarms) {
        byId[alarm.id].alarms.push_back(alarm);
    }
    for (const CalendarNote& note : all.notes) {
        byId[note.id].notes.push_back(note);
    }
    for (const CalendarMemo& memo : all.memos) {
        byId[memo.id].memos.push_back(memo);
    }
    return byId;
}
