/*
 * Memo page widget whose constructor loads the dialog_147.ui layout into itself.
 */
#include "memos/CMyEventsDlg.h"

#include "platform/ResourceSource.h"

CMyEventsDlg::CMyEventsDlg(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_form(LoadLayoutInto(u"dialog_147.ui", this))
{
}
