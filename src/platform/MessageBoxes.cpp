/*
 * Shows a modal Qt message box with one of the program's button sets and icons, and maps the
 * button pressed back to a MessageAnswer.
 */
#include "platform/MessageBoxes.h"

#include <QMessageBox>

MessageAnswer QtMessageBoxes::Show(
    QWidget* parent, const QString& text, const QString& caption, MessageButtons buttons, MessageIcon icon)
{
    // Ok alone is the button set for MessageButtons::Ok.
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    if (buttons == MessageButtons::OkCancel) {
        standard = QMessageBox::Ok | QMessageBox::Cancel;
    } else if (buttons == MessageButtons::YesNo) {
        standard = QMessageBox::Yes | QMessageBox::No;
    }
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        qtIcon = QMessageBox::Information;
        break;
    case MessageIcon::Warning:
        qtIcon = QMessageBox::Warning;
        break;
    case MessageIcon::Error:
        qtIcon = QMessageBox::Critical;
        break;
    case MessageIcon::Question:
        qtIcon = QMessageBox::Question;
        break;
    }
    QMessageBox box(qtIcon, caption, text, standard, parent);
    // exec blocks until the box closes, and its result is the standard button pressed.
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    // Any other result, where the box closed without one of these buttons, counts as No for a
    // yes-or-no question and as Ok otherwise.
    default:
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
}
