/*
 * Checks that MemorySecretStore keeps one password for each pair of server and user. Storing the
 * same pair again replaces the old password, and clearing removes only that one pair.
 */
#include <gtest/gtest.h>

#include "platform/SecretStore.h"

using namespace Qt::StringLiterals;

namespace {

TEST(MemorySecretStore, KeepsOnePasswordPerServerAndUser)
{
    MemorySecretStore store;
    // Preset so the test shows that a successful Store empties the error text.
    QString error = u"stale"_s;
    ASSERT_TRUE(store.Store(u"https://a.example/"_s, u"alice"_s, u"one"_s, &error));
    EXPECT_TRUE(error.isEmpty());
    // A null error pointer is accepted.
    ASSERT_TRUE(store.Store(u"https://a.example/"_s, u"bob"_s, u"two"_s, nullptr));
    ASSERT_TRUE(store.Store(u"https://b.example/"_s, u"alice"_s, u"three"_s, nullptr));
    ASSERT_TRUE(store.Store(u"https://a.example/"_s, u"alice"_s, u"replaced"_s, nullptr));
    EXPECT_EQ(store.Lookup(u"https://a.example/"_s, u"alice"_s), u"replaced"_s);
    EXPECT_EQ(store.Lookup(u"https://a.example/"_s, u"bob"_s), u"two"_s);
    EXPECT_EQ(store.Lookup(u"https://b.example/"_s, u"alice"_s), u"three"_s);

    EXPECT_TRUE(store.Clear(u"https://a.example/"_s, u"alice"_s));
    EXPECT_EQ(store.Lookup(u"https://a.example/"_s, u"alice"_s), std::nullopt);
    EXPECT_EQ(store.Lookup(u"https://b.example/"_s, u"alice"_s), u"three"_s);
    // Clearing a pair that is already gone still reports success.
    EXPECT_TRUE(store.Clear(u"https://a.example/"_s, u"alice"_s));
}

} // namespace
