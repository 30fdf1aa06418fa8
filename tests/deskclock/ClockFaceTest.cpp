#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "deskclock/ClockFace.h"
#include "deskclock/ClockSkins.h"
#include "deskclock/SkinFixture.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;
using namespace skinfixture;

namespace {

class ClockFaceTest : public ::testing::Test {
protected:
    QString Theme() const { return ThemeFolder(m_folder.Folder()); }

    TempProgramFolder m_folder;
    ClockFace m_face;
};

// The pixel a given distance from the middle of the centre pixel in the direction of an angle (clockwise from
// 12 o'clock).
QPoint Along(QPoint centre, double angle, double distance)
{
    const double radians = angle * std::numbers::pi / 180;
    return QPoint(int(std::floor(centre.x() + 0.5 + distance * std::sin(radians))),
        int(std::floor(centre.y() + 0.5 - distance * std::cos(radians))));
}

// The hand colour a pixel mostly shows, or none.
char HandAt(const QImage& frame, QPoint point)
{
    const QColor colour = frame.pixelColor(point);
    if (colour.alpha() < 128) {
        return '-';
    }
    if (colour.red() > 128 && colour.green() < 100 && colour.blue() < 100) {
        return 'h';
    }
    if (colour.green() > 128 && colour.red() < 100 && colour.blue() < 100) {
        return 'm';
    }
    if (colour.blue() > 128 && colour.red() < 100 && colour.green() < 100) {
        return 's';
    }
    return '?';
}

TEST_F(ClockFaceTest, HandsTurnAboutTheirPivotsOnTheDialsCentre)
{
    // The centre is off the dial's middle and each pivot off its hand's, so a mix-up of either shows.
    Skin skin;
    skin.dialSize = QSize(70, 64);
    skin.centre = QPoint(33, 35);
    skin.hour = { u"hour.png"_s, QSize(5, 16), QPoint(3, 13), Qt::red };
    WriteSkin(m_folder, u"Test"_s, skin);
    ASSERT_TRUE(m_face.LoadSkin(Theme(), u"Test"_s));

    const struct {
        QTime time;
        double hour, minute, second;
    } cases[] = {
        { QTime(3, 30, 0), 105, 180, 0 },
        { QTime(9, 15, 40), 277.5, 94, 240 },
        { QTime(18, 45, 20), 202.5, 272, 120 },
        { QTime(23, 10, 50), 335, 65, 300 },
    };
    QImage frame;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        const HandAngles angles = HandAnglesAt(c.time);
        EXPECT_DOUBLE_EQ(angles.hour, c.hour);
        EXPECT_DOUBLE_EQ(angles.minute, c.minute);
        EXPECT_DOUBLE_EQ(angles.second, c.second);

        m_face.Paint(frame, c.time);
        ASSERT_EQ(frame.size(), skin.dialSize);
        // Each hand's colour along its direction up to near its tip, and nothing just beyond the tip.
        const struct {
            char hand;
            double angle;
            int length;
        } hands[] = { { 'h', c.hour, 13 }, { 'm', c.minute, 20 }, { 's', c.second, 24 } };
        for (const auto& hand : hands) {
            for (int distance = 6; distance < hand.length - 1; distance += 3) {
                EXPECT_EQ(HandAt(frame, Along(skin.centre, hand.angle, distance)), hand.hand)
                    << hand.hand << " at " << distance;
            }
            EXPECT_EQ(HandAt(frame, Along(skin.centre, hand.angle, hand.length + 3)), '-') << hand.hand;
            // Nor on the opposite side, past the part of the hand behind its pivot.
            EXPECT_NE(HandAt(frame, Along(skin.centre, hand.angle + 180, 8)), hand.hand) << hand.hand;
        }
    }
}

