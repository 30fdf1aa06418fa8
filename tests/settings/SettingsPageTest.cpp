/*
 * Drives the settings page through its widgets, found by object name, against a FakePlatform, a
 * real settings database in a temporary folder and a LiveSettings object whose mirrors the page
 * updates. Each test opens a page with Open, which passes the stored record and links whose
 * lambdas only count or record calls. It then clicks, types or answers modal dialogs and checks
 * three places: the database read back through Stored, the configuration file read through Config,
 * and the mirrors. A language file of placeholder texts makes every localised message recognisable
 * by a short upper-case word. Failures are provoked by breaking the database, putting a folder
 * where the configuration file goes, or telling the fakes to fail; the page must report each one
 * and show the stored value again.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include "password/PasswordDialog.h"
#include "platform/IniFile.h"
#include "platform/LocalisedText.h"
#include "platform/QuietHours.h"
#include "platform/ResourceSource.h"
#include "settings/SettingsPage.h"
#include "store/ReadyMadeDatabase.h"
#include "store/LiveSettings.h"
#include "store/SettingsStore.h"
#include "support/FakePlatform.h"
#include "support/RunModal.h"

using namespace Qt::StringLiterals;

namespace {

class SettingsPageTest : public ::testing::Test {
protected:
    // Every test gets a fresh folder: built-in resources, a database with its starting contents,
    // and Simplified Chinese loaded from a file that maps each key used here to a placeholder. A
    // check on a text such as "MISMATCH" thus proves which key the page used, and the %s entries
    // let a check confirm what was substituted into them.
    SettingsPageTest()
    {
        InitBuiltInResources();
        CreateReadyMadeDatabase(m_fake.folder.Folder().DatabaseFile());
        m_fake.folder.WriteFile(u"zh_cn.ini"_s,
            "[SoftSetting]\nset_auto_run_faild=AUTORUN FAILED\nprompt=PROMPT\nenter_pwd=ENTER\nenter_pwd_agin=AGAIN\n"
            "pwd_not_mathch=MISMATCH\npwd_not_match_notice=NOTICE\nauto_run_hint=(entry %s)\n"
            "quiet_hours=QUIET\nquiet_hours_and=AND\nquiet_hours_tip=TIP\nquiet_hours_not_saved=QUIET NOT SAVED TO %s\n"
            "sync_password_hint=KEPT\nsync_press_now=PRESS\n"
            "[PwdInput]\npwd_wrong=WRONG\n");
        SetCurrentLanguage(kSimplifiedChinese, m_fake.folder.Folder().File(u"zh_cn.ini"));
        // Counts every mirror update so tests can tell that a change reached LiveSettings.
        QObject::connect(&m_settings, &LiveSettings::Changed, [this] { ++m_mirrorChanges; });
    }
    // Switches back to English with no source file so the language chosen here does not carry over
    // into the next test.
    ~SettingsPageTest() override { SetCurrentLanguage(kEnglish, QString()); }

    std::unique_ptr<SettingsPage> Open()
    {
        // Every link only records what the page asked for: counters for chime, memo refresh,
        // restart and sync now, the list of desktop clock states, and each account change with its
        // password.
        SettingsPageLinks links {
            .autostart = m_fake.autostart,
            .settings = m_settings,
            .playChime = [this] { ++m_chimes; },
            .refreshMemos = [this] { ++m_memoRefills; },
            .showDesktopClock = [this](bool shown) { m_clockCalls.append(shown); },
            .restart = [this] { ++m_restarts; },
            .syncAccount = [this] { return m_syncAccount; },
            .changeSyncAccount =
                [this](const SyncAccount& account, const QString& password) {
                    // Each attempt is kept whether accepted or not.
                    m_syncChanges.append({ account, password });
                    // An empty refusal means acceptance and the account is adopted; otherwise the
                    // old account stays and the refusal text goes back for the page to show.
                    if (m_syncRefusal.isEmpty()) {
                        m_syncAccount = account;
                    }
                    return m_syncRefusal;
                },
            .syncNow = [this] { ++m_syncsNow; },
        };
        // The page gets the record as stored at this moment, so anything written before Open is
        // what it shows.
        return std::make_unique<SettingsPage>(m_fake.services, links, Stored());
    }

    // Reads a new record on every call, so checks see what reached the database, not what the page
    // holds.
    SettingsRecord Stored() const
    {
        SettingsRecord settings;
        SettingsStore(m_fake.folder.Folder().DatabaseFile()).read(settings);
        return settings;
    }
    SettingsStore Settings() const { return SettingsStore(m_fake.folder.Folder().DatabaseFile()); }
    // Reads the key from the "settings" section of the configuration file the page writes.
    QString Config(QStringView key) const
    {
        return ReadIniValue(m_fake.folder.Folder().ConfigFile(), u"settings", key);
    }

    template <typename T> static T* Child(const QWidget& page, const char16_t* name)
    {
        return RequireChild<T>(&page, name);
    }

    // A database that can no longer be opened: every store action fails from now on.
    void BreakDatabase()
    {
        // Bytes of one repeated letter carry no SQLite header, so every later open fails.
        // allowUnexpected lets the resulting error boxes appear without each being queued.
        m_fake.folder.WriteFile(u"velmora.db3"_s, QByteArray(4096, 'g'));
        m_fake.messageBoxes.allowUnexpected = true;
    }

    FakePlatform m_fake;
    LiveSettings m_settings;
    // Bound to the live values, so it follows every later change; it is declared after m_settings
    // so that object exists when it is bound.
    const SettingMirrors& m_mirrors = m_settings.Values();
    int m_chimes = 0;
    int m_memoRefills = 0;
    int m_restarts = 0;
    int m_mirrorChanges = 0;
    QList<bool> m_clockCalls;
    SyncAccount m_syncAccount;
    QList<std::pair<SyncAccount, QString>> m_syncChanges;
    QString m_syncRefusal;
    int m_syncsNow = 0;
};

TEST_F(SettingsPageTest, OpeningShowsWhatIsStored)
{
    Settings().setHourChime(true);
    Settings().setRestRemind(true);
    Settings().setRestRemindInterval(3);
    Settings().setRingPlayType(2);
    Settings().setAutoUpdate(true);
    m_fake.autostart.on = true;
    // zh_cn here is why the language list is expected at index 1.
    m_fake.folder.WriteFile(u"cfg.ini"_s, "[settings]\nshowClock=yes\nlanguage=zh_cn\n");
    const auto page = Open();
    EXPECT_TRUE(Child<QCheckBox>(*page, u"check_hour_chime")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(*page, u"check_half_hour_chime")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(*page, u"check_rest_remind")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(*page, u"check_auto_update")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(*page, u"check_auto_run")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(*page, u"check_show_clock")->isChecked());
    // Interval 3 shows as the text "3", and ring type 2 as index 2.
    EXPECT_EQ(Child<QComboBox>(*page, u"combo_rest_interval")->currentText(), u"3"_s);
    EXPECT_EQ(Child<QComboBox>(*page, u"combo_ring_music")->currentIndex(), 2);
    EXPECT_EQ(Child<QComboBox>(*page, u"combo_language")->currentIndex(), 1);
    // The entry's place replaces the hint about security software.
    EXPECT_TRUE(Child<QLabel>(*page, u"label_auto_run_hint")->text().contains(u"Velmora.desktop"_s));
    // Opening changes nothing.
    EXPECT_EQ(m_fake.autostart.writes, 0);
    EXPECT_EQ(m_restarts, 0);
}

TEST_F(SettingsPageTest, LanguageListOffersEveryShippedLanguage)
{
    // zh_tw and zh_hk share index 2; an unknown or empty code falls back to the window's language,
    // index 1 here.
    const std::pair<const char*, int> cases[] = { { "eng", 0 }, { "zh_cn", 1 }, { "zh_tw", 2 }, { "zh_hk", 2 },
        // None chosen, or one unknown: the language the window is in (Simplified Chinese here).
        { "fr", 1 }, { "", 1 } };
    for (const auto& [code, position] : cases) {
        m_fake.folder.WriteFile(u"cfg.ini"_s, QByteArray("[settings]\nlanguage=") + code + "\n");
        const auto page = Open();
        EXPECT_EQ(Child<QComboBox>(*page, u"combo_language")->currentIndex(), position) << code;
    }
    EXPECT_EQ(m_restarts, 0);

    // Choosing writes the code and restarts.
    const auto page = Open();
    // Each selection writes its code at once and asks for one restart; index 2 writes zh_tw, never
    // zh_hk.
    Child<QComboBox>(*page, u"combo_language")->setCurrentIndex(2);
    EXPECT_EQ(Config(u"language"), u"zh_tw"_s);
    EXPECT_EQ(m_restarts, 1);
    Child<QComboBox>(*page, u"combo_language")->setCurrentIndex(0);
    EXPECT_EQ(Config(u"language"), u"eng"_s);
    EXPECT_EQ(m_restarts, 2);
}

TEST_F(SettingsPageTest, EachOptionIsStoredAndMirroredAtOnce)
{
    const auto page = Open();
    // Per box: its object name, a reader for the stored flag and a reader for the mirror, which is
    // null for auto-update because it has no mirror.
    struct Case {
        const char16_t* box;
        std::function<bool(const SettingsRecord&)> stored;
        std::function<bool(const SettingMirrors&)> mirrored;
    };
    const Case cases[] = {
        { u"check_hour_chime", [](const SettingsRecord& s) { return s.ZDBS; },
            [](const SettingMirrors& m) { return m.hourChime; } },
        { u"check_half_hour_chime", [](const SettingsRecord& s) { return s.BDBS; },
            [](const SettingMirrors& m) { return m.halfHourChime; } },
        { u"check_auto_delete", [](const SettingsRecord& s) { return s.isAutoDelAlarmClock; },
            [](const SettingMirrors& m) { return m.removeExpiredAlarms; } },
        { u"check_rest_remind", [](const SettingsRecord& s) { return s.isRestRemind; },
            [](const SettingMirrors& m) { return m.restRemind; } },
        { u"check_auto_update", [](const SettingsRecord& s) { return s.isAutoUpdate; }, nullptr },
    };
    for (const Case& c : cases) {
        auto* box = Child<QCheckBox>(*page, c.box);
        // A fresh database leaves every box unchecked, so the first click turns it on and the
        // second off. Both states must reach the database and, where one exists, the mirror.
        for (const bool on : { true, false }) {
            box->click();
            EXPECT_EQ(box->isChecked(), on);
            EXPECT_EQ(c.stored(Stored()), on) << QString::fromUtf16(c.box).toStdString();
            if (c.mirrored) {
                EXPECT_EQ(c.mirrored(m_mirrors), on) << QString::fromUtf16(c.box).toStdString();
                EXPECT_GT(m_mirrorChanges, 0);
                // Reset so the next click must raise its own Changed signal.
                m_mirrorChanges = 0;
            }
        }
    }

    auto* interval = Child<QComboBox>(*page, u"combo_rest_interval");
    // Index i stores i + 1, so index 4 stores 5, in both the database and the mirror.
    for (const int position : { 0, 4, 2 }) {
        interval->setCurrentIndex(position);
        EXPECT_EQ(Stored().restRemindInterval, position + 1);
        EXPECT_EQ(m_mirrors.restRemindInterval, position + 1);
    }
    Child<QComboBox>(*page, u"combo_ring_music")->setCurrentIndex(1);
    EXPECT_EQ(Stored().ringPlayType, 1);
    EXPECT_EQ(m_mirrors.ringPlayType, 1);

    // The test links speak at once, whatever the boxes say.
    for (const char16_t* link : { u"link_test_hour_chime", u"link_test_half_hour_chime" }) {
        // Emitting linkActivated stands in for clicking the link text; both links reach the one
        // playChime link, so two activations make two chimes.
        Q_EMIT Child<QLabel>(*page, link)->linkActivated(u"test"_s);
    }
    EXPECT_EQ(m_chimes, 2);
}

TEST_F(SettingsPageTest, AChangeThatCannotBeStoredIsShownAndUndone)
{
    const auto page = Open();
    // Broken only after Open, so the page opened normally and only its writes fail.
    BreakDatabase();
    auto* chime = Child<QCheckBox>(*page, u"check_hour_chime");
    chime->click();
    // The box returns to unchecked and the mirror is not updated either.
    EXPECT_FALSE(chime->isChecked());
    EXPECT_FALSE(m_mirrors.hourChime);
    auto* interval = Child<QComboBox>(*page, u"combo_rest_interval");
    interval->setCurrentIndex(3);
    // The interval list goes back to index 0 and its mirror keeps 1.
    EXPECT_EQ(interval->currentIndex(), 0);
    EXPECT_EQ(m_mirrors.restRemindInterval, 1);
    // One error box per failed change.
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 2);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].caption, u"Error"_s);
}

TEST_F(SettingsPageTest, StartAtLogInFollowsTheEntry)
{
    const auto page = Open();
    auto* box = Child<QCheckBox>(*page, u"check_auto_run");
    // Each click writes the autostart entry and the stored flag together.
    box->click();
    EXPECT_TRUE(m_fake.autostart.on);
    EXPECT_TRUE(Stored().isAutoRun);
    box->click();
    EXPECT_FALSE(m_fake.autostart.on);
    EXPECT_FALSE(Stored().isAutoRun);

    // A failed write puts the box back and says so; the stored flag stays.
    m_fake.autostart.fail = true;
    // Queues the answer to the error box the failed write raises.
    m_fake.messageBoxes.Expect(MessageAnswer::Ok);
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(Stored().isAutoRun);
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
    // These are the placeholders of set_auto_run_faild and prompt.
    EXPECT_EQ(m_fake.messageBoxes.shown[0].text, u"AUTORUN FAILED"_s);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].caption, u"PROMPT"_s);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].icon, MessageIcon::Error);
}

TEST_F(SettingsPageTest, DesktopClockBoxWritesTheFileAndShowsOrHidesTheClock)
{
    const auto page = Open();
    auto* box = Child<QCheckBox>(*page, u"check_show_clock");
    box->click();
    EXPECT_EQ(Config(u"showClock"), u"yes"_s);
    box->click();
    EXPECT_EQ(Config(u"showClock"), u"no"_s);
    // The desktop clock link receives the new state on each click, in order.
    EXPECT_EQ(m_clockCalls, (QList<bool> { true, false }));
}

TEST_F(SettingsPageTest, QuietHoursAreOnUntilChangedAndKeptInTheConfigurationFile)
{
    const auto page = Open();
    auto* box = Child<QCheckBox>(*page, u"check_quiet_hours");
    auto* from = Child<QTimeEdit>(*page, u"time_quiet_from");
    auto* to = Child<QTimeEdit>(*page, u"time_quiet_to");
    // The label comes from the quiet_hours key; with nothing in the configuration file the page
    // shows quiet hours on, from 23:00 to 07:00.
    EXPECT_EQ(box->text(), u"QUIET"_s);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(from->time(), QTime(23, 0));
    EXPECT_EQ(to->time(), QTime(7, 0));
    EXPECT_TRUE(from->isEnabled());

    // Changing one end writes all three keys at once, times as hh:mm, and mirrors the whole range.
    from->setTime(QTime(22, 30));
    EXPECT_EQ(Config(u"quietHours"), u"yes"_s);
    EXPECT_EQ(Config(u"quietFrom"), u"22:30"_s);
    EXPECT_EQ(Config(u"quietTo"), u"07:00"_s);
    EXPECT_EQ(m_mirrors.quietHours, (QuietHours { true, QTime(22, 30), QTime(7, 0) }));
    box->click();
    EXPECT_EQ(Config(u"quietHours"), u"no"_s);
    EXPECT_FALSE(m_mirrors.quietHours.on);
    // With the switch off, both time editors are disabled.
    EXPECT_FALSE(from->isEnabled());
    EXPECT_FALSE(to->isEnabled());

    // The next opening shows what was kept.
    const auto again = Open();
    EXPECT_FALSE(Child<QCheckBox>(*again, u"check_quiet_hours")->isChecked());
    EXPECT_EQ(Child<QTimeEdit>(*again, u"time_quiet_from")->time(), QTime(22, 30));
}

TEST_F(SettingsPageTest, QuietHoursThatCannotBeWrittenAreReportedAndShownAsStored)
{
    const auto page = Open();
    // A folder in the configuration file's place: it can be neither written nor read.
    ASSERT_TRUE(QDir().mkpath(m_fake.folder.Folder().ConfigFile()));
    m_fake.messageBoxes.Expect(MessageAnswer::Ok);
    auto* from = Child<QTimeEdit>(*page, u"time_quiet_from");
    // The edit is rejected: the editor returns to the stored 23:00 and the mirror keeps its
    // default value.
    from->setTime(QTime(21, 0));
    EXPECT_EQ(from->time(), QTime(23, 0));
    EXPECT_EQ(m_mirrors.quietHours, QuietHours {});
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
    // The %s of quiet_hours_not_saved is replaced by the configuration file's path.
    EXPECT_EQ(m_fake.messageBoxes.shown[0].text, u"QUIET NOT SAVED TO "_s + m_fake.folder.Folder().ConfigFile());
    EXPECT_EQ(m_fake.messageBoxes.shown[0].icon, MessageIcon::Error);
}

TEST_F(SettingsPageTest, SyncFieldsTakeEffectTogetherOnEnterOrSyncNow)
{
    // The syncAccount link returns this fixture value, so the fields open filled from it.
    m_syncAccount = { u"https://dav.example.org/"_s, u"ann"_s };
    const auto page = Open();
    auto* server = Child<QLineEdit>(*page, u"edit_sync_server");
    auto* user = Child<QLineEdit>(*page, u"edit_sync_user");
    auto* password = Child<QLineEdit>(*page, u"edit_sync_password");
    auto* status = Child<QLabel>(*page, u"label_sync_status");
    EXPECT_EQ(server->text(), m_syncAccount.server);
    EXPECT_EQ(user->text(), u"ann"_s);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Unchanged fields: "Sync now" only syncs.
    Child<QPushButton>(*page, u"button_sync_now")->click();
    EXPECT_EQ(m_syncsNow, 1);
    EXPECT_TRUE(m_syncChanges.isEmpty());

    // Typing changes nothing until Enter; then the account and password go together, trimmed, and the password
    // field is emptied.
    QTest::keyClicks(user, u" bob"_s);
    EXPECT_EQ(status->text(), u"PRESS"_s);
    EXPECT_TRUE(m_syncChanges.isEmpty());
    user->setText(u" bob "_s);
    password->setText(u"s3cret"_s);
    // Return in any sync field submits. The user name arrives trimmed, the server unchanged and
    // the password alongside, and then the password field is cleared.
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_EQ(m_syncChanges.size(), 1);
    EXPECT_EQ(m_syncChanges[0].first, (SyncAccount { m_syncAccount.server, u"bob"_s }));
    EXPECT_EQ(m_syncChanges[0].second, u"s3cret"_s);
    EXPECT_TRUE(password->text().isEmpty());

    // A refused account is said, and the password stays for the user to correct the address.
    m_syncRefusal = u"HTTPS ONLY"_s;
    m_fake.messageBoxes.Expect(MessageAnswer::Ok);
    server->setText(u"http://dav.example.org/"_s);
    password->setText(u"again"_s);
    // Return in the server field also submits. The refusal is shown as the link returned it, and a
    // submit never counts as a sync now.
    QTest::keyClick(server, Qt::Key_Return);
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].text, u"HTTPS ONLY"_s);
    EXPECT_EQ(password->text(), u"again"_s);
    EXPECT_EQ(m_syncsNow, 1);
}

// Types a password into the dialog that shows and presses one of its buttons, as the user does.
ModalStep Type(const QString& password, const char16_t* button = u"button_ok")
{
    // The password and button name are captured by value so the step outlives the call that built
    // it. The first line edit takes the text, and an ASSERT failure ends only this step.
    return [password, button](QWidget* dialog) {
        dialog->findChild<QLineEdit*>()->setText(password);
        auto* press = dialog->findChild<QPushButton*>(QString::fromUtf16(button));
        ASSERT_NE(press, nullptr);
        press->click();
    };
}

ModalStep Cancel()
{
    // Types nothing and presses button_cancel instead of button_ok.
    return Type(QString(), u"button_cancel");
}

TEST_F(SettingsPageTest, SwitchingProtectionOnNeedsTwoMatchingEntries)
{
    // Per case: the dialogs to answer in order, whether protection ends on, and how many message
    // boxes are due.
    struct Case {
        const char* what;
        std::vector<ModalStep> steps;
        bool on;
        int messages;
    };
    std::vector<Case> cases;
    cases.push_back({ "first cancelled", { Cancel() }, false, 0 });
    cases.push_back({ "second cancelled", { Type(u"secret"_s), Cancel() }, false, 0 });
    // The comparison is case-sensitive, so these two entries do not match.
    cases.push_back({ "mismatch", { Type(u"secret"_s), Type(u"Secret"_s) }, false, 1 });
    cases.push_back({ "match, blanks trimmed", { Type(u"  secret "_s), Type(u"secret"_s) }, true, 0 });
    // A non-const reference, because each case's steps are moved into RunModalSequence and used
    // once.
    for (Case& c : cases) {
        // Each case starts from protection off, the stored password "old" and zeroed counters, so
        // the cases do not depend on each other.
        Settings().setPasswordRequired(false);
        Settings().setDeletePassword(u"old"_s);
        m_fake.messageBoxes.shown.clear();
        m_memoRefills = 0;
        if (c.messages > 0) {
            // An answer is queued only where the mismatch box is due.
            m_fake.messageBoxes.Expect(MessageAnswer::Ok);
        }
        const auto page = Open();
        auto* box = Child<QCheckBox>(*page, u"check_password");
        RunModalSequence([&] { box->click(); }, std::move(c.steps));
        EXPECT_EQ(box->isChecked(), c.on) << c.what;
        EXPECT_EQ(Stored().isPwdReq, c.on) << c.what;
        // Only a confirmed pair replaces the stored password, trimmed to "secret", and the memos
        // are refreshed once when protection turns on.
        EXPECT_EQ(Stored().delPwd, c.on ? "secret" : "old") << c.what;
        EXPECT_EQ(m_memoRefills, c.on ? 1 : 0) << c.what;
        ASSERT_EQ(m_fake.messageBoxes.shown.size(), c.messages) << c.what;
        if (c.messages > 0) {
            EXPECT_EQ(m_fake.messageBoxes.shown[0].text, u"MISMATCH"_s);
            EXPECT_EQ(m_fake.messageBoxes.shown[0].caption, u"NOTICE"_s);
        }
    }
}

TEST_F(SettingsPageTest, SwitchingProtectionOffNeedsThePassword)
{
    Settings().setDeletePassword(u"secret"_s);
    Settings().setPasswordRequired(true);
    const auto page = Open();
    auto* box = Child<QCheckBox>(*page, u"check_password");
    ASSERT_TRUE(box->isChecked());

    // Cancelling leaves protection on, in the box and in the database.
    RunModal([&] { box->click(); }, Cancel());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(Stored().isPwdReq);

    // A wrong password is refused in the dialog, which stays open for the right one.
    m_fake.messageBoxes.Expect(MessageAnswer::Ok);
    // The wrong-case entry raises a box, answered by the OK queued above, while the dialog stays
    // visible; the same dialog then takes the right password.
    RunModalSequence([&] { box->click(); }, { [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>()->setText(u"SECRET"_s);
        dialog->findChild<QPushButton*>(u"button_ok"_s)->click();
        EXPECT_TRUE(dialog->isVisible());
        Type(u"secret"_s)(dialog);
    } });
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(Stored().isPwdReq);
    // The old password stays stored.
    EXPECT_EQ(Stored().delPwd, "secret");
    // Switching off refreshes the memos once, as switching on does.
    EXPECT_EQ(m_memoRefills, 1);
}

} // namespace
