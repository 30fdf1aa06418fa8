// Timer work that keeps failing on a damaged database shows one notice, which asks for no answer and counts the
// repeats, instead of a row of boxes that stop the timers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/LocalisedText.h"
#include "platform/QtMessageBoxes.h"
#include "store/RunGuarded.h"
#include "store/SettingsStore.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

class DatabaseNoticeTest : public ::testing::Test {
protected:
    DatabaseNoticeTest()
    {
        // English texts are loaded so that the window title can be compared as "Error".
        SetCurrentLanguage(kEnglish, QString::fromUtf8(VELMORA_LANGUAGE_SOURCE_DIR) + u"/eng.ini"_s);
        // 4096 bytes of 'g' are not a database that the key opens, so every settings read of this
        // file fails.
        m_folder.WriteFile(u"velmora.db3"_s, QByteArray(4096, 'g'));
    }
    ~DatabaseNoticeTest() override { SetCurrentLanguage(kEnglish, QString()); }

    void Tick(const QString& file)
    {
        // RunGuardedTimerWork returns false when the work threw.
        EXPECT_FALSE(RunGuardedTimerWork(m_messageBoxes, nullptr, [&] {
            SettingsRecord settings;
            SettingsStore(file).read(settings);
        }));
    }

    static int MessageBoxesOnScreen()
    {
        int count = 0;
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            // Only visible message boxes count, so one that is closed but not yet deleted is left
            // out.
            count += qobject_cast<const QMessageBox*>(widget) != nullptr && widget->isVisible() ? 1 : 0;
        }
        return count;
    }

    TempProgramFolder m_folder;
    QtMessageBoxes m_messageBoxes;
};

TEST_F(DatabaseNoticeTest, RepeatsFoldIntoOneNoticeThatAsksForNoAnswer)
{
    const QString damaged = m_folder.Folder().DatabaseFile();
    Tick(damaged);
    QMessageBox* notice = m_messageBoxes.Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(notice->windowModality(), Qt::NonModal);
    EXPECT_EQ(notice->windowTitle(), u"Error"_s);
    const QString first = notice->text();
    EXPECT_TRUE(first.startsWith(u"UNKNOWN_ERROR[26]: "_s)) << first.toStdString();
    EXPECT_TRUE(first.contains(damaged)) << first.toStdString();

    Tick(damaged);
    Tick(damaged);
    EXPECT_EQ(m_messageBoxes.Notice(), notice);
    // Three ticks of one cause: the first sets the text and the next two only raise the count,
    // which shows the total, 3.
    EXPECT_EQ(notice->text(), first + u"\n\n(3 times)"_s);
    EXPECT_EQ(MessageBoxesOnScreen(), 1);

    // Another cause takes the notice's place and starts its own count.
    Tick(m_folder.Folder().File(u"missing.db3"));
    EXPECT_EQ(m_messageBoxes.Notice(), notice);
    EXPECT_TRUE(notice->text().startsWith(u"SQLITE_CANTOPEN[14]: "_s)) << notice->text().toStdString();
    EXPECT_FALSE(notice->text().contains(u"times)"_s));
    EXPECT_EQ(MessageBoxesOnScreen(), 1);

    // Answered, it goes; the next failure opens a new one.
    notice->button(QMessageBox::Ok)->click();
    // The click schedules the notice's deletion; delivering the deferred deletes now destroys it
    // before Notice() is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_messageBoxes.Notice(), nullptr);
    EXPECT_EQ(MessageBoxesOnScreen(), 0);
    Tick(damaged);
    ASSERT_NE(m_messageBoxes.Notice(), nullptr);
    EXPECT_EQ(m_messageBoxes.Notice()->text(), first);
    // Nothing answers this last notice, so the test deletes it itself.
    delete m_messageBoxes.Notice();
}

} // namespace
