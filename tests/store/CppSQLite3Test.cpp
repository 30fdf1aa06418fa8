/*
 * Checks the SQLite wrapper's error messages and column reads against real files in temporary
 * folders. Each message has the form NAME[code]: detail, with the name taken from the code.
 * ErrorOf turns a thrown CppSQLite3Exception into that string, so every case compares one text.
 * The fixture opens plain.db3 and fills table t with a row of nulls and then ('x', 7), and the
 * query tests read the rows in that order. The keyed tests check that OpenKeyedDatabase reports an
 * unreadable file at its first statement and leaves its bytes unchanged.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "store/CppSQLite3DB.h"
#include "store/CppSQLite3Exception.h"
#include "store/OpenKeyedDatabase.h"
#include "store/ReadyMadeDatabase.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

// Runs work and returns the message of the database error it raises (empty when none).
template <typename Work> std::string ErrorOf(Work work)
{
    // Only CppSQLite3Exception is caught; any other exception passes on and fails the test by
    // itself.
    try {
        work();
    } catch (const CppSQLite3Exception& error) {
        return error.errorMessage();
    }
    // An empty result means the work ran through, so an expectation of a message fails visibly
    // when no error was raised.
    return {};
}

class CppSQLite3Test : public ::testing::Test {
protected:
    // Each test gets a new fixture, so the table is made again each time. The null row is inserted
    // first, so it is the first row read.
    CppSQLite3Test()
    {
        m_db.open(QFile::encodeName(m_folder.Folder().File(u"plain.db3")).toStdString());
        m_db.execute("create table t(name text, number integer); insert into t values(null, null);"
                     "insert into t values('x', 7);");
    }

    // Declared before m_db, so the folder exists when the constructor opens the file and is
    // destroyed only after the connection.
    TempProgramFolder m_folder;
    CppSQLite3DB m_db;
};

TEST(CppSQLite3ExceptionTest, MessagesNameTheirCode)
{
    struct Case {
        int code;
        const char* message;
    };
    // Codes 26, -1 and 2067 have no name here and fall back to UNKNOWN_ERROR while keeping their
    // number in the brackets; 1000 is the wrapper's own code.
    const Case cases[] = {
        { 0, "SQLITE_OK[0]: d" },
        { 5, "SQLITE_BUSY[5]: d" },
        { 25, "SQLITE_RANGE[25]: d" },
        { 26, "UNKNOWN_ERROR[26]: d" },
        { 100, "SQLITE_ROW[100]: d" },
        { 101, "SQLITE_DONE[101]: d" },
        { 1000, "CPPSQLITE_ERROR[1000]: d" },
        { -1, "UNKNOWN_ERROR[-1]: d" },
        { 2067, "UNKNOWN_ERROR[2067]: d" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CppSQLite3Exception(c.code, "d").errorMessage(), c.message);
    }
}

TEST_F(CppSQLite3Test, NullColumnsReadAsZeroAndEmptyText)
{
    CppSQLite3Query query = m_db.runQuery("select * from t;");
    ASSERT_FALSE(query.atEnd());
    // Column 1 of the first row is null and reads as 0; column 0 is null too and reads as an empty
    // string instead of throwing.
    EXPECT_EQ(query.intColumn(1), 0);
    EXPECT_EQ(query.textColumn(0), "");
    query.next();
    EXPECT_EQ(query.textField("name"), "x");
    EXPECT_EQ(query.intField("number"), 7);
    // Two calls to next step past both rows; atEnd turns true only after the last row has been
    // left.
    query.next();
    EXPECT_TRUE(query.atEnd());
}

TEST_F(CppSQLite3Test, LayerErrorsCarryTheirDetail)
{
    CppSQLite3Query query = m_db.runQuery("select * from t;");
    // Field names match case-sensitively: the column is "name", so "Name" is refused.
    EXPECT_EQ(ErrorOf([&] { query.columnIndex("Name"); }), "CPPSQLITE_ERROR[1000]: Invalid field name requested");
    // With two columns the valid indexes are 0 and 1, so 2 and -1 both lie outside and give the
    // same message.
    EXPECT_EQ(ErrorOf([&] { query.intColumn(2); }), "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    EXPECT_EQ(ErrorOf([&] { query.textColumn(-1); }), "CPPSQLITE_ERROR[1000]: Invalid field index requested");

    // A default-constructed connection was never opened, so each call below reports that instead
    // of reaching the library.
    CppSQLite3DB closed;
    EXPECT_EQ(ErrorOf([&] { closed.execute("select 1;"); }), "CPPSQLITE_ERROR[1000]: Database not open");
    EXPECT_EQ(ErrorOf([&] { closed.runQuery("select 1;"); }), "CPPSQLITE_ERROR[1000]: Database not open");
    EXPECT_EQ(ErrorOf([&] { closed.setKey("key"); }), "CPPSQLITE_ERROR[1000]: Database not open");

    CppSQLite3Statement finished = m_db.prepareStatement("select 1;");
    finished.finish();
    // After finish the statement holds no compiled statement, so a bind reports the null pointer
    // instead of binding.
    EXPECT_EQ(ErrorOf([&] { finished.bindInt(1, 1); }), "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
}

TEST_F(CppSQLite3Test, LibraryErrorsCarryTheLibrarysCodeAndText)
{
    // A prepare failure has no detail: the message ends after the colon and its blank.
    EXPECT_EQ(ErrorOf([&] { m_db.prepareStatement("select * from missing;"); }), "SQLITE_ERROR[1]: ");
    // The same SQL fails in both calls, but only execute carries the library's text after the
    // colon.
    EXPECT_EQ(ErrorOf([&] { m_db.execute("select * from missing;"); }), "SQLITE_ERROR[1]: no such table: missing");
    CppSQLite3Statement statement = m_db.prepareStatement("select ?;");
    // The statement has one parameter and parameters count from 1, so index 2 is past the end and
    // index 0 is below the first.
    EXPECT_EQ(ErrorOf([&] { statement.bindInt(2, 1); }), "SQLITE_RANGE[25]: Error binding int param");
    EXPECT_EQ(ErrorOf([&] { statement.bindText(0, "a"); }), "SQLITE_RANGE[25]: Error binding string param");
    EXPECT_EQ(ErrorOf([&] { m_db.setKey(""); }), "SQLITE_ERROR[1]: Error setting key");
}

TEST_F(CppSQLite3Test, StepErrorsCarryTheLibrarysCodeAndText)
{
    // The unique column already holds 1, so binding 1 again fails at the step, not at prepare.
    m_db.execute("create table u(k integer unique); insert into u values(1);");
    CppSQLite3Statement insert = m_db.prepareStatement("insert into u values(?);");
    insert.bindInt(1, 1);
    EXPECT_EQ(ErrorOf([&] { insert.execute(); }), "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: u.k");
    // The failed execute leaves the statement usable: rebinding and running it again inserts one
    // row.
    insert.bindInt(1, 2);
    EXPECT_EQ(insert.execute(), 1);

    // Negating the smallest 64-bit integer overflows on the first row, so runQuery throws before
    // it returns a query.
    EXPECT_EQ(
        ErrorOf([&] { m_db.runQuery("select abs(-9223372036854775808);"); }), "SQLITE_ERROR[1]: integer overflow");

    // The second row fails: a query that owns its statement ends, a statement that lent it runs again.
    const std::string laterRowFails = "select abs(x) from (select 1 as x union all select -9223372036854775808);";
    CppSQLite3Query owning = m_db.runQuery(laterRowFails);
    // The first row (1) reads fine and the error comes at next; the owning query has then let go
    // of its statement, so a second next finds none.
    EXPECT_EQ(ErrorOf([&] { owning.next(); }), "SQLITE_ERROR[1]: integer overflow");
    EXPECT_EQ(ErrorOf([&] { owning.next(); }), "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
    CppSQLite3Statement lending = m_db.prepareStatement(laterRowFails);
    {
        CppSQLite3Query borrowing = lending.runQuery();
        EXPECT_EQ(ErrorOf([&] { borrowing.next(); }), "SQLITE_ERROR[1]: integer overflow");
    }
    // The borrowing query ended with its block; the lending statement survives and, run again,
    // yields its first row, 1.
    EXPECT_EQ(lending.runQuery().intColumn(0), 1);
}

TEST_F(CppSQLite3Test, ConnectionClosedUnderOpenStatementsIsFreedWithThem)
{
    // The leak checker of the sanitizer build tells whether the connection was freed after all.
    CppSQLite3Statement statement = m_db.prepareStatement("select * from t;");
    CppSQLite3Query query = m_db.runQuery("select * from t;");
    // close succeeds while a statement and a query still refer to the connection; calls made
    // afterwards report that it is not open.
    EXPECT_NO_THROW(m_db.close());
    EXPECT_EQ(ErrorOf([&] { m_db.execute("select 1;"); }), "CPPSQLITE_ERROR[1000]: Database not open");
}

TEST_F(CppSQLite3Test, ExecuteReturnsTheRowsChanged)
{
    // No row has the name 'nobody', so the count is 0; with no where clause both fixture rows
    // change, so the count is 2.
    EXPECT_EQ(m_db.execute("update t set number=1 where name='nobody';"), 0);
    EXPECT_EQ(m_db.execute("update t set number=1;"), 2);
    CppSQLite3Statement statement = m_db.prepareStatement("insert into t values(?, ?);");
    statement.bindText(1, "a");
    statement.bindInt(2, 1);
    EXPECT_EQ(statement.execute(), 1);
    // Reusable after execute: the statement was reset.
    EXPECT_EQ(statement.execute(), 1);
}

TEST(KeyedDatabaseTest, WrongKeyOrGarbageFailsAtTheFirstStatementAndLeavesTheFileAlone)
{
    TempProgramFolder folder;
    const QString wrongKey = folder.Folder().File(u"wrong.db3");
    {
        CppSQLite3DB db;
        db.open(QFile::encodeName(wrongKey).toStdString());
        // Encrypts the file with a key other than the one OpenKeyedDatabase uses, so it is a real
        // database that still cannot be read.
        db.execute("PRAGMA key = 'another key'; create table softSetting(isAutoRun integer);");
    }
    folder.WriteFile(u"garbage.db3"_s, QByteArray(4096, 'g'));
    // Written empty here, then made into an unkeyed database by the block below.
    folder.WriteFile(u"plain.db3"_s, QByteArray());
    {
        CppSQLite3DB plain;
        plain.open(QFile::encodeName(folder.Folder().File(u"plain.db3")).toStdString());
        plain.execute("create table softSetting(isAutoRun integer);");
    }

    for (const char16_t* name : { u"wrong.db3", u"garbage.db3", u"plain.db3" }) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        const QString file = folder.Folder().File(name);
        // Bytes taken before opening, to compare with the file once the connection is gone.
        const QByteArray before = folder.ReadFile(QString::fromUtf16(name));
        std::unique_ptr<CppSQLite3DB> db = OpenKeyedDatabase(file);
        const std::string message = ErrorOf([&] { db->runQuery("select * from softSetting;"); });
        // rfind from position 0 checks only that the message starts with the prefix; the rest of
        // it depends on the file.
        EXPECT_EQ(message.rfind("UNKNOWN_ERROR[26]: ", 0), 0u) << message;
        // The connection is closed before EnsureDatabaseExists looks at the file.
        db.reset();
        // False because a file is present, even an unreadable one, so no new database replaces it.
        EXPECT_FALSE(EnsureDatabaseExists(file));
        EXPECT_EQ(folder.ReadFile(QString::fromUtf16(name)), before);
    }
}

TEST(KeyedDatabaseTest, MissingFileIsReportedAndNotCreated)
{
    TempProgramFolder folder;
    const QString file = folder.Folder().DatabaseFile();
    // Opening a keyed database does not create a missing file; the open fails with the library's
    // cannot-open text.
    EXPECT_EQ(ErrorOf([&] { OpenKeyedDatabase(file); }), "SQLITE_CANTOPEN[14]: unable to open database file");
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
