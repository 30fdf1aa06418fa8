/*
 * Builds the settings page and wires each control so that a change is written as soon as it is
 * made. The form from dialog_149.ui sits in a scroll area, and Fill sets every control from the
 * stored row and cfg.ini before any signal is connected. Check boxes and lists write one column
 * through Store, which opens a SettingsStore for that single change, and a successful write is
 * then copied into the LiveSettings mirror. Language, desktop clock and quiet hours are written to
 * the configuration file instead. When a write fails, the control is set back with its signals
 * blocked, so putting it back does not run its handler again.
 */
#include "settings/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QSignalBlocker>
#include <QTimeEdit>

#include "password/PasswordDialog.h"
#include "password/NewPasswordDialog.h"
#include "platform/Autostart.h"
#include "platform/IniFile.h"
#include "platform/InterfaceLanguage.h"
#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/QuietHours.h"
#include "platform/ResourceSource.h"
#include "store/RunGuarded.h"
#include "store/LiveSettings.h"
#include "store/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace {

// The rest interval list offers 1 to kRestIntervals; list position p stands for interval p + 1, so
// position 2 is stored as 3.
constexpr int kRestIntervals = 5;

// Every text on this page is looked up under the SoftSetting section.
QString PageText(QStringView key)
{
    return Text(u"SoftSetting", key);
}

// The page's form is taller than the main window's tab: the page scrolls it, up and down only.
QWidget* LoadScrolledLayout(QWidget* page)
{
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The keyboard goes to the controls, and the area scrolls to the one that has it.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The form gets the scroll area as its parent, and setWidget then lets the area size it; only
    // the vertical bar can appear.
    QWidget* form = LoadLayout(u"dialog_149.ui", scroll);
    scroll->setWidget(form);
    // The layout has no margins, so the scroll area fills the whole page.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // The form is returned rather than the scroll area, so every RequireChild lookup searches the
    // loaded controls.
    return form;
}

} // namespace

