#pragma once

#include <QList>

#include "platform/MessageBoxes.h"

// Records every message box and answers from a queue; a box nobody expected fails the test instead of waiting.
class FakeMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        QString text;
        QString caption;
        MessageButtons buttons;
        MessageIcon icon;
    };

    MessageAnswer Show(QWidget* parent, const QString& text, const QString& caption, MessageButtons buttons,
        MessageIcon icon) override;

    // Answers for the next boxes, in order.
    void Expect(MessageAnswer answer) { answers.append(answer); }

    QList<Shown> shown;
    QList<MessageAnswer> answers;
    // When set, a box without a queued answer is answered with OK (or No) without failing the test.
    bool allowUnexpected = false;
};
