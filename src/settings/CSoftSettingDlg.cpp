/*
 * Builds the widget by loading dialog_149.ui into itself and keeping the platform.
 */
#include "settings/CSoftSettingDlg.h"

#include "platform/ResourceSource.h"

CSoftSettingDlg::CSoftSettingDlg(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_form(LoadLayoutInto(u"dialog_149.ui", this))
{
}
