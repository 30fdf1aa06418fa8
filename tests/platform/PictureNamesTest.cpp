/*
 * Checks that DoublePixelsName puts "@2x" before the last suffix of the file's name, or at the
 * very end when there is none. A dot inside a folder name, or at the start of the name, is not
 * taken as a suffix.
 */
#include <gtest/gtest.h>

#include "platform/PictureNames.h"

using namespace Qt::StringLiterals;

namespace {

TEST(PictureNamesTest, TheMarkGoesBeforeTheSuffixOfTheFilesName)
{
    const struct {
        QString file;
        QString doubled;
    } cases[] = {
        { u"dial.png"_s, u"dial@2x.png"_s },
        { u"hands/hour.png"_s, u"hands/hour@2x.png"_s },
        { u"dial.small.png"_s, u"dial.small@2x.png"_s },
        { u"dial"_s, u"dial@2x"_s },
        { u"v1.2/dial"_s, u"v1.2/dial@2x"_s },
        { u".png"_s, u".png@2x"_s },
        { u"pictures/.png"_s, u"pictures/.png@2x"_s },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DoublePixelsName(c.file), c.doubled) << c.file.toStdString();
    }
}

} // namespace
