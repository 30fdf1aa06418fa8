/*
 * Saves a new note through NoteStore, with its ring time set to the current clock time and desktop
 * display on, and keeps the new identifier in m_newId.
 */
#include "notes/AddNoteDialog.h"

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "store/NoteStore.h"
#include "store/RunGuarded.h"

using namespace Qt::StringLiterals;

AddNoteDialog::AddNoteDialog(const Platform& platform, QWidget* parent)
    : NoteEditorDialog(platform, u"dialog_162.ui", u"AddNote", parent)
{
}

bool AddNoteDialog::Save(const QString& text)
{
    const Platform& platform = PlatformServices();
    bool added = false;
    const bool ran = RunGuarded(platform.messageBoxes, this, [&] {
        const QString now = platform.clock.Now().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        added = NoteStore(platform.programFolder.DatabaseFile(), platform.clock)
                    .add({ .content = text, .isRing = true, .ringTime = now, .isShowOnDesktop = true }, &m_newId);
    });
    // True only when RunGuarded ran the block and add reported success.
    return ran && added;
}
