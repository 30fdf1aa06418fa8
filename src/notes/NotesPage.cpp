/*
 * Shows the stored notes as a numbered list and runs add, edit and delete on them through dialogs
 * and password checks. Every change is announced on the shared NoteEvents so the desktop notes can
 * follow it. Requests coming from desktop notes (AddWanted, EditWanted, DeleteWanted) reach the
 * same methods the buttons and double-clicks use, and TextTyped refills the list. Each store
 * action opens a new NoteStore on the database file and runs inside RunGuarded. After a change the
 * list is refilled or renumbered, so the numbers always run from 1.
 */
#include "notes/NotesPage.h"

#include <QPushButton>
#include <QTreeWidget>

#include "notes/AddNoteDialog.h"
#include "notes/EditNoteDialog.h"
#include "notes/NoteEvents.h"
#include "notes/NotePictures.h"
#include "password/PasswordDialog.h"
#include "platform/ListRows.h"
#include "platform/Clock.h"
#include "platform/LocalisedText.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "store/NoteStore.h"
#include "store/RunGuarded.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

NotesPage::NotesPage(const Platform& platform, NoteEvents& events, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_events(events)
    , m_form(LoadLayoutInto(u"dialog_155.ui", this))
    , m_list(RequireChild<QTreeWidget>(m_form, u"list_notes"))
    , m_icon(ResourceSource::Path(u"bitmap_164.png"))
{
    connect(RequireChild<QPushButton>(m_form, u"button_add"), &QPushButton::clicked, this, &NotesPage::OnAdd);
    connect(RequireChild<QPushButton>(m_form, u"button_delete"), &QPushButton::clicked, this, &NotesPage::OnDelete);
    auto* showAll = RequireChild<QPushButton>(m_form, u"button_show_all");
    showAll->setText(Text(u"MyNotes", u"show_all"));
    // The page itself does nothing for this button; it only passes the request on to whoever
    // listens on the events.
    connect(showAll, &QPushButton::clicked, &m_events, &NoteEvents::ShowAllWanted);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
        [this](const QTreeWidgetItem* row, int column) { OnEdit(row, column); });
    OpenRowsOnEnter(m_list);
    // Text typed on a desktop note changes what a row shows, so the whole list is read again.
    connect(&m_events, &NoteEvents::TextTyped, this, &NotesPage::FillNoteList);
    connect(&m_events, &NoteEvents::AddWanted, this, &NotesPage::OnAdd);
    connect(&m_events, &NoteEvents::EditWanted, this, &NotesPage::EditNote);
    connect(&m_events, &NoteEvents::DeleteWanted, this, &NotesPage::DeleteById);
    SetUpColumns();
    FillNoteList();
}

void NotesPage::SetUpColumns()
{
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({ Text(u"MyNotes", u"number"), Text(u"MyNotes", u"content"), u"贴在桌面上"_s, u"ID"_s });
    m_list->setColumnWidth(kNumberColumn, 50);
    m_list->setColumnWidth(kContentColumn, 400);
    m_list->setColumnWidth(kOnDesktopColumn, 100);
    // The identifier stays in its hidden column, where delete and edit read it.
    m_list->setColumnHidden(kOnDesktopColumn, true);
    m_list->setColumnHidden(kIdColumn, true);
}

void NotesPage::FillNoteList()
{
    std::vector<NoteRecord> notes;
    // When the read fails, the function returns before the clear, so the rows already shown stay.
    if (!RunGuarded(m_platform.messageBoxes, this,
            [&] { notes = NoteStore(m_platform.programFolder.DatabaseFile(), m_platform.clock).list(); })) {
        return;
    }
    m_list->clear();
    QList<QTreeWidgetItem*> rows;
    int number = 0;
    for (const NoteRecord& note : notes) {
        auto* row = new QTreeWidgetItem;
        // Numbers follow the order the store lists notes in, starting from 1.
        row->setText(kNumberColumn, QString::number(++number));
        row->setIcon(kNumberColumn, m_icon);
        row->setText(kIdColumn, QString::fromStdString(note.id));
        // A row shows the first line in full; the whole text is its tip.
        const QString content = ShownText(note.content);
        row->setText(kContentColumn, content);
        row->setToolTip(kContentColumn, content);
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);
}

void NotesPage::OnAdd()
{
    AddNoteDialog editor(m_platform, window());
    if (editor.exec() == QDialog::Accepted) {
        // The new note is announced only when the dialog was accepted, so the desktop side never
        // hears of a cancelled add.
        Q_EMIT m_events.Added(QString::fromStdString(editor.NewId()));
        FillNoteList();
    }
}

void NotesPage::OnDelete()
{
    // A refused password deletes nothing.
    if (!PasswordCheckPasses(m_platform, this)) {
        return;
    }
    // Identifiers, not rows, from the last row to the first: a store action that waits for a busy database lets
    // timers run.
    const QStringList selected = SelectedRowTexts(*m_list, kIdColumn);
    RunGuarded(m_platform.messageBoxes, this, [&] {
        NoteStore store(m_platform.programFolder.DatabaseFile(), m_platform.clock);
        for (const QString& id : selected) {
            store.remove(id.toStdString());
            // Rows are looked up again by exact identifier for each note, so a row already gone
            // gives an empty match and nothing is deleted twice.
            qDeleteAll(m_list->findItems(id, Qt::MatchExactly, kIdColumn));
            Q_EMIT m_events.Deleted(id);
        }
    });
    // The rows left are numbered again from 1, as a refill numbers them.
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        m_list->topLevelItem(row)->setText(kNumberColumn, QString::number(row + 1));
    }
}

void NotesPage::OnEdit(const QTreeWidgetItem* row, int column)
{
    // The row must still be a top-level row of this list; a stale pointer from another list or a
    // removed row is ignored.
    if (row == nullptr || m_list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)) < 0 || column < 0
        || column > 6) {
        return;
    }
    // Read before the password is asked: the row may be gone by the time it is given.
    const QString id = row->text(kIdColumn);
    if (PasswordCheckPasses(m_platform, this)) {
        EditNote(id);
    }
}

void NotesPage::EditNote(const QString& id)
{
    EditNoteDialog editor(m_platform, id.toStdString(), window());
    // An editor that failed to load its note is never shown, and a cancelled editor leaves the
    // list and the desktop notes as they were.
    if (!editor.Loaded() || editor.exec() != QDialog::Accepted) {
        return;
    }
    // A note deleted while its editor was open stays deleted; its text may have become a new note.
    if (editor.Changed()) {
        Q_EMIT m_events.Edited(id, editor.SavedText());
    } else if (!editor.AddedId().empty()) {
        Q_EMIT m_events.Added(QString::fromStdString(editor.AddedId()));
    }
    // The list is refilled even when neither event was sent, because the note may have been
    // deleted meanwhile.
    FillNoteList();
}

void NotesPage::DeleteById(const QString& id)
{
    // Requests from a desktop note pass the same password check as the delete button.
    if (!PasswordCheckPasses(m_platform, this)) {
        return;
    }
    RunGuarded(m_platform.messageBoxes, this,
        [&] { NoteStore(m_platform.programFolder.DatabaseFile(), m_platform.clock).remove(id.toStdString()); });
    Q_EMIT m_events.Deleted(id);
    // Refilling rather than removing one row also renumbers the rows that remain.
    FillNoteList();
}