// Members are set up in declaration order, and m_form is declared before every control pointer, so
// each RequireChild searches a form that is already loaded.
SettingsPage::SettingsPage(
    const Platform& platform, SettingsPageLinks links, const SettingsRecord& stored, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_links(std::move(links))
    , m_form(LoadScrolledLayout(this))
    , m_autoRun(RequireChild<QCheckBox>(m_form, u"check_auto_run"))
    , m_password(RequireChild<QCheckBox>(m_form, u"check_password"))
    , m_ringMusic(RequireChild<QComboBox>(m_form, u"combo_ring_music"))
    , m_restInterval(RequireChild<QComboBox>(m_form, u"combo_rest_interval"))
    , m_language(RequireChild<QComboBox>(m_form, u"combo_language"))
    , m_showClock(RequireChild<QCheckBox>(m_form, u"check_show_clock"))
    , m_quietHours(RequireChild<QCheckBox>(m_form, u"check_quiet_hours"))
    , m_quietFrom(RequireChild<QTimeEdit>(m_form, u"time_quiet_from"))
    , m_quietTo(RequireChild<QTimeEdit>(m_form, u"time_quiet_to"))
    , m_syncServer(RequireChild<QLineEdit>(m_form, u"edit_sync_server"))
    , m_syncUser(RequireChild<QLineEdit>(m_form, u"edit_sync_user"))
    , m_syncPassword(RequireChild<QLineEdit>(m_form, u"edit_sync_password"))
    , m_syncStatus(RequireChild<QLabel>(m_form, u"label_sync_status"))
{
    // Fill runs before any connect: adding the first items to a list moves its current index from
    // -1 to 0, and with no handler connected yet this writes nothing.
    Fill(stored);

    // clicked fires only on a user action, not on setChecked, so the ticks set by Fill and
    // SetQuietly never reach the handlers.
    connect(m_autoRun, &QCheckBox::clicked, this, &SettingsPage::OnAutoRun);
    // After a stored change the mirror is updated too, so the timers see the new value without
    // reading the database.
    Bind(
        RequireChild<QCheckBox>(m_form, u"check_hour_chime"),
        [](SettingsStore& store, bool on) { store.setHourChime(on); },
        [this](bool on) { m_links.settings.Change([on](SettingMirrors& values) { values.hourChime = on; }); });
    Bind(
        RequireChild<QCheckBox>(m_form, u"check_half_hour_chime"),
        [](SettingsStore& store, bool on) { store.setHalfHourChime(on); },
        [this](bool on) { m_links.settings.Change([on](SettingMirrors& values) { values.halfHourChime = on; }); });
    Bind(
        RequireChild<QCheckBox>(m_form, u"check_auto_delete"),
        [](SettingsStore& store, bool on) { store.setAutoDelAlarmClock(on); },
        [this](
            bool on) { m_links.settings.Change([on](SettingMirrors& values) { values.removeExpiredAlarms = on; }); });
    Bind(
        RequireChild<QCheckBox>(m_form, u"check_rest_remind"),
        [](SettingsStore& store, bool on) { store.setRestRemind(on); },
        [this](bool on) { m_links.settings.Change([on](SettingMirrors& values) { values.restRemind = on; }); });
    // Automatic update is only stored; no mirror value follows it.
    Bind(RequireChild<QCheckBox>(m_form, u"check_auto_update"),
        [](SettingsStore& store, bool on) { store.setAutoUpdate(on); });
    connect(m_password, &QCheckBox::clicked, this, &SettingsPage::OnPassword);
    connect(m_showClock, &QCheckBox::clicked, this, &SettingsPage::OnShowClock);
    connect(m_quietHours, &QCheckBox::clicked, this, &SettingsPage::OnQuietHours);
    // A change of either time rewrites all three quiet-hour values together, exactly as the
    // controls show them.
    connect(m_quietFrom, &QTimeEdit::timeChanged, this, &SettingsPage::OnQuietHours);
    connect(m_quietTo, &QTimeEdit::timeChanged, this, &SettingsPage::OnQuietHours);

    // The list position is stored as it is: 0 plays once, 1 twice, 2 goes on. These follow the
    // order of the items added in Fill. On failure the list goes back to the mirror's value.
    connect(m_ringMusic, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (Store([position](SettingsStore& store) { store.setRingPlayType(position); })) {
            m_links.settings.Change([position](SettingMirrors& values) { values.ringPlayType = position; });
        } else {
            SelectQuietly(m_ringMusic, m_links.settings.Values().ringPlayType);
        }
    });
    // The interval is stored one above the position: position 0 is stored as 1. On failure the
    // position is taken back from the mirror, one below its value.
    connect(m_restInterval, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (Store([position](SettingsStore& store) { store.setRestRemindInterval(position + 1); })) {
            m_links.settings.Change([position](SettingMirrors& values) { values.restRemindInterval = position + 1; });
        } else {
            SelectQuietly(m_restInterval, m_links.settings.Values().restRemindInterval - 1);
        }
    });
    connect(m_language, &QComboBox::currentIndexChanged, this, &SettingsPage::OnLanguage);

    // The sync fields take effect together, on Enter or "Sync now": a half-typed account would only fail.
    for (QLineEdit* field : { m_syncServer, m_syncUser, m_syncPassword }) {
        connect(field, &QLineEdit::returnPressed, this, &SettingsPage::OnSyncNow);
        // textEdited fires only for typing, not for setText, so filling in the account does not
        // replace the status line.
        connect(field, &QLineEdit::textEdited, this, [this] { ShowSyncStatus(PageText(u"sync_press_now")); });
    }
    connect(
        RequireChild<QPushButton>(m_form, u"button_sync_now"), &QPushButton::clicked, this, &SettingsPage::OnSyncNow);

    // Both test links play the same chime through playChime.
    for (const char16_t* link : { u"link_test_hour_chime", u"link_test_half_hour_chime" }) {
        connect(RequireChild<QLabel>(m_form, link), &QLabel::linkActivated, this, [this] {
            if (m_links.playChime) {
                m_links.playChime();
            }
        });
    }
}