// At a device pixel ratio of 2 the face has twice the pixels each way and keeps its logical size; the dial comes
// from its @2x picture only when that is a sound file of exactly twice the size inside the skin's folder, and from
// the 1x picture scaled otherwise.
TEST_F(ClockFaceTest, AtTwiceThePixelsTheDialComesFromItsDoublePixelsPictureWhenSound)
{
    const QString doubled = u"Theme/Skin/dial@2x.png"_s;
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        QColor drawnFrom;
    };
    std::vector<Case> cases = {
        { "none", [](const QString&) {}, Qt::white },
        { "twice the size", [&](const QString&) { m_folder.WriteFile(doubled, FilledPng(QSize(122, 122), Qt::blue)); },
            Qt::blue },
        { "another size", [&](const QString&) { m_folder.WriteFile(doubled, FilledPng(QSize(120, 122), Qt::blue)); },
            Qt::white },
        { "a link out of the skin's folder",
            [&](const QString& path) {
                m_folder.WriteFile(u"Outside/dial@2x.png"_s, FilledPng(QSize(122, 122), Qt::blue));
                QFile::link(m_folder.Path() + u"/Outside/dial@2x.png"_s, path);
            },
            Qt::white },
    };
    for (const HostileFile& hostile : kHostileFiles) {
        cases.push_back({ hostile.name, hostile.make, Qt::white });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Theme() + u"/Skin"_s).removeRecursively();
        Skin skin;
        skin.dialColour = Qt::white;
        WriteSkin(m_folder, u"Skin"_s, skin);
        c.make(m_folder.Path() + u'/' + doubled);

        ClockFace face;
        ASSERT_TRUE(face.LoadSkin(Theme(), u"Skin"_s, 2));
        EXPECT_EQ(face.Size(), QSize(61, 61));
        EXPECT_EQ(face.PixelRatio(), 2);
        QImage frame;
        face.Paint(frame, QTime(0, 0, 0));
        EXPECT_EQ(frame.size(), QSize(122, 122));
        EXPECT_EQ(frame.devicePixelRatio(), 2);
        EXPECT_EQ(frame.deviceIndependentSize(), QSizeF(61, 61));
        EXPECT_EQ(frame.pixelColor(3, 3), c.drawnFrom);
        // The shape, the window's, stays in logical pixels.
        EXPECT_EQ(face.Shape(), QRegion(0, 0, 61, 61));
    }
}

TEST_F(ClockFaceTest, AtTwiceThePixelsTheHandsTurnAboutTheirPivotsAtTwiceTheLength)
{
    Skin skin;
    skin.hour.colour = Qt::red;
    WriteSkin(m_folder, u"Test"_s, skin);
    // A hand drawn at twice the pixels, in a colour of its own, is the one drawn.
    m_folder.WriteFile(u"Theme/Test/minute@2x.png"_s, FilledPng(QSize(6, 44), Qt::yellow));
    ASSERT_TRUE(m_face.LoadSkin(Theme(), u"Test"_s, 2));
    QImage frame;
    m_face.Paint(frame, QTime(3, 0, 30));
    // The middle of the centre pixel (30, 30) is the corner (61, 61) of frame pixels; Along measures from the middle
    // of the pixel it is given, half a frame pixel from there, well within a hand's width of 6.
    const QPoint centre(60, 60);
    // Each hand reaches twice its length in frame pixels (12.5, 20.5 and 24.5 from the centre) and no further.
    for (int distance = 10; distance < 2 * 12; distance += 4) {
        EXPECT_EQ(HandAt(frame, Along(centre, 90, distance)), 'h') << distance;
    }
    EXPECT_EQ(HandAt(frame, Along(centre, 90, 2 * 13 + 4)), '-');
    const QColor minute = frame.pixelColor(Along(centre, 0, 2 * 16));
    EXPECT_GT(minute.red(), 200);
    EXPECT_GT(minute.green(), 200);
    EXPECT_LT(minute.blue(), 60);
    EXPECT_EQ(HandAt(frame, Along(centre, 0, 2 * 20 + 4)), '-');
    for (int distance = 10; distance < 2 * 23; distance += 6) {
        EXPECT_EQ(HandAt(frame, Along(centre, 180, distance)), 's') << distance;
    }
    EXPECT_EQ(HandAt(frame, Along(centre, 180, 2 * 24 + 4)), '-');
}

