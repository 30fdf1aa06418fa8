#pragma once

#include <QList>

#include "platform/MessageBoxes.h"

// Records every message box and notice and answers boxes from a queue; a box nobody expected fails the test instead
// of waiting.
class FakeMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        QString text;
        QString caption;
        MessageButtons buttons;
        MessageIcon icon;
    };

    struct Noticed {
        QString text;
        QString caption;
    };

    MessageAnswer Show(QWidget* parent, const QString& text, const QString& caption, MessageButtons buttons,
        MessageIcon icon) override;
    void Notify(QWidget*, const QString& text, const QString& caption) override { notices.append({ text, caption }); }

    // Answers for the next boxes, in order.
    void Expect(MessageAnswer answer) { answers.append(answer); }

    QList<Shown> shown;
    // Every notice, repeats included.
    QList<Noticed> notices;
    QList<MessageAnswer> answers;
    // When set, a box without a queued answer is answered with OK (or No) without failing the test.
    bool allowUnexpected = false;
};