void SettingsPage::Fill(const SettingsRecord& settings)
{
    // The item order here sets the ringPlayType numbers 0, 1 and 2.
    for (const char16_t* key : { u"play_one_time", u"play_two_time", u"play_away" }) {
        m_ringMusic->addItem(PageText(key));
    }
    for (int hours = 1; hours <= kRestIntervals; ++hours) {
        m_restInterval->addItem(QString::number(hours));
    }

    // Each box name is paired with its stored column; the order of the pairs does not matter.
    const std::pair<const char16_t*, bool> boxes[] = {
        { u"check_half_hour_chime", settings.BDBS },
        { u"check_auto_delete", settings.isAutoDelAlarmClock },
        { u"check_password", settings.isPwdReq },
        { u"check_hour_chime", settings.ZDBS },
        { u"check_rest_remind", settings.isRestRemind },
        { u"check_auto_update", settings.isAutoUpdate },
    };
    for (const auto& [name, on] : boxes) {
        RequireChild<QCheckBox>(m_form, name)->setChecked(on);
    }
    // Whether the program really starts at log-in, rather than what was once stored: an entry may have been
    // removed by hand, or name a program folder that has since moved.
    m_autoRun->setChecked(m_links.autostart.IsOn());
    // The hint names the autostart entry, whether or not the box is ticked.
    ShowAutoRunEntry();
    SelectQuietly(m_ringMusic, settings.ringPlayType);
    // A stored interval of 1 to 5 selects positions 0 to 4. Any other value falls outside the
    // list, and SelectQuietly then shows no selection.
    SelectQuietly(m_restInterval, settings.restRemindInterval - 1);
    // A stored 0 ticks the clock button and a stored 1 ticks the main window button.
    RequireChild<QRadioButton>(m_form, u"radio_startup_clock")->setChecked(settings.startupWindow == 0);
    RequireChild<QRadioButton>(m_form, u"radio_startup_main")->setChecked(settings.startupWindow == 1);

    // The language names are the same in every language, so each reader finds their own.
    m_language->addItems({ u"English"_s, u"简体中文"_s, u"繁體中文"_s });
    const QString configFile = m_platform.programFolder.ConfigFile();
    QString code = ReadIniValue(configFile, u"settings", u"language");
    // Before a language is chosen (the first start), or with one the program does not know, the system's locale
    // chose the window's language: the list shows that one.
    if (!QStringList { u"eng"_s, u"zh_cn"_s, u"zh_tw"_s, u"zh_hk"_s }.contains(code)) {
        // When the stored code is missing or unknown, the code of the language now in use is taken
        // instead.
        code = LanguageCode(CurrentLanguageIndex());
    }
    // Hong Kong's texts are Traditional Chinese as well.
    if (code == u"zh_hk") {
        code = u"zh_tw"_s;
    }
    // position ends as the index of code in kLanguageCodes, or -1 when there is no match. For
    // example, zh_hk becomes zh_tw above and so gives 2.
    int position = -1;
    for (int i = 0; i < int(std::size(kLanguageCodes)); ++i) {
        if (code == QStringView(kLanguageCodes[i])) {
            position = i;
        }
    }
    SelectQuietly(m_language, position);
    // This is kept so that a failed language write can put the list back.
    m_languageShown = position;
    ShowStoredClockSetting();

    m_quietHours->setText(PageText(u"quiet_hours"));
    RequireChild<QLabel>(m_form, u"label_quiet_and")->setText(PageText(u"quiet_hours_and"));
    for (QWidget* control : std::initializer_list<QWidget*> { m_quietHours, m_quietFrom, m_quietTo }) {
        control->setToolTip(PageText(u"quiet_hours_tip"));
    }
    ShowStoredQuietHours();

    // Only the server and the user are shown; the password field always starts empty.
    if (m_links.syncAccount) {
        const SyncAccount account = m_links.syncAccount();
        m_syncServer->setText(account.server);
        m_syncUser->setText(account.user);
    }
    m_syncPassword->setPlaceholderText(PageText(u"sync_password_hint"));
    // A program that runs without sync (a test's) shows the group greyed.
    RequireChild<QWidget>(m_form, u"group_sync")->setEnabled(bool(m_links.changeSyncAccount));
}

// The tooltip repeats the status text, so it can be read whole on hover.
void SettingsPage::ShowSyncStatus(const QString& text)
{
    m_syncStatus->setText(text);
    m_syncStatus->setToolTip(text);
}