// The limit on a skin's pictures holds for the pixels on the screen: a dial within it at its own size may be too
// large at twice the pixels.
TEST_F(ClockFaceTest, APictureBeyondTheLimitAtTheScreensPixelsIsRefused)
{
    Skin skin;
    skin.dialSize = QSize(kMaxSkinImageSide / 2 + 1, 40);
    skin.centre = QPoint(20, 20);
    WriteSkin(m_folder, u"Wide"_s, skin);
    EXPECT_TRUE(m_face.LoadSkin(Theme(), u"Wide"_s, 1));
    EXPECT_FALSE(ClockFace().LoadSkin(Theme(), u"Wide"_s, 2));
}

TEST_F(ClockFaceTest, AFailedLoadKeepsTheSkin)
{
    WriteSkin(m_folder, u"Good"_s);
    ASSERT_TRUE(m_face.LoadSkin(Theme(), u"Good"_s));

    Skin bigger;
    bigger.dialSize = QSize(80, 80);
    bigger.centre = QPoint(40, 40);
    // A complete skin outside the Theme folder.
    WriteSkin(m_folder, u"../Outside"_s, bigger);
    const QString outside = m_folder.Path() + u"/Outside"_s;
    struct Case {
        std::string name;
        std::function<void(const QString& skinFolder)> damage;
    };
    std::vector<Case> cases {
        { "no setting.xml", [](const QString& f) { QFile::remove(f + u"/setting.xml"_s); } },
        { "no dial", [](const QString& f) { QFile::remove(f + u"/dial.png"_s); } },
        { "no second hand", [](const QString& f) { QFile::remove(f + u"/second.png"_s); } },
        { "a hand that is no image",
            [](const QString& f) {
                QFile file(f + u"/minute.png"_s);
                file.open(QIODevice::WriteOnly | QIODevice::Truncate);
                file.write("not a picture");
            } },
        { "a dial too large",
            [](const QString& f) {
                QFile file(f + u"/dial.png"_s);
                file.open(QIODevice::WriteOnly | QIODevice::Truncate);
                file.write(FilledPng(QSize(kMaxSkinImageSide + 1, 4), Qt::white));
            } },
        { "a setting.xml that is no XML",
            [](const QString& f) {
                QFile file(f + u"/setting.xml"_s);
                file.open(QIODevice::WriteOnly | QIODevice::Truncate);
                file.write("\x89PNG garbage");
            } },
        { "a dial linked from outside the skin's folder",
            [&outside](const QString& f) {
                QFile::remove(f + u"/dial.png"_s);
                QFile::link(outside + u"/dial.png"_s, f + u"/dial.png"_s);
            } },
        { "a skin folder linked from outside the Theme folder",
            [&outside](const QString& f) {
                QDir(f).removeRecursively();
                QFile::link(outside, f);
            } },
    };
    // Files that are no pictures, or pictures too large to decode, as the dial, a hand, and setting.xml.
    for (const HostileFile& hostile : kHostileFiles) {
        for (const char* file : { "dial.png", "hour.png", "setting.xml" }) {
            const QString name = QString::fromLatin1(file);
            cases.push_back({ std::string(file) + " as " + hostile.name,
                [&hostile, name](const QString& f) { hostile.make(f + u'/' + name); } });
        }
    }
    const QString other = Theme() + u"/Other"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed, not written over: writing would wait on a FIFO left by a case before.
        QFile::remove(other);
        QDir(other).removeRecursively();
        WriteSkin(m_folder, u"Other"_s, bigger);
        c.damage(other);
        EXPECT_FALSE(m_face.LoadSkin(Theme(), u"Other"_s));
        EXPECT_EQ(m_face.Size(), QSize(61, 61));
        EXPECT_EQ(m_face.Centre(), QPoint(30, 30));
    }
    // The same skin undamaged loads.
    QFile::remove(other);
    QDir(other).removeRecursively();
    WriteSkin(m_folder, u"Other"_s, bigger);
    EXPECT_TRUE(m_face.LoadSkin(Theme(), u"Other"_s));
    EXPECT_EQ(m_face.Size(), QSize(80, 80));
}

