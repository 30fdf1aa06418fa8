#pragma once

#include <QPointer>
#include <QString>

#include "platform/MessageBoxes.h"

class QMessageBox;

// The message boxes on the screen, as Qt Widgets shows them.
class QtMessageBoxes final : public MessageBoxes {
public:
    MessageAnswer Show(QWidget* parent, const QString& text, const QString& caption, MessageButtons buttons,
        MessageIcon icon) override;
    void Notify(QWidget* parent, const QString& text, const QString& caption) override;

    // The notice on screen, if any.
    QMessageBox* Notice() const;

private:
    QPointer<QMessageBox> m_notice;
    QString m_noticeText;
    int m_noticeCount = 0;
};
