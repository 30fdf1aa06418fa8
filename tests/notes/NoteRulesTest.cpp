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

TEST(NoteRulesTest, NotesStandSideBySideLeftwardsFromTheTopRightCornerInRowsThatStayOnTheArea)
{
    const QSize skin1(313, 209);
    const QSize skin4(500, 346);
    const struct {
        QRect area;
        QSize skin;
        int k;
        QPoint expected;
    } cases[] = {
        // A 1920-pixel screen without panels, skin 1.
        { QRect(0, 0, 1920, 1080), skin1, 1, QPoint(1607, 0) },
        { QRect(0, 0, 1920, 1080), skin1, 2, QPoint(1294, 0) },
        { QRect(0, 0, 1920, 1080), skin1, 3, QPoint(981, 0) },
        { QRect(0, 0, 1920, 1080), skin1, 6, QPoint(42, 0) },
        // The seventh would start left of the screen: a new row below the first.
        { QRect(0, 0, 1920, 1080), skin1, 7, QPoint(1607, 209) },
        // A top panel 28 pixels high and a dock on the right.
        { QRect(0, 28, 1880, 1052), QSize(250, 265), 1, QPoint(1630, 28) },
        // A primary screen right of another one.
        { QRect(1920, 0, 1280, 1024), QSize(250, 265), 2, QPoint(2700, 0) },
        // The widest skin on a 1280-pixel screen: two a row, the third below the first, never left of the screen.
        { QRect(0, 0, 1280, 1024), skin4, 2, QPoint(280, 0) },
        { QRect(0, 0, 1280, 1024), skin4, 3, QPoint(780, 346) },
        { QRect(1920, 0, 1280, 1024), skin4, 4, QPoint(2200, 346) },
        // Rows that reach the bottom begin again at the top.
        { QRect(0, 0, 1280, 1024), skin4, 5, QPoint(780, 0) },
        // A skin wider than the area keeps its left edge on it.
        { QRect(0, 0, 400, 300), skin4, 1, QPoint(0, 0) },
    };
    for (const auto& [area, skin, k, expected] : cases) {
        SCOPED_TRACE(k);
        const QPoint place = NotePosition(area, skin, k);
        EXPECT_EQ(place, expected);
        EXPECT_GE(place.x(), area.x());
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
