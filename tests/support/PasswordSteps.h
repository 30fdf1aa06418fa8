#pragma once

// Password protection for GUI tests of guarded actions: switching it on in a test's database, and answering the
// asking dialog.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>

#include "password/PasswordDialog.h"
#include "store/SettingsStore.h"
#include "support/RunModal.h"

inline void ProtectWith(const QString& databaseFile, const QString& password)
{
    SettingsStore settings(databaseFile);
    settings.setDeletePassword(password);
    settings.setPasswordRequired(true);
}

// Types a password into the asking dialog and presses OK; a wrong one leaves it open, so it is then cancelled.
inline ModalStep TypePassword(const QString& password)
{
    return [password](QWidget* modal) {
        auto* dialog = qobject_cast<PasswordDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->PasswordBox()->setText(password);
        dialog->OnOk();
        if (dialog->isVisible()) {
            dialog->reject();
        }
    };
}
