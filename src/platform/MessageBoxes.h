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
    // A yes-or-no question has No as its default button.
    virtual MessageAnswer Show(QWidget* parent, const QString& text, const QString& caption,
        MessageButtons buttons = MessageButtons::Ok, MessageIcon icon = MessageIcon::None)
        = 0;
    // Tells without waiting for an answer, for work that must go on (timer work): one notice shows at a time, a new
    // text replaces the one shown and a repeat of it is counted there.
    virtual void Notify(QWidget* parent, const QString& text, const QString& caption) = 0;
};
