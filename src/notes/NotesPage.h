#pragma once

#include <QIcon>
#include <QWidget>

#include "platform/Platform.h"

class NoteEvents;
class QTreeWidget;
class QTreeWidgetItem;

// The notes page of the main window: the list of notes with their add and edit dialogs and deletion. It tells each
// change it stores through the note events, and hears there of text typed on a desktop note and of what a desktop
// note's menu asks of it. Editing and deleting ask for the password when protection is on.
class NotesPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotesPage)

public:
    enum Column : int { kNumberColumn = 0, kContentColumn = 1, kOnDesktopColumn = 2, kIdColumn = 3 };

    NotesPage(const Platform& platform, NoteEvents& events, QWidget* parent = nullptr);

    // Reads every stored note afresh into the rows, numbered from 1 in the store's order.
    void FillNoteList();

    // The page's commands: add, delete the selected rows, edit a row (by a double-click on it).
    void OnAdd();
    void OnDelete();
    void OnEdit(const QTreeWidgetItem* row, int column);
    // Opens the edit dialog of a note (no password asked here) and passes the saved text on.
    void EditNote(const QString& id);
    // Deletes one note after the password check: from the store, the desktop and the list.
    void DeleteById(const QString& id);

    QTreeWidget* List() const { return m_list; }

private:
    void SetUpColumns();

    const Platform& m_platform;
    NoteEvents& m_events;
    QWidget* m_form = nullptr;
    QTreeWidget* m_list = nullptr;
    QIcon m_icon;
};
