/*
 * Shared fixture for the memo GUI tests. Each test gets a fake platform with its own folder, a
 * fresh ready-made database, the Chinese texts loaded and the clock fixed. The destructor switches
 * back to English with no text file, so state set here does not carry into later tests. Store
 * opens a new MemoStore on the same database file and clock at each call, so reads see whatever
 * the dialogs saved.
 */
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "controls/RichTextEditor.h"
#include "memos/MemoEditorDialog.h"
#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "store/MemoStore.h"
#include "store/ReadyMadeDatabase.h"
#include "support/FakePlatform.h"

// A program folder with the ready-made database, the real Simplified Chinese texts and the built-in layouts, at
// 2012-12-01 10:30.
class MemoGuiTest : public ::testing::Test {
protected:
    MemoGuiTest()
    {
        InitBuiltInResources();
        CreateReadyMadeDatabase(m_fake.folder.Folder().DatabaseFile());
        SetCurrentLanguage(kSimplifiedChinese, QStringLiteral(VELMORA_LANGUAGE_DIR "/zh_cn.ini"));
        // Every memo added before the clock is moved gets 2012-12-01 10:30:00 as its add time.
        m_fake.clock.Set(QDateTime(QDate(2012, 12, 1), QTime(10, 30)));
    }
    ~MemoGuiTest() override { SetCurrentLanguage(kEnglish, QString()); }

    MemoStore Store() const { return MemoStore(m_fake.folder.Folder().DatabaseFile(), m_fake.clock); }
    std::vector<MemoRecord> Stored() const { return Store().list(); }
    std::string Add(const QString& rtf, const QString& title) const
    {
        std::string id;
        // EXPECT rather than ASSERT, so the helper can still return a value. A failed add yields
        // an empty id.
        EXPECT_TRUE(Store().add(rtf.toUtf8(), title, &id));
        return id;
    }

    template <typename T> static T* Child(const QWidget* window, const char* name)
    {
        T* child = window->findChild<T*>(QString::fromLatin1(name));
        // A missing child fails the test with its name, then returns the null pointer to the
        // caller.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static QTextEdit* TextOf(const MemoEditorDialog* dialog) { return dialog->Editor()->TextEdit(); }
    // Shows a dialog the way exec() would, but without its own event loop (and so not modal).
    static void ShowModeless(QDialog& dialog)
    {
        // NonModal, so show() returns at once and the test keeps control of the event loop.
        dialog.setWindowModality(Qt::NonModal);
        dialog.show();
    }
    static void Ok(const QWidget* dialog) { Child<QPushButton>(dialog, "button_ok")->click(); }

    FakePlatform m_fake;
    const Platform& m_platform = m_fake.services;
};
