/*
 * Records each box shown; answers from the queue first, then fails the test unless unexpected
 * boxes are allowed.
 */
#include "support/FakeMessageBoxes.h"

#include <gtest/gtest.h>

MessageAnswer FakeMessageBoxes::Show(
    QWidget*, const QString& text, const QString& caption, MessageButtons buttons, MessageIcon icon)
{
    shown.append({ text, caption, buttons, icon });
    if (!answers.isEmpty()) {
        return answers.takeFirst();
    }
    if (!allowUnexpected) {
        ADD_FAILURE() << "Unexpected message box: " << caption.toStdString() << ": " << text.toStdString();
    }
    // A yes/no box gets No; any other box gets Ok.
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}
