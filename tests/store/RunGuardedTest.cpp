#include <gtest/gtest.h>

#include "store/CppSQLite3Exception.h"
#include "store/RunGuarded.h"
#include "support/FakeMessageBoxes.h"

namespace {

TEST(RunGuardedTest, DatabaseErrorsBecomeAnErrorMessage)
{
    FakeMessageBoxes messageBoxes;
    messageBoxes.Expect(MessageAnswer::Ok);
    bool after = false;
    EXPECT_FALSE(RunGuarded(messageBoxes, nullptr, [&] {
        throw CppSQLite3Exception(26, "file is encrypted or is not a database");
        after = true;
    }));
    EXPECT_FALSE(after);
    ASSERT_EQ(messageBoxes.shown.size(), 1);
    EXPECT_EQ(messageBoxes.shown[0].text, u"UNKNOWN_ERROR[26]: file is encrypted or is not a database"_qs);
    EXPECT_EQ(messageBoxes.shown[0].caption, u"Error"_qs);

    EXPECT_TRUE(RunGuarded(messageBoxes, nullptr, [] {}));
    EXPECT_EQ(messageBoxes.shown.size(), 1);
}

} // namespace
