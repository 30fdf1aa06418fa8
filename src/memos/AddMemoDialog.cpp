#include "memos/CAddEventDlg.h"

#include "controls/CRichTextEditor.h"
#include "platform/ProgramFolder.h"
#include "store/MemoStore.h"
#include "store/RunGuarded.h"

CAddEventDlg::CAddEventDlg(const Platform& platform, QWidget* parent)
    : CMemoEditorDlg(platform, u"dialog_169.ui", u"placeholder_1091", parent)
{
    setWindowState(windowState() | Qt::WindowMaximized);
    SetOpeningTitle(DefaultMemoTitle());
    Editor()->setFocus();
}

CAddEventDlg::~CAddEventDlg() = default;

bool CAddEventDlg::Save(const QString& rtf, const QString& title)
{
    const Platform& platform = PlatformServices();
    return RunGuarded(platform.messageBoxes, this,
        [&] { MemoStore(platform.programFolder.DatabaseFile(), platform.clock).add(rtf, title); });
}
