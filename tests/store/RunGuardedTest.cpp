/*
 * Checks that RunGuarded turns a database exception thrown by its work into one error box and a
 * false result, and what that box says. The fixture loads English texts and puts 4096 bytes of 'g'
 * where the database should be, so every store read fails the same way. FakeMessageBoxes records
 * each box instead of showing it. DatabaseErrorText is also tested on its own: the exception's
 * message stays the first line, followed by the cause, the file when known and advice. Inside a
 * StartUpReports scope, repeats of one cause are shown once.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/LocalisedText.h"
#include "store/AlarmStore.h"
#include "store/CppSQLite3Exception.h"
#include "store/DatabaseErrorText.h"
#include "store/RunGuarded.h"
#include "store/SettingsStore.h"
#include "store/StartUpReports.h"
#include "support/FakeClock.h"
#include "support/FakeMessageBoxes.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

class RunGuardedTest : public ::testing::Test {
protected:
    RunGuardedTest()
    {
        SetCurrentLanguage(kEnglish, QString::fromUtf8(VELMORA_LANGUAGE_SOURCE_DIR) + u"/eng.ini"_s);
        // Not a database of ours: the key opens nothing in it.
        m_folder.WriteFile(u"velmora.db3"_s, QByteArray(4096, 'g'));
    }
    ~RunGuardedTest() override { SetCurrentLanguage(kEnglish, QString()); }

    QString File() const { return m_folder.Folder().DatabaseFile(); }

    bool ReadSettings()
    {
        return RunGuarded(m_messageBoxes, nullptr, [&] {
            SettingsRecord settings;
            SettingsStore(File()).read(settings);
        });
    }

    bool ListAlarms()
    {
        return RunGuarded(m_messageBoxes, nullptr, [&] { AlarmStore(File(), m_clock).list(); });
    }

    TempProgramFolder m_folder;
    FakeClock m_clock { QDateTime(QDate(2012, 12, 1), QTime(7, 12, 43)) };
    FakeMessageBoxes m_messageBoxes;
};

TEST_F(RunGuardedTest, DatabaseErrorsEndTheWorkWithAMessageTheUserCanActOn)
{
    // The fake gives the box the answer Ok.
    m_messageBoxes.Expect(MessageAnswer::Ok);
    bool after = false;
    EXPECT_FALSE(RunGuarded(m_messageBoxes, nullptr, [&] {
        SettingsRecord settings;
        SettingsStore(File()).read(settings);
        after = true;
    }));
    // read throws before after is set, so false here proves the rest of the work did not run.
    EXPECT_FALSE(after);
    ASSERT_EQ(m_messageBoxes.shown.size(), 1);
    const FakeMessageBoxes::Shown& box = m_messageBoxes.shown[0];
    EXPECT_EQ(box.caption, u"Error"_s);
    EXPECT_EQ(box.icon, MessageIcon::Error);
    const QString text = box.text;
    // The library's line first, as it always was (a statement that fails to compile carries no detail).
    EXPECT_EQ(text.section(u'\n', 0, 0), u"UNKNOWN_ERROR[26]: "_s);
    EXPECT_TRUE(text.contains(u"cannot be opened with Velmora's key"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Database file: "_s + File())) << text.toStdString();
    EXPECT_TRUE(text.contains(u"left the file untouched"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"move the file to another folder"_s)) << text.toStdString();
    // Reporting it changed nothing.
    EXPECT_EQ(m_folder.ReadFile(u"velmora.db3"_s), QByteArray(4096, 'g'));

    // Work that does not throw returns true and shows nothing, so the count stays at 1.
    EXPECT_TRUE(RunGuarded(m_messageBoxes, nullptr, [] {}));
    EXPECT_EQ(m_messageBoxes.shown.size(), 1);
}

// Each code in the user's words; the first line stays the library's, and the file is named when the error has one.
TEST_F(RunGuardedTest, EachCauseIsExplainedWithWhatToDo)
{
    struct Case {
        int code;
        const char* detail;
        DatabaseErrorCause cause;
        QString what;
        QString advice;
    };
    const QString moveAway = u"quit Velmora and move the file"_s;
    // Codes 5 and 6 share one cause, as do 14 and 8; code 1 counts as damage, shown here with a
    // missing-table detail.
    const Case cases[] = {
        { 5, "database is locked", DatabaseErrorCause::Busy, u"Another program is using"_s, u"try again"_s },
        { 6, "database table is locked", DatabaseErrorCause::Busy, u"Another program is using"_s, u"try again"_s },
        { 26, "", DatabaseErrorCause::NotOpened, u"cannot be opened with Velmora's key"_s, moveAway },
        { 11, "database disk image is malformed", DatabaseErrorCause::Damaged, u"it is damaged"_s, moveAway },
        { 1, "no such table: alarmClock", DatabaseErrorCause::Damaged, u"it is damaged"_s, moveAway },
        { 14, "unable to open database file", DatabaseErrorCause::NoAccess, u"may not open or change"_s,
            u"read and write"_s },
        { 8, "attempt to write a readonly database", DatabaseErrorCause::NoAccess, u"may not open or change"_s,
            u"read and write"_s },
        { 13, "database or disk is full", DatabaseErrorCause::DiskFull, u"disk that holds the database is full"_s,
            u"Free some space"_s },
        { 10, "disk I/O error", DatabaseErrorCause::DiskError, u"could not be read or written"_s, u"Check the disk"_s },
        { 1000, "Invalid field name requested", DatabaseErrorCause::Other, u"could not use its database"_s,
            u"restart Velmora"_s },
    };
    // The exception takes the file name as encoded bytes, and the text must name it back as the
    // original QString.
    const std::string file = QFile::encodeName(File()).toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CauseOfDatabaseError(c.code), c.cause);
        const CppSQLite3Exception error(c.code, c.detail, file);
        const QString text = DatabaseErrorText(error);
        EXPECT_TRUE(text.startsWith(QString::fromStdString(error.errorMessage()) + u'\n')) << text.toStdString();
        EXPECT_TRUE(text.contains(c.what)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Database file: "_s + File() + u'\n')) << text.toStdString();
        EXPECT_TRUE(text.contains(c.advice)) << text.toStdString();
        // Without the third argument the exception has no file, and no file line is written.
        EXPECT_FALSE(DatabaseErrorText(CppSQLite3Exception(c.code, c.detail)).contains(u"Database file:"_s));
    }
}

TEST_F(RunGuardedTest, StartUpShowsEachCauseOnce)
{
    const QString missing = m_folder.Folder().File(u"missing.db3");
    // The boxes raised below are not announced with Expect, so the fake must accept them.
    m_messageBoxes.allowUnexpected = true;
    {
        const StartUpReports startUp;
        // The main window's mirrors, the alarm page's first fill and the main window's settings all fail alike.
        EXPECT_FALSE(ReadSettings());
        EXPECT_FALSE(ListAlarms());
        {
            // A nested scope does not restart the reporting: the cause the outer scope already
            // showed stays shown.
            const StartUpReports nested;
            EXPECT_FALSE(ReadSettings());
        }
        EXPECT_FALSE(ListAlarms());
        // Four failures with one cause, one box.
        ASSERT_EQ(m_messageBoxes.shown.size(), 1);
        EXPECT_TRUE(m_messageBoxes.shown[0].text.startsWith(u"UNKNOWN_ERROR[26]: "_s));

        // Another cause is news.
        EXPECT_FALSE(RunGuarded(m_messageBoxes, nullptr, [&] { SettingsStore store(missing); }));
        ASSERT_EQ(m_messageBoxes.shown.size(), 2);
        EXPECT_TRUE(m_messageBoxes.shown[1].text.startsWith(u"SQLITE_CANTOPEN[14]: "_s));
    }
    // Once started, every action that fails says so.
    EXPECT_FALSE(ReadSettings());
    EXPECT_FALSE(ReadSettings());
    // Outside the scope each of the two failures shows its own box: 2 + 2 = 4.
    EXPECT_EQ(m_messageBoxes.shown.size(), 4);
}

} // namespace
