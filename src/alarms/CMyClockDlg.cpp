#include "alarms/CMyClockDlg.h"

#include "platform/ResourceSource.h"

CMyClockDlg::CMyClockDlg(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_form(LoadLayoutInto(u"dialog_146.ui", this))
{
}
