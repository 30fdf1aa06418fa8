/*
 * Builds the widget from the dialog_152.ui layout.
 */
#include "web/CHomepageDlg.h"

#include "platform/ResourceSource.h"

CHomepageDlg::CHomepageDlg(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_form(LoadLayoutInto(u"dialog_152.ui", this))
{
}
