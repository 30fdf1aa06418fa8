/*
 * Builds the widget from the dialog_100.ui layout.
 */
#include "web/CAboutDlg.h"

#include "platform/ResourceSource.h"

CAboutDlg::CAboutDlg(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_form(LoadLayoutInto(u"dialog_100.ui", this))
{
}
