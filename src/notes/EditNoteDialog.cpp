/*
 * Loads a stored note by identifier into the editor and saves the typed text back through the note
 * store, each store call under RunGuarded. When the note has gone meanwhile, the user may keep the
 * text as a new note.
 */
#include "notes/EditNoteDialog.h"

#include "notes/NoteRules.h"
#include "platform/Clock.h"
#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "store/NoteStore.h"
#include "store/RunGuarded.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

EditNoteDialog::EditNoteDialog(const Platform& platform, std::string id, QWidget* parent)
    : NoteEditorDialog(platform, u"dialog_163.ui", u"EditNote", parent)
    , m_id(std::move(id))
{
    NoteRecord note;
    // On a failed read the note stays default-constructed, so the shown text comes from an empty
    // record.
    m_loaded = RunGuarded(platform.messageBoxes, parent,
        [&] { NoteStore(platform.programFolder.DatabaseFile(), platform.clock).get(m_id, note); });
    ShowText(ShownText(note.content));
    setWindowTitle(TitleFor(QString::fromStdString(m_id)));
}

QString EditNoteDialog::TitleFor(QStringView id)
{
    return NoteEditTitle(Text(u"EditNote", u"title"), id);
}

bool EditNoteDialog::Save(const QString& text)
{
    const Platform& platform = PlatformServices();
    const QString now = platform.clock.Now().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    // Saving also sets the note to ring at the current time and to show on the desktop.
    const NoteInput note { .content = text, .isRing = true, .ringTime = now, .isShowOnDesktop = true };
    const bool ran = RunGuarded(platform.messageBoxes, this,
        [&] { m_changed = NoteStore(platform.programFolder.DatabaseFile(), platform.clock).update(m_id, note); });
    // Deleted while this editor was open (from its desktop note or the list): what was typed is not dropped
    // without asking.
    if (ran && !m_changed
        && platform.messageBoxes.Show(this, Text(u"EditNote", u"deleted_meanwhile"), u"Velmora"_s,
               MessageButtons::YesNo, MessageIcon::Question)
            == MessageAnswer::Yes) {
        // The new note's identifier lands in m_addedId; m_changed stays false.
        RunGuarded(platform.messageBoxes, this,
            [&] { NoteStore(platform.programFolder.DatabaseFile(), platform.clock).add(note, &m_addedId); });
    }
    // Recorded whenever the update ran, even if the note was gone and the user declined to re-add
    // it.
    if (ran) {
        m_savedText = text;
    }
    return ran;
}
