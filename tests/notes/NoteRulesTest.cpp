#include <gtest/gtest.h>

#include "notes/NoteRules.h"

using namespace Qt::StringLiterals;

namespace {

TEST(NoteRulesTest, OnlyASingleDigitNamesASkin)
{
    const struct {
        QString value;
        int skin;
    } cases[] = {
        { u"0"_s, 0 },
        { u"1"_s, 1 },
        { u"2"_s, 2 },
        { u"9"_s, 9 },
        { u""_s, 0 },
        { u"12"_s, 0 },
        { u"10"_s, 0 },
        { u" 3"_s, 0 },
        { u"3 "_s, 0 },
        { u"-1"_s, 0 },
        { u"a"_s, 0 },
        { u"٣"_s, 0 },
    };
    for (const auto& [value, skin] : cases) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(NoteSkinFromConfig(value), skin);
    }
}

TEST(NoteRulesTest, NotesStandSideBySideLeftwardsFromTheTopRightCornerOfTheAvailableArea)
{
    const struct {
        QRect area;
        int width;
        int k;
        QPoint expected;
    } cases[] = {
        // A 1920-pixel screen without panels, skin 1.
        { QRect(0, 0, 1920, 1080), 313, 1, QPoint(1607, 0) },
        { QRect(0, 0, 1920, 1080), 313, 2, QPoint(1294, 0) },
        { QRect(0, 0, 1920, 1080), 313, 3, QPoint(981, 0) },
        // A top panel 28 pixels high and a dock on the right.
        { QRect(0, 28, 1880, 1052), 250, 1, QPoint(1630, 28) },
        // A primary screen right of another one.
        { QRect(1920, 0, 1280, 1024), 250, 2, QPoint(2700, 0) },
    };
    for (const auto& [area, width, k, expected] : cases) {
        SCOPED_TRACE(k);
        EXPECT_EQ(NotePosition(area, width, k), expected);
    }
}

TEST(NoteRulesTest, EditTitleNamesTheIdentifierWithoutBraces)
{
    EXPECT_EQ(NoteEditTitle(u"编辑便笺 - %s"_s, u"{A1B2C3D4-0000-0000-0000-000000000000}"),
        u"编辑便笺 - A1B2C3D4-0000-0000-0000-000000000000"_s);
    // Every brace goes, wherever it stands.
    EXPECT_EQ(NoteEditTitle(u"%s!"_s, u"{a}{b}"), u"ab!"_s);
}

TEST(NoteRulesTest, OnlySingleWheelNotchesScroll)
{
    const std::pair<int, int> cases[] = { { 120, -1 }, { -120, 1 }, { 240, 0 }, { -240, 0 }, { 60, 0 }, { 0, 0 } };
    for (const auto& [delta, lines] : cases) {
        SCOPED_TRACE(delta);
        EXPECT_EQ(WheelScrollLines(delta), lines);
    }
}

TEST(NoteRulesTest, SkinCommandsAreTheTenAboveTheBase)
{
    EXPECT_EQ(SkinOfCommand(56814), 0);
    EXPECT_EQ(SkinOfCommand(56816), 2);
    EXPECT_EQ(SkinOfCommand(56823), 9);
    EXPECT_EQ(SkinOfCommand(56824), -1);
    EXPECT_EQ(SkinOfCommand(56813), -1);
    EXPECT_EQ(SkinOfCommand(kCloseNoteCommand), -1);
}

TEST(NoteRulesTest, TypingBeyondTheLimitKeepsTheTextBefore)
{
    const QString full(kMaxNoteLength, u'x');
    EXPECT_EQ(TypedNoteText(full, u"before"_s), full);
    EXPECT_EQ(TypedNoteText(full + u'y', full), full);
}

} // namespace
