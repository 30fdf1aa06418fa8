#pragma once

#include <functional>

#include <QWidget>

#include "platform/Platform.h"
#include "platform/SyncAccount.h"
#include "store/Records.h"

class Autostart;
class LiveSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;
class SettingsStore;

// What the settings page reaches beyond its own row and the configuration file; the main window wires it.
struct SettingsPageLinks {
    Autostart& autostart;
    // The settings the timers consult, kept current with the row.
    LiveSettings& settings;
    // Speaks the time now, whatever the chime boxes say.
    std::function<void()> playChime;
    // The memo list, which shows or hides its contents by the protection.
    std::function<void()> refreshMemos;
    // Creates or destroys the desktop clock; never makes a second one.
    std::function<void(bool shown)> showDesktopClock;
    // Starts the program anew in the language just written and ends this run.
    std::function<void()> restart;
    // The CalDAV sync: the account in use; a change of it, which syncs at once (answers why it cannot be taken, or
    // nothing; an empty password keeps the known one); a sync at once.
    std::function<SyncAccount()> syncAccount;
    std::function<QString(const SyncAccount& account, const QString& password)> changeSyncAccount;
    std::function<void()> syncNow;
};

// The settings page of the main window. Every change takes effect and is stored at once; a change that cannot be
// stored is reported and the control shows again what is stored.
class SettingsPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsPage)

public:
    // The interface languages offered, in list order, by the code written to the configuration file.
    static constexpr const char16_t* kLanguageCodes[] = { u"eng", u"zh_cn", u"zh_tw" };

    // stored: the settings row, as the caller has just read it.
    SettingsPage(
        const Platform& platform, SettingsPageLinks links, const SettingsRecord& stored, QWidget* parent = nullptr);

    // Ticks the desktop clock's box as cfg.ini says (the clock was hidden on the clock itself).
    void ShowStoredClockSetting();
    // The sync group's status line: the last sync, what it changed, or why it failed.
    void ShowSyncStatus(const QString& text);

private:
    void Fill(const SettingsRecord& settings);
    void ShowAutoRunEntry();
    void OnAutoRun(bool on);
    void OnPassword(bool on);
    void OnLanguage(int position);
    void OnShowClock(bool on);
    // Writes the quiet hours as the three controls show them; when that fails, says so and shows what is stored.
    void OnQuietHours();
    // Takes the sync group's fields (when changed) and syncs.
    void OnSyncNow();
    void ShowStoredQuietHours();
    // Runs a one-column setter; true when it was stored. When it was not, the error has been shown.
    bool Store(const std::function<void(SettingsStore&)>& set);
    // Connects a check box to its setter and to what follows a stored change.
    void Bind(QCheckBox* box, const std::function<void(SettingsStore&, bool)>& set,
        const std::function<void(bool)>& stored = {});
    static void SetQuietly(QCheckBox* box, bool checked);
    static void SelectQuietly(QComboBox* list, int position);

    const Platform& m_platform;
    SettingsPageLinks m_links;
    QWidget* m_form = nullptr;
    QCheckBox* m_autoRun = nullptr;
    QCheckBox* m_password = nullptr;
    QComboBox* m_ringMusic = nullptr;
    QComboBox* m_restInterval = nullptr;
    QComboBox* m_language = nullptr;
    // The language the list showed before the user chose another.
    int m_languageShown = -1;
    QCheckBox* m_showClock = nullptr;
    QCheckBox* m_quietHours = nullptr;
    QTimeEdit* m_quietFrom = nullptr;
    QTimeEdit* m_quietTo = nullptr;
    QLineEdit* m_syncServer = nullptr;
    QLineEdit* m_syncUser = nullptr;
    QLineEdit* m_syncPassword = nullptr;
    QLabel* m_syncStatus = nullptr;
};