void SettingsPage::OnSyncNow()
{
    // Without a way to change the account the group is disabled, and nothing is done here.
    if (!m_links.changeSyncAccount) {
        return;
    }
    // Server and user are trimmed, but the password is taken exactly as typed.
    const SyncAccount account { m_syncServer->text().trimmed(), m_syncUser->text().trimmed() };
    const QString password = m_syncPassword->text();
    // The account counts as changed when no current account can be read, when the server or user
    // differs, or when a password was typed. For example, the same server and user with an empty
    // password only start a sync.
    const bool changed = !m_links.syncAccount || !(m_links.syncAccount() == account) || !password.isEmpty();
    if (!changed) {
        if (m_links.syncNow) {
            m_links.syncNow();
        }
        return;
    }
    // changeSyncAccount returns an empty string on success and otherwise the reason for refusing.
    // After a refusal the typed password stays in the field so it can be tried again.
    if (const QString problem = m_links.changeSyncAccount(account, password); !problem.isEmpty()) {
        m_platform.messageBoxes.Show(this, problem, PageText(u"prompt"), MessageButtons::Ok, MessageIcon::Error);
        return;
    }
    // The password is in the program's hands now (and soon in the keyring); the field does not keep showing it.
    m_syncPassword->clear();
}

void SettingsPage::ShowStoredClockSetting()
{
    // Only the exact value yes ticks the box; a missing key or any other value leaves it unticked.
    SetQuietly(m_showClock, ReadIniValue(m_platform.programFolder.ConfigFile(), u"settings", u"showClock") == u"yes");
}

void SettingsPage::ShowAutoRunEntry()
{
    // The home folder is written the short way, so the path fits beside the box; the tip shows it whole.
    const QString entry = m_links.autostart.EntryPath();
    QString shown = entry;
    // The slash is part of the prefix, so a home of /home/u shortens /home/u/a to ~/a but leaves
    // /home/u2/a whole.
    const QString home = QDir::homePath() + u'/';
    if (shown.startsWith(home)) {
        shown.replace(0, home.size(), u"~/"_s);
    }
    auto* hint = RequireChild<QLabel>(m_form, u"label_auto_run_hint");
    hint->setText(FillPlaceholders(PageText(u"auto_run_hint"), { shown }));
    hint->setToolTip(entry);
}

bool SettingsPage::Store(const std::function<void(SettingsStore&)>& set)
{
    // The SettingsStore is opened inside the guarded call, so opening the database falls under the
    // same guard as the write. Each change opens its own store, and nothing stays open between
    // changes.
    return RunGuarded(m_platform.messageBoxes, this, [&] {
        SettingsStore store(m_platform.programFolder.DatabaseFile());
        set(store);
    });
}

void SettingsPage::Bind(
    QCheckBox* box, const std::function<void(SettingsStore&, bool)>& set, const std::function<void(bool)>& stored)
{
    // set and stored are copied into the connection, which lives as long as the box. The box is
    // set back to its earlier state on failure, and stored runs only after a successful write.
    connect(box, &QCheckBox::clicked, this, [this, box, set, stored](bool on) {
        if (!Store([&](SettingsStore& store) { set(store, on); })) {
            SetQuietly(box, !on);
            return;
        }
        if (stored) {
            stored(on);
        }
    });
}