TEST_F(ClockFaceTest, NamesNeverLeadOutOfTheThemeFolder)
{
    // A complete skin beside the Theme folder, and one whose setting.xml names images outside its own folder.
    WriteSkin(m_folder, u"Good"_s);
    m_folder.WriteFile(u"Outside/setting.xml"_s, m_folder.ReadFile(u"Theme/Good/setting.xml"_s));
    for (const char* image : { "dial.png", "hour.png", "minute.png", "second.png" }) {
        const QString name = QString::fromLatin1(image);
        m_folder.WriteFile(u"Outside/"_s + name, m_folder.ReadFile(u"Theme/Good/"_s + name));
    }
    Skin escaping;
    escaping.dialFile = u"../Good/dial.png"_s;
    WriteSkin(m_folder, u"Escaping"_s, escaping);

    for (const QString& name : { u"../Outside"_s, m_folder.Path() + u"/Outside"_s, u"Good/../../Outside"_s, u".."_s,
             u"."_s, QString(), u"Escaping"_s }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(m_face.LoadSkin(Theme(), name));
        EXPECT_FALSE(m_face.IsLoaded());
    }
}

TEST_F(ClockFaceTest, SkinFilesAreReadOnlyWhenRegularInsideTheirFolderAndWithinTheLimit)
{
    const QString skin = Theme() + u"/Skin"_s;
    m_folder.WriteFile(u"Theme/Skin/ten"_s, "0123456789");
    m_folder.WriteFile(u"Theme/Skin/eleven"_s, "0123456789A");
    m_folder.WriteFile(u"Theme/Skin/empty"_s, "");
    m_folder.WriteFile(u"Theme/Other/ten"_s, "0123456789");
    m_folder.WriteFile(u"Outside/ten"_s, "0123456789");
    QDir().mkpath(skin + u"/folder"_s);
    QFile::link(u"ten"_s, skin + u"/link to ten"_s);
    QFile::link(u"../Other/ten"_s, skin + u"/link to another skin"_s);
    QFile::link(m_folder.Path() + u"/Outside/ten"_s, skin + u"/link outside"_s);
    QFile::link(u"/dev/zero"_s, skin + u"/zero"_s);
    QFile::link(u"missing"_s, skin + u"/dangling"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(skin + u"/fifo"_s).constData(), 0600), 0);

    const struct {
        QString file;
        std::optional<QByteArray> bytes;
    } cases[] = {
        { u"ten"_s, "0123456789" },
        { u"empty"_s, QByteArray() },
        { u"link to ten"_s, "0123456789" },
        { u"eleven"_s, std::nullopt },
        { u"link to another skin"_s, std::nullopt },
        { u"link outside"_s, std::nullopt },
        { u"../Other/ten"_s, std::nullopt },
        { u"zero"_s, std::nullopt },
        { u"fifo"_s, std::nullopt },
        { u"folder"_s, std::nullopt },
        { u"dangling"_s, std::nullopt },
        { u"missing"_s, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(ReadSkinFile(skin, c.file, 10), c.bytes);
    }
}

