#pragma once

#include <map>

#include <QString>

// What the program knows of one record as last synced.
struct SyncedRecord {
    // The resource's path on the server.
    QString href;
    // The server's entity tag of that version (empty when the server did not tell it).
    QString etag;
    // The hash of the record's calendar text as synced, so a local change shows; without the moment an alarm last
    // rang, which is not a change of the alarm.
    QString hash;
    // The moment an alarm last rang as synced (the later of both sides'), "yyyy-MM-dd HH:mm".
    QString rung;
    // A hash of the record's fields as synced: while they are the same, hash holds without writing the record again.
    QString fields;
};

// The sync state kept between passes, in a small file beside the database.
struct SyncState {
    QString calendar;
    QString syncToken;
    // By record identifier.
    std::map<QString, SyncedRecord> records;
};

// The file of the sync state (sync-state.json), written whole or not at all (QSaveFile).
class SyncStateFile final {
public:
    static constexpr const char* kFileName = "sync-state.json";
    // A larger file is not the program's.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    explicit SyncStateFile(QString path);

    // A missing file is an empty state; a damaged one too (the next pass then compares the records' contents, so
    // nothing is lost, only sent again), with its error set.
    SyncState Load(QString* error = nullptr) const;
    bool Save(const SyncState& state, QString* error = nullptr) const;

private:
    QString m_path;
};
