#pragma once

#include <QDialog>

#include "platform/Platform.h"

class QLineEdit;

// Asks for the protection password before an alarm, note or memo is changed or deleted. Ends with kAccepted once
// the stored password is typed; a wrong one is refused and the user may try again or cancel.
class PasswordDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordDialog)

public:
    static constexpr int kAccepted = 1000000;

    PasswordDialog(const Platform& platform, QWidget* parent);

    QLineEdit* PasswordBox() const { return m_password; }
    void OnOk();

private:
    const Platform& m_platform;
    QLineEdit* m_password = nullptr;
};

// The check before a guarded action: true when protection is off or the user typed the password.
bool PasswordCheckPasses(const Platform& platform, QWidget* owner);
