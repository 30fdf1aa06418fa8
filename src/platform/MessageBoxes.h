#pragma once

#include <QString>

class QWidget;

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Every message box of the program goes through here, so tests can answer them without a modal window.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer Show(QWidget* parent, const QString& text, const QString& caption,
        MessageButtons buttons = MessageButtons::Ok, MessageIcon icon = MessageIcon::None)
        = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    MessageAnswer Show(QWidget* parent, const QString& text, const QString& caption, MessageButtons buttons,
        MessageIcon icon) override;
};
