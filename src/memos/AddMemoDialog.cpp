/*
 * Dialog for a new memo, opened maximised with the default title and the editor focused; saving
 * stores the RTF body and title as a new record.
 */
#include "memos/AddMemoDialog.h"

#include "controls/RichTextEditor.h"
#include "platform/ProgramFolder.h"
#include "store/MemoStore.h"
#include "store/RunGuarded.h"

AddMemoDialog::AddMemoDialog(const Platform& platform, QWidget* parent)
    : MemoEditorDialog(platform, u"dialog_169.ui", u"placeholder_1091", parent)
{
    setWindowState(windowState() | Qt::WindowMaximized);
    SetOpeningTitle(DefaultMemoTitle());
    Editor()->setFocus();
}

AddMemoDialog::~AddMemoDialog() = default;

bool AddMemoDialog::Save(const QByteArray& rtf, const QString& title)
{
    const Platform& platform = PlatformServices();
    // The store is opened anew on each save, and Save reports whatever RunGuarded returns.
    return RunGuarded(platform.messageBoxes, this,
        [&] { MemoStore(platform.programFolder.DatabaseFile(), platform.clock).add(rtf, title); });
}
