/*
 * Builds the new-password dialog from its loaded layout, with OK wired to OnOk and Cancel to
 * reject. OnOk trims the typed text, refuses an empty result with a message, and otherwise keeps
 * it for EnteredPassword before accepting.
 */
#include "password/NewPasswordDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"
#include "platform/ResourceSource.h"

NewPasswordDialog::NewPasswordDialog(MessageBoxes& messageBoxes, const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_messageBoxes(messageBoxes)
{
    QWidget* form = LoadDialogLayout(u"dialog_205.ui", this);
    setWindowTitle(title);
    m_password = RequireChild<QLineEdit>(form, u"edit_password");
    connect(RequireChild<QPushButton>(form, u"button_ok"), &QPushButton::clicked, this, &NewPasswordDialog::OnOk);
    connect(RequireChild<QPushButton>(form, u"button_cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

void NewPasswordDialog::OnOk()
{
    const QString password = m_password->text().trimmed();
    // A box holding only blanks trims to empty and is refused the same way; the dialog stays open
    // for another try.
    if (password.isEmpty()) {
        const QString text = Text(u"PwdSetting", u"not_allow_enter_empty_pwd");
        m_messageBoxes.Show(this, text, text);
        return;
    }
    m_entered = password;
    accept();
}
