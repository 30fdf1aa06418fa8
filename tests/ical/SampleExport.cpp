// Writes the sample records as a calendar in Europe/Berlin (export.ics) and their fields as JSON (records.json) into
// the folder given, for read-export.py to compare.
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "SampleRecords.h"

using namespace Qt::StringLiterals;

namespace {

// Succeeds only when the file opens and every byte is written. A short write counts as failure.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds one JSON object holding arrays of alarms, notes and memos, one object per record in
// record order. The keys are the C++ field names.
QJsonDocument RecordsJson(const CalendarRecords& records, const RtfConversion& rtf)
{
    QJsonArray alarms;
    for (const CalendarAlarm& record : records.alarms) {
        const AlarmInput& a = record.alarm;
        alarms.append(QJsonObject { { u"id"_s, record.id }, { u"addTime"_s, record.addTime },
            { u"alarmTime"_s, a.alarmTime }, { u"isEveryday"_s, a.isEveryday }, { u"isRing"_s, a.isRing },
            { u"content"_s, a.content }, { u"ring"_s, a.ring }, { u"ringType"_s, a.ringType },
            { u"isRepeat"_s, a.isRepeat }, { u"repeatInterval"_s, a.repeatInterval }, { u"isPerWeek"_s, a.isPerWeek },
            { u"isPerMonth"_s, a.isPerMonth }, { u"weekDays"_s, a.weekDays }, { u"monthDays"_s, a.monthDays } });
    }
    QJsonArray notes;
    for (const CalendarNote& record : records.notes) {
        notes.append(QJsonObject { { u"id"_s, record.id }, { u"addTime"_s, record.addTime },
            { u"content"_s, record.note.content }, { u"isRing"_s, record.note.isRing },
            { u"ringTime"_s, record.note.ringTime }, { u"isShowOnDesktop"_s, record.note.isShowOnDesktop } });
    }
    QJsonArray memos;
    for (const CalendarMemo& record : records.memos) {
        memos.append(QJsonObject { { u"id"_s, record.id }, { u"title"_s, record.title },
            { u"rtfBase64"_s, QString::fromLatin1(record.rtf.toBase64()) },
            { u"plainText"_s, rtf.plainText(record.rtf) }, { u"addTime"_s, record.addTime },
            { u"lastUpdateTime"_s, record.lastUpdateTime } });
    }
    return QJsonDocument(QJsonObject { { u"alarms"_s, alarms }, { u"notes"_s, notes }, { u"memos"_s, memos } });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Exactly one argument, the output folder, is required. Wrong use exits with 2, which keeps it
    // apart from 1 for a failed write.
    if (argc != 2) {
        std::fputs("usage: velmora_ical_sample_export FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const CalendarRecords records = SampleRecords();
    const RtfConversion rtf = FakeRtfConversion();
    // Because of &&, records.json is written only after export.ics was written in full. The same
    // conversion object serves both files.
    const bool written = WriteFile(folder + u"/export.ics"_s, WriteCalendar(records, QTimeZone("Europe/Berlin"), rtf))
        && WriteFile(folder + u"/records.json"_s, RecordsJson(records, rtf).toJson());
    // The exit status is 0 only when both files were written.
    return written ? 0 : 1;
}
