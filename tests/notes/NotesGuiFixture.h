/*
 * Sets up a program folder for each notes GUI test around a fake platform, and removes again the
 * windows the test made. The constructor prepares the resources, the database, the language and
 * the clock, and the destructor deletes the notes page before the desktop note windows and then
 * restores English. Each helper opens a fresh NoteStore on the same database file, so what a test
 * stores with Add is what the page and the desktop notes later read.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include "notes/NotesPage.h"
#include "notes/DesktopNote.h"
#include "notes/DesktopNotes.h"
#include "notes/NoteEvents.h"
#include "password/PasswordDialog.h"
#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "store/NoteStore.h"
#include "store/ReadyMadeDatabase.h"
#include "store/SettingsStore.h"
#include "store/StoreText.h"
#include "support/PasswordSteps.h"
#include "support/FakePlatform.h"
#include "support/RunModal.h"

// A program folder with the ready-made database, the real Simplified Chinese texts and the built-in resources at
// 2012-12-01 10:30; a main window stand-in owning the desktop notes and the notes page.
class NotesGuiTest : public ::testing::Test {
protected:
    // The body runs after every member, m_desktop included, is constructed, so these steps come
    // before anything the test body does but after the members are built.
    NotesGuiTest()
    {
        InitBuiltInResources();
        CreateReadyMadeDatabase(m_fake.folder.Folder().DatabaseFile());
        SetCurrentLanguage(kSimplifiedChinese, QStringLiteral(VELMORA_LANGUAGE_DIR "/zh_cn.ini"));
        m_fake.clock.Set(QDateTime(QDate(2012, 12, 1), QTime(10, 30)));
    }
    ~NotesGuiTest() override
    {
        // m_page is null when no page was opened, or when a test already deleted the page and
        // reset the pointer; deleting null does nothing.
        delete m_page;
        // Swapping into a local empties m_registry before any window is deleted, so the registry
        // no longer lists a window while it is being destroyed.
        NoteRegistry windows;
        windows.swap(m_registry);
        for (auto& [id, window] : windows) {
            delete window;
        }
        SetCurrentLanguage(kEnglish, QString());
    }

    // Each call builds a new store on the fixture's database with the fake clock, so stored times
    // follow the clock set in the constructor.
    NoteStore Store() const { return NoteStore(m_fake.folder.Folder().DatabaseFile(), m_fake.clock); }
    std::vector<NoteRecord> Stored() const { return Store().list(); }
    // Stores an enabled, ringing note shown on the desktop and returns the identifier the store
    // chose; if the add fails, the test fails and the returned identifier is empty.
    QString Add(const QString& content) const
    {
        std::string id;
        const NoteInput note { .content = content,
            .isRing = true,
            .ringTime = QStringLiteral("2012-12-01 10:00:00"),
            .isShowOnDesktop = true };
        EXPECT_TRUE(Store().add(note, &id));
        return QString::fromStdString(id);
    }
    QString StoredText(const QString& id) const
    {
        NoteRecord note;
        // The result of get is ignored, so an unknown identifier yields the text of a default
        // record.
        Store().get(id.toStdString(), note);
        return ShownText(note.content);
    }

    void UseSkinSetting(const char* value) const
    {
        // Replaces the whole cfg.ini with one settings section that holds only the noteSkin key.
        m_fake.folder.WriteFile(QStringLiteral("cfg.ini"), QByteArray("[settings]\nnoteSkin=") + value + '\n');
    }

    NotesPage& OpenPage()
    {
        // Tests that open a page twice must delete the first one and reset m_page in between,
        // because this pointer holds only the latest page.
        m_page = new NotesPage(m_platform, m_events, &m_owner);
        return *m_page;
    }

    DesktopNote* Note(const QString& id) const { return m_desktop.Note(id); }

    void ProtectWith(const QString& password) const { ::ProtectWith(m_fake.folder.Folder().DatabaseFile(), password); }

    // Only for dialogs: qobject_cast yields null for any other widget.
    static void Reject(QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }

    FakePlatform m_fake;
    const Platform& m_platform = m_fake.services;
    QWidget m_owner;
    NoteRegistry m_registry;
    NoteEvents m_events;
    // Members are initialised in declaration order, so the platform, registry, events and owner
    // already exist when they are handed to DesktopNotes here.
    DesktopNotes m_desktop { m_platform, m_registry, m_events, &m_owner };
    NotesPage* m_page = nullptr;
};
