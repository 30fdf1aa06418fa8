/*
 * Reads and writes the sync state as one JSON object holding the calendar, the sync token and a
 * "records" object keyed by record identifier. Load turns a missing file into an empty state and a
 * damaged or oversized one into an empty state with its error set. Save replaces the file in one
 * step, or leaves the old one untouched.
 */
#include "sync/SyncState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

SyncStateFile::SyncStateFile(QString path)
    : m_path(std::move(path))
{
}

SyncState SyncStateFile::Load(QString* error) const
{
    SyncState state;
    QFile file(m_path);
    // No file yet is a normal first pass: an empty state, with the error left as it was.
    if (!file.exists()) {
        return state;
    }
    const auto fail = [&](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return SyncState {};
    };
    // The size is checked before opening, and the read is capped at kMaxBytes as well.
    if (file.size() > kMaxBytes || !file.open(QIODevice::ReadOnly)) {
        return fail(u"cannot read %1"_s.arg(m_path));
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxBytes), &parseError);
    // A parse failure and valid JSON that is not an object are both treated as damage.
    if (!document.isObject()) {
        return fail(u"%1 is damaged: %2"_s.arg(m_path, parseError.errorString()));
    }
    const QJsonObject root = document.object();
    state.calendar = root.value(u"calendar"_s).toString();
    state.syncToken = root.value(u"syncToken"_s).toString();
    const QJsonObject records = root.value(u"records"_s).toObject();
    for (auto entry = records.begin(); entry != records.end(); ++entry) {
        const QJsonObject record = entry.value().toObject();
        const QString href = record.value(u"href"_s).toString();
        // An entry without an href cannot be matched to a resource on the server, so it is
        // dropped.
        if (href.isEmpty()) {
            continue;
        }
        // Any key that is missing reads as an empty string.
        state.records[entry.key()] = { href, record.value(u"etag"_s).toString(), record.value(u"hash"_s).toString(),
            record.value(u"rung"_s).toString(), record.value(u"fields"_s).toString() };
    }
    return state;
}

bool SyncStateFile::Save(const SyncState& state, QString* error) const
{
    QJsonObject records;
    for (const auto& [id, record] : state.records) {
        records.insert(id,
            QJsonObject { { u"href"_s, record.href }, { u"etag"_s, record.etag }, { u"hash"_s, record.hash },
                { u"rung"_s, record.rung } });
    }
    const QJsonObject root { { u"calendar"_s, state.calendar }, { u"syncToken"_s, state.syncToken },
        { u"records"_s, records } };
    // QSaveFile writes to a separate file and replaces the real one only in commit, so a failed
    // write keeps the previous state.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson()) < 0 || !file.commit()) {
        if (error != nullptr) {
            *error = u"cannot write %1: %2"_s.arg(m_path, file.errorString());
        }
        return false;
    }
    return true;
}
