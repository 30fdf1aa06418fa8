/*
 * A gtest fixture that gives each alarm GUI test a fake program folder holding a ready-made
 * database, the built-in resources and the Simplified Chinese texts, with the fake clock set to
 * one fixed minute. Store() opens a new AlarmStore on the same database file with the fake clock
 * on every call, so each read sees what earlier writes left. The destructor sets the language back
 * to English for the tests that follow. Child and Choose find widgets by object name and drive
 * combo boxes as a user would.
 */
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>

#include "alarms/AlarmEditorDialog.h"
#include "alarms/DayPickers.h"
#include "alarms/MuteTimerTable.h"
#include "platform/ResourceSource.h"
#include "platform/LocalisedText.h"
#include "store/AlarmStore.h"
#include "store/ReadyMadeDatabase.h"
#include "support/FakePlatform.h"

// A program folder with the ready-made database, the real Simplified Chinese texts and the built-in layouts, at
// 2012-12-01 10:30.
class AlarmGuiTest : public ::testing::Test {
protected:
    AlarmGuiTest()
    {
        InitBuiltInResources();
        CreateReadyMadeDatabase(m_fake.folder.Folder().DatabaseFile());
        SetCurrentLanguage(kSimplifiedChinese, QStringLiteral(VELMORA_LANGUAGE_DIR "/zh_cn.ini"));
        m_fake.clock.Set(QDateTime(QDate(2012, 12, 1), QTime(10, 30)));
    }
    ~AlarmGuiTest() override { SetCurrentLanguage(kEnglish, QString()); }

    AlarmStore Store() const { return AlarmStore(m_fake.folder.Folder().DatabaseFile(), m_fake.clock); }
    std::vector<AlarmRecord> Stored() const { return Store().list(); }
    std::string Add(const AlarmInput& alarm) const
    {
        std::string id;
        // A failed add fails the test but still returns; the id is then whatever the store left in
        // it, empty if it wrote none.
        EXPECT_TRUE(Store().add(alarm, &id));
        return id;
    }

    template <typename T> static T* Child(const QWidget* window, const QString& name)
    {
        T* child = window->findChild<T*>(name);
        // A missing child is reported with its name, yet null is still returned, so a caller that
        // goes on to use it must check.
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    template <typename T> static T* Child(const QWidget* window, const char* name)
    {
        return Child<T>(window, QString::fromLatin1(name));
    }

    // Picks an item as the user does, so the dialog hears of it.
    static void Choose(QComboBox* list, int index)
    {
        list->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user interaction,
        // so it is emitted by hand to reach slots connected to it.
        Q_EMIT list->activated(index);
    }

    FakePlatform m_fake;
    // Declared after m_fake, so the reference binds to services that are already constructed.
    const Platform& m_platform = m_fake.services;
    MuteTimerTable m_muteTimers;
};
