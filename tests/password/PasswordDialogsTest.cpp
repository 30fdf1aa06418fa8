/*
 * Tests the password-setting dialog and the password-asking dialog on a fake platform with a
 * ready-made database. The fixture switches to Simplified Chinese from a language file holding two
 * short strings, so each test can match a message box's exact text. Some tests call OnOk directly
 * on a dialog that is not running. Others use RunModal, which runs the dialog modally and gives
 * the open window to a second lambda, so the real OK and Cancel buttons can be pressed. Passwords
 * and the protection switch are written through SettingsStore on the fixture's database file, and
 * the tests expect the dialogs' services to read them from there.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "platform/ResourceSource.h"
#include "platform/LocalisedText.h"
#include "password/PasswordDialog.h"
#include "password/NewPasswordDialog.h"
#include "store/ReadyMadeDatabase.h"
#include "store/SettingsStore.h"
#include "support/FakePlatform.h"
#include "support/RunModal.h"

using namespace Qt::StringLiterals;

namespace {

class PasswordDialogsTest : public ::testing::Test {
protected:
    PasswordDialogsTest()
    {
        InitBuiltInResources();
        // The database must exist before SettingsStore or the services read it.
        CreateReadyMadeDatabase(m_fake.folder.Folder().DatabaseFile());
        m_fake.folder.WriteFile(
            u"zh_cn.ini"_s, "[PwdInput]\npwd_wrong=WRONG\n[PwdSetting]\nnot_allow_enter_empty_pwd=EMPTY\n");
        // The language file is written first because SetCurrentLanguage is given its path.
        SetCurrentLanguage(kSimplifiedChinese, m_fake.folder.Folder().File(u"zh_cn.ini"));
    }
    // Switching back to English keeps the Chinese strings from reaching later tests in the same
    // process.
    ~PasswordDialogsTest() override { SetCurrentLanguage(kEnglish, QString()); }

    // Each call builds a new store over the same database file, so a write through one call is
    // seen by the next.
    SettingsStore Settings() const { return SettingsStore(m_fake.folder.Folder().DatabaseFile()); }

    // Clicks a button of the running dialog by its object name, as the user does. The button must end the dialog; one
    // that leaves it open fails the test instead of leaving it waiting forever.
    static void PressToClose(QWidget* dialog, const char* name)
    {
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
        if (dialog->isVisible()) {
            ADD_FAILURE() << name << " left the dialog open";
            // Rejecting ends the modal loop, so RunModal returns and the test goes on.
            qobject_cast<QDialog*>(dialog)->reject();
        }
    }

    FakePlatform m_fake;
};

TEST_F(PasswordDialogsTest, SettingDialogTrimsAndRefusesAnEmptyPassword)
{
    NewPasswordDialog dialog(m_fake.messageBoxes, u"Enter it"_s, nullptr);
    EXPECT_EQ(dialog.windowTitle(), u"Enter it"_s);
    dialog.PasswordBox()->setText(u"  \t "_s);
    // The fake expects one message box and answers it with Ok.
    m_fake.messageBoxes.Expect(MessageAnswer::Ok);
    // Whitespace-only input trims to empty, so OK shows the refusal, with the same string as text
    // and caption, and the dialog is not accepted.
    dialog.OnOk();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].text, u"EMPTY"_s);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].caption, u"EMPTY"_s);

    // This is a second try in the same dialog: the outer spaces are trimmed and the inner one is
    // kept.
    dialog.PasswordBox()->setText(u"  open sesame "_s);
    dialog.OnOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.EnteredPassword(), u"open sesame"_s);
}

TEST_F(PasswordDialogsTest, AskingDialogAcceptsOnlyTheExactPassword)
{
    // A single quote is stored and compared like any other character.
    Settings().setDeletePassword(u"Pa'ss wörd"_s);
    struct Case {
        QString typed;
        bool accepted;
    };
    // The dialog does no trimming or case folding, so a different letter case, a leading space or
    // an empty entry is each refused.
    const Case cases[] = {
        { u"pa'ss wörd"_s, false },
        { u" Pa'ss wörd"_s, false },
        { u""_s, false },
        { u"Pa'ss wörd"_s, true },
    };
    for (const Case& c : cases) {
        PasswordDialog dialog(m_fake.services, nullptr);
        dialog.PasswordBox()->setText(c.typed);
        // Clearing the list makes the count below refer to this attempt only.
        m_fake.messageBoxes.shown.clear();
        // Message boxes are allowed only for the wrong entries, so a box shown on the correct one
        // fails the test.
        m_fake.messageBoxes.allowUnexpected = !c.accepted;
        dialog.OnOk();
        EXPECT_EQ(dialog.result() == PasswordDialog::kAccepted, c.accepted) << c.typed.toStdString();
        EXPECT_EQ(m_fake.messageBoxes.shown.size(), c.accepted ? 0 : 1);
        if (!c.accepted) {
            EXPECT_EQ(m_fake.messageBoxes.shown[0].text, u"WRONG"_s);
            // A wrong entry also empties the box for the next try.
            EXPECT_TRUE(dialog.PasswordBox()->text().isEmpty());
        }
    }
}

TEST_F(PasswordDialogsTest, CheckAsksOnlyWhenProtectionIsOn)
{
    // An old password stays stored when protection is off; nothing is asked.
    Settings().setDeletePassword(u"old"_s);
    // This check runs without RunModal, so it must return without opening a dialog.
    EXPECT_TRUE(PasswordCheckPasses(m_fake.services, nullptr));

    Settings().setPasswordRequired(true);
    bool passed = true;
    RunModal([&] { passed = PasswordCheckPasses(m_fake.services, nullptr); },
        [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(passed);
    RunModal([&] { passed = PasswordCheckPasses(m_fake.services, nullptr); },
        [](QWidget* modal) {
            auto* dialog = qobject_cast<PasswordDialog*>(modal);
            dialog->PasswordBox()->setText(u"old"_s);
            dialog->OnOk();
        });
    EXPECT_TRUE(passed);
}

// OK and Cancel of both dialogs work through their buttons while the dialog runs: the asking dialog inside the check
// before a guarded action, the setting dialog as the settings page runs it.
TEST_F(PasswordDialogsTest, OkAndCancelButtonsEndTheDialogs)
{
    Settings().setDeletePassword(u"pw"_s);
    Settings().setPasswordRequired(true);
    struct Case {
        const char* button;
        bool accepted;
    };
    const Case cases[] = { { "button_cancel", false }, { "button_ok", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The starting value is the opposite of the expected one, so the check has to set it.
        bool passed = !c.accepted;
        RunModal([&] { passed = PasswordCheckPasses(m_fake.services, nullptr); },
            [&](QWidget* modal) {
                ASSERT_NE(qobject_cast<PasswordDialog*>(modal), nullptr);
                modal->findChild<QLineEdit*>(u"edit_password"_s)->setText(u"pw"_s);
                PressToClose(modal, c.button);
            });
        EXPECT_EQ(passed, c.accepted);

        NewPasswordDialog setting(m_fake.messageBoxes, u"New password"_s, nullptr);
        int result = -1;
        RunModal([&] { result = setting.exec(); },
            [&](QWidget* modal) {
                setting.PasswordBox()->setText(u" new "_s);
                PressToClose(modal, c.button);
            });
        EXPECT_EQ(result, c.accepted ? QDialog::Accepted : QDialog::Rejected);
        // Cancel leaves EnteredPassword empty, while OK gives the trimmed text.
        EXPECT_EQ(setting.EnteredPassword(), c.accepted ? u"new"_s : QString());
    }
    // A correct, non-empty password in either dialog shows no message box for either button.
    EXPECT_TRUE(m_fake.messageBoxes.shown.isEmpty());
}

} // namespace