TEST_F(ClockFaceTest, LinksWithinTheThemeFolderAreFollowed)
{
    // A skin that is a link to another skin's folder, and a butterfly clock whose second dial is a link to its
    // first.
    WriteSkin(m_folder, u"Good"_s);
    ASSERT_TRUE(QFile::link(u"Good"_s, Theme() + u"/Alias"_s));
    const QString butterfly = u"Butterfly clock"_s;
    WriteSkin(m_folder, butterfly);
    ASSERT_TRUE(QFile::link(u"dial.png"_s, Theme() + u'/' + butterfly + u"/dial1.png"_s));

    for (const QString& name : { u"Alias"_s, butterfly }) {
        SCOPED_TRACE(name.toStdString());
        ClockFace face;
        EXPECT_TRUE(face.LoadSkin(Theme(), name));
        EXPECT_EQ(face.Size(), QSize(61, 61));
    }
}

TEST_F(ClockFaceTest, AButterflyClockTakesTurnsWithItsSecondDial)
{
    Skin skin;
    skin.dialColour = Qt::yellow;
    const QString name = u"Blue Butterfly clock 2"_s;
    WriteSkin(m_folder, name, skin);
    // Its second dial is one of the files it needs, and it must be of the first one's size: each frame is a copy of
    // one of them.
    EXPECT_FALSE(m_face.LoadSkin(Theme(), name));
    m_folder.WriteFile(u"Theme/"_s + name + u"/dial1.png"_s, FilledPng(skin.dialSize + QSize(9, 9), Qt::magenta));
    EXPECT_FALSE(m_face.LoadSkin(Theme(), name));

    m_folder.WriteFile(u"Theme/"_s + name + u"/dial1.png"_s, FilledPng(skin.dialSize, Qt::magenta));
    ASSERT_TRUE(m_face.LoadSkin(Theme(), name));
    EXPECT_TRUE(m_face.AlternatingDial());
    QImage frame;
    const QPoint corner(2, 2);
    m_face.Paint(frame, QTime(10, 0, 1));
    EXPECT_EQ(frame.pixelColor(corner), QColor(Qt::yellow));
    m_face.Paint(frame, QTime(10, 0, 2));
    EXPECT_EQ(frame.pixelColor(corner), QColor(Qt::magenta));

    // The same folder under another name is an ordinary skin.
    QDir(Theme()).rename(name, u"Butterfly"_s);
    ASSERT_TRUE(m_face.LoadSkin(Theme(), u"Butterfly"_s));
    EXPECT_FALSE(m_face.AlternatingDial());
    m_face.Paint(frame, QTime(10, 0, 2));
    EXPECT_EQ(frame.pixelColor(corner), QColor(Qt::yellow));
}

TEST_F(ClockFaceTest, TheShapeIsWhereTheDialIsMostlyOpaque)
{
    Skin skin;
    WriteSkin(m_folder, u"Round"_s, skin);
    QImage dial(skin.dialSize, QImage::Format_ARGB32);
    dial.fill(Qt::transparent);
    for (int y = 10; y < 20; ++y) {
        for (int x = 5; x < 25; ++x) {
            dial.setPixelColor(x, y, QColor(0, 0, 0, x < 15 ? 200 : 60));
        }
    }
    m_folder.WriteFile(u"Theme/Round/dial.png"_s, Png(dial));
    ASSERT_TRUE(m_face.LoadSkin(Theme(), u"Round"_s));
    EXPECT_EQ(m_face.Shape(), QRegion(5, 10, 10, 10));
}

TEST_F(ClockFaceTest, SkinsAreListedByName)
{
    for (const char* name : { "b", "Wooden", "A", "a", "Butterfly clock", ".hidden" }) {
        m_folder.WriteFile(u"Theme/"_s + QString::fromLatin1(name) + u"/setting.xml"_s, "");
    }
    m_folder.WriteFile(u"Theme/loose file"_s, "");
    EXPECT_EQ(ListSkins(Theme()), (QStringList { u"A"_s, u"a"_s, u"b"_s, u"Butterfly clock"_s, u"Wooden"_s }));
    EXPECT_TRUE(ListSkins(m_folder.Path() + u"/missing"_s).isEmpty());
}

} // namespace
