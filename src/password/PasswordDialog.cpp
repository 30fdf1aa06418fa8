/*
 * Checks the protection password against the stored settings. PasswordCheckPasses reads the
 * settings, lets the action through when protection is off, and otherwise runs the modal
 * PasswordDialog. OnOk reads the settings again on each press, so the comparison always uses the
 * password stored at that moment.
 */
#include "password/PasswordDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "store/RunGuarded.h"
#include "store/SettingsStore.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

// Reads the settings record from the database file inside RunGuarded; *read tells the caller
// whether the read succeeded, and on failure the returned record is only default-constructed.
SettingsRecord ReadSettings(const Platform& platform, QWidget* parent, bool* read)
{
    SettingsRecord settings;
    *read = RunGuarded(
        platform.messageBoxes, parent, [&] { SettingsStore(platform.programFolder.DatabaseFile()).read(settings); });
    return settings;
}

} // namespace

PasswordDialog::PasswordDialog(const Platform& platform, QWidget* parent)
    : QDialog(parent)
    , m_platform(platform)
{
    QWidget* form = LoadDialogLayout(u"dialog_207.ui", this);
    m_password = RequireChild<QLineEdit>(form, u"edit_password");
    connect(RequireChild<QPushButton>(form, u"button_ok"), &QPushButton::clicked, this, &PasswordDialog::OnOk);
    connect(RequireChild<QPushButton>(form, u"button_cancel"), &QPushButton::clicked, this, &QDialog::reject);
}

void PasswordDialog::OnOk()
{
    bool read = false;
    const SettingsRecord settings = ReadSettings(m_platform, this, &read);
    // A failed read leaves the dialog open and the typed text in place.
    if (!read) {
        return;
    }
    // Taken as typed: blanks count, and so does the case of letters.
    if (m_password->text() == ShownText(settings.delPwd)) {
        done(kAccepted);
        return;
    }
    m_platform.messageBoxes.Show(this, Text(u"PwdInput", u"pwd_wrong"), u"Velmora"_s);
    // After a wrong password the box is emptied, so the next try starts from nothing.
    m_password->clear();
}

bool PasswordCheckPasses(const Platform& platform, QWidget* owner)
{
    bool read = false;
    const SettingsRecord settings = ReadSettings(platform, owner, &read);
    // When the settings cannot be read, the guarded action is refused, whether or not protection
    // is on.
    if (!read) {
        return false;
    }
    if (!settings.isPwdReq) {
        return true;
    }
    PasswordDialog dialog(platform, owner);
    return dialog.exec() == PasswordDialog::kAccepted;
}
