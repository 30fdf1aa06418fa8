// Runs with Qt's scale factor at 2 (see CMakeLists.txt), as on a screen with twice the pixels each way: windows keep
// their logical sizes and show their pictures with every pixel of the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "deskclock/DesktopClock.h"
#include "deskclock/SkinFixture.h"
#include "notes/DesktopNote.h"
#include "notes/NotePictures.h"
#include "notes/NoteRules.h"
#include "notes/NoteTextArea.h"
#include "platform/IniFile.h"
#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "reminders/RestCard.h"
#include "reminders/RestVeil.h"
#include "store/ReadyMadeDatabase.h"
#include "support/FakeInhibitor.h"
#include "support/FakePlatform.h"

using namespace Qt::StringLiterals;
using namespace skinfixture;

namespace {

TEST(HiDpiWindowsTest, TheDesktopClockKeepsItsSizeAndShowsItsFaceAtTheScreensPixels)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2);
    FakePlatform fake;
    fake.folder.WriteFile(u"eng.ini"_s, "[DesktopClock]\nuseSkin=Use skin %s\nhide=Hide\n");
    SetCurrentLanguage(kEnglish, fake.folder.Folder().File(u"eng.ini"));
    fake.clock.Set(QDateTime(QDate(2026, 12, 12), QTime(3, 0, 0)));
    Skin skin;
    skin.dialColour = Qt::white;
    WriteSkin(fake.folder, u"Alpha"_s, skin);
    fake.folder.WriteFile(u"Theme/Alpha/dial@2x.png"_s, FilledPng(QSize(122, 122), Qt::blue));

    DesktopClock clock(fake.services, { {}, [] { return true; } });
    EXPECT_EQ(clock.size(), QSize(61, 61));
    EXPECT_EQ(clock.Frame().size(), QSize(122, 122));
    EXPECT_EQ(clock.Frame().devicePixelRatio(), 2);
    clock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&clock));
    // What the window shows is the frame, pixel for pixel: the @2x dial and hands turned at the screen's pixels.
    const QImage shown = clock.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), QSize(122, 122));
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::blue));
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            differing += shown.pixel(x, y) != clock.Frame().pixel(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
    SetCurrentLanguage(kEnglish, QString());
}

TEST(HiDpiWindowsTest, TheRestVeilIsDrawnAtTheScreensPixelsWithItsCardAtTheSameSize)
{
    InitBuiltInResources();
    FakeInhibitor inhibitor;
    RestVeil veil(inhibitor, [] { return true; });
    veil.Open();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size = screen.size() + QSize(10, 10);
    EXPECT_EQ(veil.size(), size);
    const QImage& picture = veil.Picture();
    EXPECT_EQ(picture.size(), size * 2);
    EXPECT_EQ(picture.devicePixelRatio(), 2);
    // The card's edge stands where a card of its logical size in the middle puts it, in the picture's pixels.
    const QPoint cardAt
        = QPoint((size.width() - kRestCardSize.width()) / 2, (size.height() - kRestCardSize.height()) / 2);
    const QPoint middleOfTop = (cardAt + QPoint(kRestCardSize.width() / 2, 0)) * 2;
    EXPECT_LT(picture.pixelColor(middleOfTop - QPoint(0, 2)).alpha(), 255);
    EXPECT_EQ(picture.pixelColor(middleOfTop + QPoint(0, 4)).alpha(), 255);
    veil.hide();
}

TEST(HiDpiWindowsTest, ADesktopNoteKeepsItsSizeAndPaintsItsPictureAtTheScreensPixels)
{
    InitBuiltInResources();
    InitNotePictures();
    FakePlatform fake;
    CreateReadyMadeDatabase(fake.folder.Folder().DatabaseFile());
    for (const int number : { 0, 5 }) {
        SCOPED_TRACE(number);
        const NoteSkin& skin = kNoteSkins[size_t(number)];
        DesktopNote note(fake.services, u"{00000000-0000-4000-8000-000000000001}"_s, number);
        EXPECT_EQ(note.size(), QSize(skin.width, skin.height));
        const QImage picture = LoadPictureImage(skin.picture, 2).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(picture.size(), QSize(skin.width, skin.height) * 2);
        // Outside its text box the window shows the picture at twice the pixels, pixel for pixel.
        const QImage painted = note.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(painted.size(), picture.size());
        const QWidget* box = note.TextWindow()->TextBox();
        const QRect boxArea(box->mapTo(&note, QPoint(0, 0)) * 2, box->size() * 2);
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                differing += !boxArea.contains(x, y) && painted.pixel(x, y) != picture.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
