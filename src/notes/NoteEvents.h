#pragma once

#include <QObject>
#include <QString>

// What the notes page and the desktop notes tell each other about the stored notes. Neither knows the other: the
// session owns one of these and each side emits what it did and listens for what the other did.
class NoteEvents final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteEvents)

public:
    using QObject::QObject;

Q_SIGNALS:
    // The notes page stored a new note, changed one's text or deleted one.
    void Added(const QString& id);
    void Edited(const QString& id, const QString& text);
    void Deleted(const QString& id);
    // Text typed on a desktop note was stored.
    void TextTyped();
    // A desktop note's menu asks for the notes page's add, edit or delete (with their password checks).
    void AddWanted();
    void EditWanted(const QString& id);
    void DeleteWanted(const QString& id);
    // The user asked for every stored note on the desktop, those closed since the start too.
    void ShowAllWanted();
};
