#include <gtest/gtest.h>

#include <QDialog>

#include "platform/ResourceSource.h"

namespace {

// A dialog whose controls stand at fixed places must not be resizable: a window manager draws its resize handle
// along the bottom of a resizable window, which looks like a frame cut off there.
TEST(DialogLayoutTest, EveryDialogTakesItsLayoutsOneSize)
{
    InitBuiltInResources();
    for (const char16_t* name : { u"dialog_156.ui", u"dialog_157.ui", u"dialog_162.ui", u"dialog_163.ui",
             u"dialog_205.ui", u"dialog_207.ui", u"dialog_246.ui", u"dialog_247.ui" }) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        QDialog dialog;
        const QWidget* form = LoadDialogLayout(name, &dialog);
        EXPECT_EQ(dialog.minimumSize(), form->size());
        EXPECT_EQ(dialog.maximumSize(), form->size());
    }
}

} // namespace
