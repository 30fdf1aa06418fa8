/*
 * Checks that POSIX locale names map to numeric locale ids, and that the messages locale is picked
 * from LC_ALL, LC_MESSAGES and LANG in that order of precedence.
 */
#include <gtest/gtest.h>

#include "platform/SystemLocale.h"

using namespace Qt::StringLiterals;

namespace {

TEST(SystemLocaleTest, PosixNamesMapToLocaleIds)
{
    struct Case {
        const char16_t* name;
        int id;
    };
    // The region decides among the zh variants. The character set after '.' and a modifier after
    // '@' are ignored, and a '-' is accepted in place of '_'. C, POSIX and an empty name give the
    // same id as en_US.
    const Case cases[] = {
        { u"en_US.UTF-8", 1033 },
        { u"zh_CN.UTF-8", 2052 },
        { u"zh_CN.GB18030", 2052 },
        { u"zh_TW.UTF-8", 1028 },
        { u"zh_HK.UTF-8", 3076 },
        { u"zh_HK.Big5-HKSCS", 3076 },
        { u"ja_JP.UTF-8", 1041 },
        { u"zh_SG.UTF-8", 4100 },
        { u"de_DE.UTF-8@euro", 1031 },
        { u"en_GB", 2057 },
        { u"zh-TW", 1028 },
        { u"C.UTF-8", 1033 },
        { u"POSIX", 1033 },
        { u"", 1033 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringView(c.name).toString().toStdString());
        EXPECT_EQ(LocaleIdFromPosixName(c.name), c.id);
    }
}

TEST(SystemLocaleTest, MessagesLocaleFollowsPosixPrecedence)
{
    // The three variables are saved here and restored at the end.
    const QByteArray saved[] = { qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG") };
    // An empty LC_ALL counts as unset, so LC_MESSAGES wins over LANG. Once LC_ALL has a value, it
    // wins over both.
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "zh_TW.UTF-8");
    qputenv("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(SystemLocaleName(), u"zh_TW.UTF-8"_s);
    qputenv("LC_ALL", "zh_HK.UTF-8");
    EXPECT_EQ(SystemLocaleName(), u"zh_HK.UTF-8"_s);
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_MESSAGES", saved[1]);
    qputenv("LANG", saved[2]);
}

} // namespace
