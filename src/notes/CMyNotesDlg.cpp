/*
 * Loads the notes page's form layout into the widget and wires nothing else.
 */
#include "notes/CMyNotesDlg.h"

#include "platform/ResourceSource.h"

CMyNotesDlg::CMyNotesDlg(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_form(LoadLayoutInto(u"dialog_155.ui", this))
{
}
