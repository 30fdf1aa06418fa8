#pragma once

#include <QDialog>

class MessageBoxes;
class QLineEdit;

// Takes a new protection password; the caller gives the title ("enter" or "enter again"). An accepted password,
// without blanks at its ends, is kept in EnteredPassword().
class NewPasswordDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewPasswordDialog)

public:
    NewPasswordDialog(MessageBoxes& messageBoxes, const QString& title, QWidget* parent);

    QLineEdit* PasswordBox() const { return m_password; }
    void OnOk();

    const QString& EnteredPassword() const { return m_entered; }

private:
    MessageBoxes& m_messageBoxes;
    QLineEdit* m_password = nullptr;
    QString m_entered;
};
