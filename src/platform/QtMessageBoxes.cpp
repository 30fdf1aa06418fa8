/*
 * Shows the program's message boxes with Qt Widgets. Show runs a modal box and maps its buttons to
 * a MessageAnswer. Notify keeps at most one non-modal warning notice, tracked by m_notice,
 * m_noticeText and m_noticeCount. A repeated notice gains a line with its count, while a different
 * notice replaces the text and caption of the open box and resets the count.
 */
#include "platform/QtMessageBoxes.h"

#include <QMessageBox>

#include "platform/LocalisedText.h"

using namespace Qt::StringLiterals;

MessageAnswer QtMessageBoxes::Show(
    QWidget* parent, const QString& text, const QString& caption, MessageButtons buttons, MessageIcon icon)
{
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
    // An address or a path in a message can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (buttons == MessageButtons::YesNo) {
        // A yes-or-no question asks before something is done that cannot be undone: Enter alone must not agree.
        box.setDefaultButton(QMessageBox::No);
    }
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        // Any other result, where the box closed without one of these buttons, counts as No for a
        // yes-or-no question and as Ok otherwise.
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
}

void QtMessageBoxes::Notify(QWidget* parent, const QString& text, const QString& caption)
{
    // The QPointer turns null once the notice is closed and deletes itself, so a later text opens
    // a new box. A repeat must match both the text and the caption.
    if (m_notice && m_noticeText == text && m_notice->windowTitle() == caption) {
        ++m_noticeCount;
        // The count fills the %s of the language text. For example, the third identical notice
        // shows the text, a blank line and the repeated wording with 3.
        const QString repeated
            = FillPlaceholders(Text(u"Notice", u"repeated").trimmed(), { QString::number(m_noticeCount) });
        // The line is built from the stored text each time, so earlier count lines never pile up.
        m_notice->setText(text + u"\n\n"_s + repeated);
        return;
    }
    if (!m_notice) {
        m_notice = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
        // A message box is modal unless told otherwise; a notice must let the timers and windows go on.
        m_notice->setWindowModality(Qt::NonModal);
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
        m_notice->show();
    } else {
        // The open box keeps its place and parent, and only its caption and text change.
        m_notice->setWindowTitle(caption);
        m_notice->setText(text);
    }
    m_noticeText = text;
    // A new or replaced notice starts its count at 1, so its first repeat shows 2.
    m_noticeCount = 1;
}

QMessageBox* QtMessageBoxes::Notice() const
{
    return m_notice;
}