void SettingsPage::SetQuietly(QCheckBox* box, bool checked)
{
    // The blocker lasts until the end of the function, so this setChecked reaches no handler.
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

void SettingsPage::SelectQuietly(QComboBox* list, int position)
{
    const QSignalBlocker quiet(list);
    // A position outside the list becomes -1, which clears the selection: with 3 items, position 3
    // shows nothing.
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

void SettingsPage::OnAutoRun(bool on)
{
    // The autostart entry is set first; if that fails, nothing is stored and the box goes back.
    if (!m_links.autostart.Set(on)) {
        SetQuietly(m_autoRun, !on);
        m_platform.messageBoxes.Show(
            this, PageText(u"set_auto_run_faild"), PageText(u"prompt"), MessageButtons::Ok, MessageIcon::Error);
        return;
    }
    // The entry is what starts the program; the stored flag only follows it.
    Store([on](SettingsStore& store) { store.setAutoRun(on); });
}

void SettingsPage::OnPassword(bool on)
{
    // Qt has already unticked the box when this runs.
    if (!on) {
        // Only who knows the password may switch the protection off.
        PasswordDialog asking(m_platform, this);
        // The && means the flag is cleared only after the password dialog accepts. The box is
        // ticked again unless both steps succeed.
        const bool allowed = asking.exec() == PasswordDialog::kAccepted
            && Store([](SettingsStore& store) { store.setPasswordRequired(false); });
        SetQuietly(m_password, !allowed);
        // The memo list is refreshed so that it shows or hides its contents under the new
        // protection.
        if (allowed && m_links.refreshMemos) {
            m_links.refreshMemos();
        }
        return;
    }

    // The box stays unticked until everything below succeeds, so cancelling or mismatching at any
    // step leaves the protection off.
    SetQuietly(m_password, false);
    NewPasswordDialog first(m_platform.messageBoxes, PageText(u"enter_pwd"), this);
    if (first.exec() != QDialog::Accepted) {
        return;
    }
    NewPasswordDialog second(m_platform.messageBoxes, PageText(u"enter_pwd_agin"), this);
    if (second.exec() != QDialog::Accepted) {
        return;
    }
    // Both entries must match; otherwise nothing is stored and the box stays unticked.
    if (second.EnteredPassword() != first.EnteredPassword()) {
        m_platform.messageBoxes.Show(this, PageText(u"pwd_not_mathch"), PageText(u"pwd_not_match_notice"));
        return;
    }
    // The password goes in before the protection is switched on: a protection without its password would lock the
    // user out of their own alarms.
    const QString password = first.EnteredPassword();
    // Both columns are written in one Store call, so the password is written before the protection
    // flag.
    if (!Store([&](SettingsStore& store) {
            store.setDeletePassword(password);
            store.setPasswordRequired(true);
        })) {
        return;
    }
    SetQuietly(m_password, true);
    if (m_links.refreshMemos) {
        m_links.refreshMemos();
    }
}

void SettingsPage::OnLanguage(int position)
{
    // A position outside kLanguageCodes, such as -1 for an empty selection, writes nothing.
    if (position < 0 || position >= int(std::size(kLanguageCodes))) {
        return;
    }
    if (!WriteIniValue(
            m_platform.programFolder.ConfigFile(), u"settings", u"language", QStringView(kLanguageCodes[position]))) {
        m_platform.messageBoxes.Show(
            this, PageText(u"language_not_saved"), PageText(u"prompt"), MessageButtons::Ok, MessageIcon::Error);
        // The list goes back to the language it showed before, without running this handler again.
        SelectQuietly(m_language, m_languageShown);
        return;
    }
    if (m_links.restart) {
        m_links.restart();
    }
}

void SettingsPage::OnShowClock(bool on)
{
    const QString configFile = m_platform.programFolder.ConfigFile();
    if (!WriteIniValue(configFile, u"settings", u"showClock", on ? u"yes" : u"no")) {
        m_platform.messageBoxes.Show(this, FillPlaceholders(PageText(u"clock_not_saved"), { configFile }),
            PageText(u"prompt"), MessageButtons::Ok, MessageIcon::Error);
        // On failure the box is set from the file again, so it matches what is stored.
        ShowStoredClockSetting();
        return;
    }
    if (m_links.showDesktopClock) {
        // The desktop clock changes only after the setting has been written.
        m_links.showDesktopClock(on);
    }
}

void SettingsPage::OnQuietHours()
{
    // All three values are read from the controls, whichever of them changed.
    const QuietHours quiet { m_quietHours->isChecked(), m_quietFrom->time(), m_quietTo->time() };
    const QString configFile = m_platform.programFolder.ConfigFile();
    if (!WriteQuietHours(configFile, quiet)) {
        m_platform.messageBoxes.Show(this, FillPlaceholders(PageText(u"quiet_hours_not_saved"), { configFile }),
            PageText(u"prompt"), MessageButtons::Ok, MessageIcon::Error);
        ShowStoredQuietHours();
        return;
    }
    // The time fields can be edited only while quiet hours are on. They, and the mirror, change
    // only after a successful write.
    m_quietFrom->setEnabled(quiet.on);
    m_quietTo->setEnabled(quiet.on);
    m_links.settings.Change([&quiet](SettingMirrors& values) { values.quietHours = quiet; });
}

void SettingsPage::ShowStoredQuietHours()
{
    const QuietHours stored = ReadQuietHours(m_platform.programFolder.ConfigFile());
    SetQuietly(m_quietHours, stored.on);
    for (const auto& [edit, time] : { std::pair { m_quietFrom, stored.from }, std::pair { m_quietTo, stored.to } }) {
        // Signals are blocked for each edit, so setTime does not call OnQuietHours and write the
        // values straight back.
        const QSignalBlocker quiet(edit);
        edit->setTime(time);
        edit->setEnabled(stored.on);
    }
}
