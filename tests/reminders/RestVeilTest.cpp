/*
 * Tests RestVeil, a frameless topmost tool window over the primary screen. It is given a
 * FakeInhibitor and a callback that says whether the display can show see-through windows. Open
 * shows the veil and builds a picture of a backdrop with the rest card in its middle. It also
 * places the worked time and two buttons under the card. A choice made by button or by Esc is
 * emitted once through Chosen and hides the veil.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "reminders/RestVeil.h"
#include "reminders/RestCard.h"
#include "support/FakeInhibitor.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

class RestVeilTest : public ::testing::Test {
protected:
    RestVeilTest() { InitBuiltInResources(); }

    FakeInhibitor m_inhibitor;
    // Geometry of the primary screen, which the veil is expected to cover.
    const QRect m_screen = QGuiApplication::primaryScreen()->geometry();
};

TEST_F(RestVeilTest, CoversThePrimaryScreenAndTenPixelsMoreAboveEveryWindow)
{
    RestVeil popup(m_inhibitor, [] { return true; });
    popup.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // Ten pixels beyond the screen on the right and at the bottom; for example, a 1920x1080 screen
    // gives a 1930x1090 veil at the screen's top left.
    EXPECT_EQ(popup.geometry(), QRect(m_screen.topLeft(), m_screen.size() + QSize(10, 10)));
    const Qt::WindowFlags flags = popup.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // A tool window has no taskbar entry.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(popup.testAttribute(Qt::WA_TranslucentBackground));
}

// The backdrop over everything, the card at its own size in the middle of the whole veil; see-through where the
// display can show it, and otherwise opaque over the picture of the screen.
TEST_F(RestVeilTest, ThePictureIsTheBackdropWithTheCardInItsMiddle)
{
    const QImage card(ResourceSource::Path(u"bitmap_243.png"));
    ASSERT_EQ(card.size(), kRestCardSize);
    // For screens with twice the pixels the card is drawn at twice the pixels, at the same size.
    const QImage sharpCard = LoadPictureImage(u"bitmap_243.png", 2);
    EXPECT_EQ(sharpCard.devicePixelRatio(), 2);
    EXPECT_EQ(sharpCard.deviceIndependentSize(), QSizeF(kRestCardSize));
    for (const bool seeThrough : { true, false }) {
        SCOPED_TRACE(seeThrough ? "see-through" : "opaque");
        RestVeil popup(m_inhibitor, [seeThrough] { return seeThrough; });
        popup.Open();
        const QImage& picture = popup.Picture();
        const QSize size = m_screen.size() + QSize(10, 10);
        ASSERT_EQ(picture.size(), size);
        for (const QPoint corner : { QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1) }) {
            const QColor veil = picture.pixelColor(corner);
            // See-through corners are pure black at kRestBackdropAlpha; opaque corners are fully
            // opaque, with their colour left unchecked.
            EXPECT_EQ(veil.alpha(), seeThrough ? kRestBackdropAlpha : 255);
            if (seeThrough) {
                EXPECT_EQ(veil.red() + veil.green() + veil.blue(), 0);
            }
        }
        // The card's top left, centred on the whole veil including its extra 10 pixels; for
        // example, a 400x300 card on a 1930x1090 veil starts at (765, 395).
        const QPoint cardAt((size.width() - card.width()) / 2, (size.height() - card.height()) / 2);
        const QPoint middle(card.width() / 2, card.height() / 2);
        EXPECT_EQ(picture.pixelColor(cardAt + middle), card.pixelColor(middle));
        // One row below the card's top edge, in its middle column, the card covers the backdrop
        // completely.
        EXPECT_EQ(picture.pixelColor(cardAt + QPoint(card.width() / 2, 1)).alpha(), 255);
        EXPECT_EQ(popup.testAttribute(Qt::WA_TranslucentBackground), seeThrough);
    }
}

TEST_F(RestVeilTest, UnderTheCardItShowsTheWorkAndOffersToPutTheBreakOffOrSkipIt)
{
    const struct {
        const char* way;
        RestChoice choice;
    } ways[]
        = { { "in 5 minutes", RestChoice::PutOff }, { "skip", RestChoice::Skipped }, { "Esc", RestChoice::Rested } };
    TempProgramFolder folder;
    // Only the ShowRemind keys used below; the worked text takes hours and then minutes.
    folder.WriteFile(u"eng.ini"_s, "[ShowRemind]\nput_off=Later %s\nskip=Skip\nworked=Worked %s:%s\n");
    SetCurrentLanguage(kEnglish, folder.Folder().File(u"eng.ini"));
    for (const auto& [way, choice] : ways) {
        SCOPED_TRACE(way);
        RestVeil popup(m_inhibitor, [] { return true; });
        QList<RestChoice> chosen;
        QObject::connect(&popup, &RestVeil::Chosen, [&](RestChoice each) { chosen << each; });
        // Opened after 125 minutes of work, which must read as 2 hours and 05 minutes.
        popup.Open(125);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
        EXPECT_EQ(popup.WorkedText()->text(), u"Worked 2:05"_s);
        EXPECT_EQ(popup.PutOffButton()->text(), u"Later 5"_s);
        EXPECT_EQ(popup.SkipButton()->text(), u"Skip"_s);
        // Under the card, on the screen.
        const int cardBottom = (popup.height() + kRestCardSize.height()) / 2;
        for (const QWidget* control : { static_cast<QWidget*>(popup.WorkedText()),
                 static_cast<QWidget*>(popup.PutOffButton()), static_cast<QWidget*>(popup.SkipButton()) }) {
            EXPECT_GT(control->geometry().top(), cardBottom);
            EXPECT_TRUE(m_screen.contains(control->geometry()));
            EXPECT_TRUE(control->isVisible());
        }
        if (choice == RestChoice::PutOff) {
            popup.PutOffButton()->click();
        } else if (choice == RestChoice::Skipped) {
            popup.SkipButton()->click();
        } else {
            // Esc counts as having rested, not as skipping.
            QTest::keyClick(&popup, Qt::Key_Escape);
        }
        EXPECT_EQ(chosen, QList<RestChoice> { choice });
        EXPECT_FALSE(popup.isVisible());
    }
    SetCurrentLanguage(kEnglish, QString());
}

TEST_F(RestVeilTest, EscHidesItAndLetsTheScreenSaverBack)
{
    RestVeil popup(m_inhibitor, [] { return true; });
    popup.Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
    // Open holds the idle inhibitor once, and Esc must give it back.
    EXPECT_EQ(m_inhibitor.idleHeld, 1);
    // Other keys and clicks do nothing.
    QTest::keyClick(&popup, Qt::Key_Return);
    // A click near the top left corner, on the backdrop.
    QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(popup.isVisible());
    QTest::keyClick(&popup, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(m_inhibitor.idleHeld, 0);
}

} // namespace
