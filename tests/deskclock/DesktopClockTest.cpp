/*
 * Drives DesktopClock through a FakePlatform whose fake time, temporary program folder and
 * recorded message boxes stand in for the real services, so every effect can be checked directly.
 * The fixture writes an English string table and three skins; each test then sets the stored
 * choice with Configure, builds a clock with Open and calls OnCommand or OnTimer by hand in place
 * of menus and timers. The tests cover the numbered skin menu, falling back through skins that
 * fail to load, where the window stands and is saved, the redraw timer, the window mask without a
 * compositor, mouse handling, and the skins shipped with the program.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "app/Session.h"
#include "deskclock/DesktopClock.h"
#include "deskclock/ClockSkins.h"
#include "deskclock/SkinFixture.h"
#include "deskclock/SkinSetting.h"
#include "platform/PictureNames.h"
#include "platform/IniFile.h"
#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "platform/TimerTable.h"
#include "store/ReadyMadeDatabase.h"
#include "support/FakePlatform.h"

using namespace Qt::StringLiterals;
using namespace skinfixture;

namespace {

// Theme holds "Alpha" (61 × 61), "Beta" (80 × 70) and "Broken", whose second hand is missing.
class DesktopClockTest : public ::testing::Test {
protected:
    // Every test starts the same way: strings whose entries take %s placeholders, a fixed time,
    // and the skins Alpha, Beta and Broken; Broken is Alpha with its second hand removed, so it is
    // listed but cannot load.
    DesktopClockTest()
    {
        // The tests expect each of these texts with one space added on either side, e.g. "Use skin
        // %s" for Beta is shown as " Use skin Beta ".
        m_folder.WriteFile(u"eng.ini"_s,
            "[DesktopClock]\nuseSkin=Use skin %s\nmessage=No skin could be loaded.\n"
            "skinSkipped=Skipped %s, showing %s.\nhide=Hide the desktop clock\n");
        SetCurrentLanguage(kEnglish, m_folder.Folder().File(u"eng.ini"));
        // The time stays fixed unless a test moves this fake clock, so the first frame drawn can
        // be reproduced; a test that wants a tick calls OnTimer itself.
        m_fake.clock.Set(QDateTime(QDate(2026, 12, 12), QTime(3, 30, 0)));

        WriteSkin(m_folder, u"Alpha"_s);
        Skin beta;
        beta.dialSize = QSize(80, 70);
        beta.centre = QPoint(40, 35);
        beta.dialColour = Qt::white;
        WriteSkin(m_folder, u"Beta"_s, beta);
        WriteSkin(m_folder, u"Broken"_s);
        QFile::remove(ThemeFolder(m_folder.Folder()) + u"/Broken/second.png"_s);
    }
    // Sets the language back with an empty file name, undoing the string table the constructor
    // set.
    ~DesktopClockTest() override { SetCurrentLanguage(kEnglish, QString()); }

    // DesktopClock reads this key, clockSkin in the settings section of the config file, when it
    // is built; an empty name stands for no choice.
    void Configure(const QString& skin) const
    {
        WriteIniValue(m_folder.Folder().ConfigFile(), u"settings", u"clockSkin", skin);
    }
    // Reads back the same key, to see what a menu choice or a fallback left stored.
    QString Configured() const { return ReadIniValue(m_folder.Folder().ConfigFile(), u"settings", u"clockSkin"); }

    // Unless a test passes its own compositor hook, the clock is told a compositor is running,
    // which leaves the window without a mask.
    std::unique_ptr<DesktopClock> Open(DesktopClockHooks hooks = {})
    {
        if (!hooks.compositorRunning) {
            hooks.compositorRunning = [] { return true; };
        }
        return std::make_unique<DesktopClock>(m_platform, std::move(hooks));
    }

    // Returns the texts of the ticked skin items; the tests expect exactly one, the skin on the
    // screen, even when the stored choice names another.
    static QStringList Checked(const DesktopClock& clock)
    {
        QStringList checked;
        for (const QAction* item : clock.SkinMenu()->actions()) {
            if (item->isChecked()) {
                checked << item->text();
            }
        }
        return checked;
    }

    FakePlatform m_fake;
    // Both references point into m_fake, which is declared first and so is built before them.
    TempProgramFolder& m_folder = m_fake.folder;
    const Platform& m_platform = m_fake.services;
};

// Skins are numbered in sorted order from 5121: Alpha 5121, Beta 5122, Broken 5123. Each number is
// both the menu item's data and the command OnCommand takes.
TEST_F(DesktopClockTest, TheMenuListsEverySkinByNameFrom5121)
{
    const auto clock = Open();
    const std::map<int, QString> expected { { 5121, u"Alpha"_s }, { 5122, u"Beta"_s }, { 5123, u"Broken"_s } };
    EXPECT_EQ(clock->Skins(), expected);
    const QList<QAction*> items = clock->SkinMenu()->actions();
    // The skins, then apart from them the item that hides the clock.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[1]->text(), u" Use skin Beta "_s);
    EXPECT_EQ(items[1]->data().toInt(), 5122);
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4]->text(), u" Hide the desktop clock "_s);
    EXPECT_EQ(items[4]->data().toInt(), DesktopClock::kHideCommand);
}

TEST_F(DesktopClockTest, TheConfiguredSkinIsLoadedOrTheFirstOne)
{
    // Only an exact listed name that loads is used; Broken fails to load, "beta" differs in case,
    // Missing is absent, and relative or absolute paths are refused, so each of these falls back
    // to Alpha.
    const struct {
        QString configured;
        QSize loadedSize;
        QStringList checked;
    } cases[] = {
        // The menu ticks the skin on the screen, whatever is stored.
        { QString(), QSize(61, 61), { u" Use skin Alpha "_s } },
        { u"Beta"_s, QSize(80, 70), { u" Use skin Beta "_s } },
        { u"Broken"_s, QSize(61, 61), { u" Use skin Alpha "_s } },
        { u"beta"_s, QSize(61, 61), { u" Use skin Alpha "_s } },
        { u"Missing"_s, QSize(61, 61), { u" Use skin Alpha "_s } },
        { u"../Theme/Beta"_s, QSize(61, 61), { u" Use skin Alpha "_s } },
        { ThemeFolder(m_folder.Folder()) + u"/Beta"_s, QSize(61, 61), { u" Use skin Alpha "_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured.toStdString());
        Configure(c.configured);
        const auto clock = Open();
        EXPECT_TRUE(clock->Face().IsLoaded());
        EXPECT_EQ(clock->size(), c.loadedSize);
        EXPECT_EQ(Checked(*clock), c.checked);
    }
    // None of these fallbacks raises a message box.
    EXPECT_TRUE(m_fake.messageBoxes.shown.isEmpty());
}

// With Alpha and Beta removed only Broken is left, so no skin loads and one error box is shown,
// answered Ok by the fake.
TEST_F(DesktopClockTest, WithoutALoadableSkinItSaysSoAndStaysHidden)
{
    for (const QString& name : { u"Alpha"_s, u"Beta"_s }) {
        QDir(ThemeFolder(m_folder.Folder()) + u'/' + name).removeRecursively();
    }
    m_fake.messageBoxes.Expect(MessageAnswer::Ok);
    const auto clock = Open();
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].text, u" No skin could be loaded. "_s);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].caption, u"Error"_s);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].icon, MessageIcon::Error);
    clock->show();
    EXPECT_FALSE(clock->isVisible());
    // No redraw timer runs and no frame exists for a clock that never loaded a skin.
    EXPECT_FALSE(clock->Timers().IsRunning(DesktopClock::kRedrawTimer));
    EXPECT_TRUE(clock->Frame().isNull());
}

TEST_F(DesktopClockTest, ASkinChosenFromTheMenuIsLoadedAndRemembered)
{
    const auto clock = Open();
    // The command number picks Beta: the window takes its 80 by 70 size and the name is stored.
    clock->OnCommand(5122);
    EXPECT_EQ(clock->size(), QSize(80, 70));
    EXPECT_EQ(Configured(), u"Beta"_s);
    EXPECT_EQ(Checked(*clock), QStringList { u" Use skin Beta "_s });

    EXPECT_TRUE(m_fake.messageBoxes.notices.isEmpty());

    // A skin that cannot be loaded leaves the clock as it was and says so, but is remembered all the same; the menu
    // ticks the skin on the screen.
    clock->OnCommand(5123);
    // The failed Broken leaves the window and its frame at Beta's size; only the stored choice
    // changes, and the notice names both skins.
    EXPECT_EQ(clock->size(), QSize(80, 70));
    EXPECT_EQ(clock->Frame().size(), QSize(80, 70));
    EXPECT_EQ(Configured(), u"Broken"_s);
    EXPECT_EQ(Checked(*clock), QStringList { u" Use skin Beta "_s });
    ASSERT_EQ(m_fake.messageBoxes.notices.size(), 1);
    EXPECT_EQ(m_fake.messageBoxes.notices[0].text, u" Skipped Broken, showing Beta. "_s);
}

// A skin that cannot be loaded, chosen or sorting first, is skipped for the next skin that loads, and a notice
// names it; the clock shows and goes on. "Aurora" sorts before the good skins, Beta and Gamma, and "Broken"
// between them.
TEST_F(DesktopClockTest, EverySkinIsTriedUntilOneLoads)
{
    // With Alpha gone the sorted skins are Aurora, Beta, Broken and Gamma; Aurora is damaged each
    // round, so Beta is the first that loads.
    const QString theme = ThemeFolder(m_folder.Folder());
    QDir(theme + u"/Alpha"_s).removeRecursively();
    WriteSkin(m_folder, u"Gamma"_s);

    struct Damage {
        std::string name;
        std::function<void(const QString& skinFolder)> make;
    };
    // Each damage is applied to Aurora: a missing second hand, or each hostile file put in place
    // of its dial.
    std::vector<Damage> damages { { "no second hand", [](const QString& f) { QFile::remove(f + u"/second.png"_s); } } };
    for (const HostileFile& hostile : kHostileFiles) {
        damages.push_back({ std::string("dial.png as ") + hostile.name,
            [&hostile](const QString& f) { hostile.make(f + u"/dial.png"_s); } });
    }
    // When Broken is chosen it is tried first, then the skins in sorted order, and the notice
    // names every failure in the order tried: "Broken, Aurora".
    const struct {
        QString configured;
        QString skipped;
    } choices[] = {
        { u"Aurora"_s, u"Aurora"_s },
        { QString(), u"Aurora"_s },
        { u"Broken"_s, u"Broken, Aurora"_s },
    };
    for (const Damage& damage : damages) {
        // Removed, not written over: writing would wait on a FIFO left by a case before.
        QFile::remove(theme + u"/Aurora/dial.png"_s);
        // Aurora is written whole again before each damage, so each round starts from a complete
        // skin.
        WriteSkin(m_folder, u"Aurora"_s);
        damage.make(theme + u"/Aurora"_s);
        for (const auto& choice : choices) {
            SCOPED_TRACE(damage.name + ", chosen: " + choice.configured.toStdString());
            m_fake.messageBoxes.notices.clear();
            Configure(choice.configured);
            const auto clock = Open();
            clock->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(clock.get()));
            EXPECT_EQ(clock->size(), QSize(80, 70));
            // A running timer shows the clock went on after skipping instead of stopping.
            EXPECT_TRUE(clock->Timers().IsRunning(DesktopClock::kRedrawTimer));
            ASSERT_EQ(m_fake.messageBoxes.notices.size(), 1);
            EXPECT_EQ(m_fake.messageBoxes.notices[0].text, u" Skipped "_s + choice.skipped + u", showing Beta. "_s);
            // The notice has the program's name as its caption, where the error box for no
            // loadable skin has "Error".
            EXPECT_EQ(m_fake.messageBoxes.notices[0].caption, u"Velmora"_s);
            // The choice stays as it was.
            EXPECT_EQ(Configured(), choice.configured);
        }
    }
    EXPECT_TRUE(m_fake.messageBoxes.shown.isEmpty());
}

TEST_F(DesktopClockTest, ItStandsAtTheRightEdgeAndKeepsItsPlaceWhenTheSkinChanges)
{
    const auto clock = Open();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The default place: 20 pixels in from the right edge and centred on the screen height less
    // 100; on a 1920 by 1080 screen with Alpha's 61 pixels that is x = 1920 − 61 − 20 = 1839 and y
    // = (1080 − 61 − 100) / 2 = 459.
    const QPoint place(screen.width() - 61 - 20, (screen.height() - 61 - 100) / 2);
    EXPECT_EQ(clock->pos(), place);
    clock->OnCommand(5122);
    // Changing to Beta keeps the same top-left point instead of working the place out again from
    // the new size.
    EXPECT_EQ(clock->pos(), place);
}

TEST_F(DesktopClockTest, ADraggedClockComesBackWhereTheUserLeftItWhileThatPlaceFitsTheScreen)
{
    const QString config = m_folder.Folder().ConfigFile();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint rightEdge(screen.width() - 61 - 20, (screen.height() - 61 - 100) / 2);
    QPoint dropped;
    {
        const auto clock = Open();
        clock->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(clock.get()));
        // The clock's own placing is not kept.
        QTest::qWait(500);
        EXPECT_EQ(ReadIniValue(config, u"settings", DesktopClock::kPlaceKey), QString());
        // Press at (30, 30), then a move 200 left and 40 down with the left button held, sent
        // straight to the window.
        QTest::mousePress(clock.get(), Qt::LeftButton, {}, QPoint(30, 30));
        const QPointF global = QPointF(clock->mapToGlobal(QPoint(30, 30)) + QPoint(-200, 40));
        QMouseEvent moved(
            QEvent::MouseMove, global - QPointF(clock->pos()), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(clock.get(), &moved);
        QTest::mouseRelease(clock.get(), Qt::LeftButton, {}, QPoint(30, 30));
        dropped = clock->pos();
        // The window moved by exactly the drag's offset.
        ASSERT_EQ(dropped, rightEdge + QPoint(-200, 40));
        // The place may be written a little after the drop, so this polls until it is.
        QTRY_VERIFY(!ReadIniValue(config, u"settings", DesktopClock::kPlaceKey).isEmpty());
    }
    // A new clock, built once the first is destroyed at the end of the block above, opens where
    // the first was dropped.
    EXPECT_EQ(Open()->pos(), dropped);

    // A place off the screen or on a screen that is gone gives the right edge again.
    const QString screenName = QGuiApplication::primaryScreen()->name();
    // A value is x,y,screen name: the first puts x 10 pixels short of the screen's right, so the
    // 61 pixel clock would stick out; the second names a screen that is not there.
    for (const QString& value : { u"%1,0,%2"_s.arg(screen.right() - 10).arg(screenName), u"10,10,gone-screen"_s }) {
        SCOPED_TRACE(value.toStdString());
        WriteIniValue(config, u"settings", DesktopClock::kPlaceKey, value);
        EXPECT_EQ(Open()->pos(), rightEdge);
    }
}

TEST_F(DesktopClockTest, TheFaceIsRedrawnEverySecondOnlyWhileShown)
{
    const auto clock = Open();
    EXPECT_TRUE(clock->testAttribute(Qt::WA_TranslucentBackground));
    // Tool, frameless and stay-on-top must all be set.
    EXPECT_TRUE(clock->windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    // The first face is drawn before it shows.
    const QImage first = clock->Frame();
    ASSERT_EQ(first.size(), QSize(61, 61));
    // The timer is not started until the clock is shown.
    EXPECT_FALSE(clock->Timers().IsRunning(DesktopClock::kRedrawTimer));

    clock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clock.get()));
    EXPECT_TRUE(clock->Timers().IsRunning(DesktopClock::kRedrawTimer));
    // One second on, the hands move, so a redraw fired by hand gives a frame unlike the first.
    m_fake.clock.Set(m_fake.clock.Now().addSecs(1));
    clock->OnTimer(DesktopClock::kRedrawTimer);
    EXPECT_NE(clock->Frame(), first);
    // The window shows what was drawn.
    EXPECT_EQ(clock->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), clock->Frame());

    clock->hide();
    // Hiding stops the timer again.
    EXPECT_FALSE(clock->Timers().IsRunning(DesktopClock::kRedrawTimer));
}

TEST_F(DesktopClockTest, WithoutACompositorTheWindowTakesTheDialsShape)
{
    Skin round;
    QImage dial(round.dialSize, QImage::Format_ARGB32);
    dial.fill(Qt::transparent);
    // The single pixel has alpha 200, enough to count as mostly opaque, so the mask is that one
    // pixel.
    dial.setPixelColor(3, 4, QColor(255, 0, 0, 200));
    WriteSkin(m_folder, u"Alpha"_s, round);
    m_folder.WriteFile(u"Theme/Alpha/dial.png"_s, Png(dial));

    bool compositor = false;
    const auto clock = Open({ {}, [&compositor] { return compositor; } });
    clock->show();
    EXPECT_EQ(clock->mask(), QRegion(3, 4, 1, 1));
    // Nothing blends the window's edge with the desktop, so its colours show undarkened by their alpha.
    EXPECT_EQ(clock->grab().toImage().pixelColor(3, 4), QColor(255, 0, 0));
    // Once the compositor is back, loading Beta leaves the window with no mask.
    compositor = true;
    clock->OnCommand(5122);
    EXPECT_TRUE(clock->mask().isEmpty());
}

TEST_F(DesktopClockTest, AsTheCompositorComesAndGoesTheWindowShowsTheWholePresentFace)
{
    // A dial half see-through everywhere: shown without a compositor its colour is undarkened by its alpha.
    Skin veiled;
    // Alpha 160 everywhere counts as mostly opaque, so without a compositor the mask covers the
    // whole window.
    veiled.dialColour = QColor(200, 100, 50, 160);
    WriteSkin(m_folder, u"Alpha"_s, veiled);
    bool compositor = false;
    const auto clock = Open({ {}, [&compositor] { return compositor; } });
    clock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clock.get()));
    // The compositor starts and ends at whole minutes, while the hands move on.
    const auto tick = [&](QTime time) {
        m_fake.clock.Set(QDateTime(QDate(2026, 12, 12), time));
        clock->OnTimer(DesktopClock::kRedrawTimer);
    };
    compositor = true;
    tick(QTime(3, 31, 0));
    tick(QTime(3, 47, 20));
    // The compositor noticed on a tick drops the mask, and the window shows the frame unchanged.
    ASSERT_TRUE(clock->mask().isEmpty());
    EXPECT_EQ(clock->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), clock->Frame());

    compositor = false;
    tick(QTime(3, 48, 0));
    ASSERT_EQ(clock->mask(), QRegion(clock->rect()));
    const QImage shown = clock->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Each shown pixel must be its frame pixel unpremultiplied and made fully opaque: the
            // dial's (200, 100, 50) at alpha 160 shows as that colour at full strength, not
            // darkened to about five eighths.
            wrong += shown.pixel(x, y) != (qUnpremultiply(clock->Frame().pixel(x, y)) | 0xff000000u);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DesktopClockTest, DoubleClickBringsTheMainWindowAndEscapeClosesTheClock)
{
    int broughtForward = 0;
    // Made with new, as Escape closes the clock and deletes it; the QPointer below sees that
    // deletion.
    auto* clock = new DesktopClock(m_platform, { [&broughtForward] { ++broughtForward; }, [] { return true; } });
    QPointer<DesktopClock> alive(clock);
    clock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clock));
    QTest::mouseDClick(clock, Qt::LeftButton, {}, QPoint(30, 30));
    // The double click calls the bring-forward hook once.
    EXPECT_EQ(broughtForward, 1);

    // Dragging by hand where the window system cannot move the window; a twitch of the hand is no drag.
    const QPoint before = clock->pos();
    QTest::mousePress(clock, Qt::LeftButton, {}, QPoint(30, 30));
    const auto moveTo = [clock, &before](QPoint point) {
        const QPointF global = QPointF(before + point);
        QMouseEvent moved(
            QEvent::MouseMove, global - QPointF(clock->pos()), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(clock, &moved);
    };
    // Two pixels right and one down from the press point does not move the window.
    moveTo(QPoint(32, 31));
    EXPECT_EQ(clock->pos(), before);
    moveTo(QPoint(40, 35));
    // Ten right and five down moves the window by just that offset.
    EXPECT_EQ(clock->pos(), before + QPoint(10, 5));
    QTest::mouseRelease(clock, Qt::LeftButton, {}, QPoint(30, 30));

    QTest::keyClick(clock, Qt::Key_Escape);
    // Polls until the clock is gone, as it may be deleted after the key is handled.
    QTRY_VERIFY(alive.isNull());
}

// The main window opens the clock at start-up when cfg.ini says exactly "yes".
TEST_F(DesktopClockTest, TheMainWindowShowsTheClockWhenConfigured)
{
    // The main window needs the built-in resources and a database before it can be set up.
    InitBuiltInResources();
    CreateReadyMadeDatabase(m_folder.Folder().DatabaseFile());
    // Only the exact lowercase "yes" opens the clock; "Yes" and "no" do not.
    for (const auto& [value, shown] : { std::pair { u"yes"_s, true }, { u"Yes"_s, false }, { u"no"_s, false } }) {
        SCOPED_TRACE(value.toStdString());
        WriteIniValue(m_folder.Folder().ConfigFile(), u"settings", u"showClock", value);
        QPointer<DesktopClock> clock;
        {
            ProgramWindows windows(m_platform);
            Session session(m_platform, windows);
            session.Start();
            MainWindow window(m_platform, session, nullptr);
            window.SetUp();
            // The session holds the clock; the cast gives null when none was made.
            clock = qobject_cast<DesktopClock*>(session.DesktopClock());
            EXPECT_EQ(clock != nullptr, shown);
            if (shown) {
                EXPECT_TRUE(clock->isVisible());
                EXPECT_TRUE(clock->Timers().IsRunning(DesktopClock::kRedrawTimer));
                // With the main window hidden, a double click on the clock brings it back.
                window.hide();
                QTest::mouseDClick(clock, Qt::LeftButton, {}, QPoint(30, 30));
                EXPECT_TRUE(window.isVisible());
            }
        }
        // It ends with the session.
        EXPECT_TRUE(clock.isNull());
    }
}

// The skins that come with the program: at least six, each complete, with its hands' pivots on their hubs.
TEST(ShippedSkinsTest, EverySkinLoadsAndTurnsItsHandsAboutTheirHubs)
{
    // The Theme folder shipped beside the built program.
    const QString theme = QStringLiteral(VELMORA_APP_DIR "/Theme");
    const QStringList skins = ListSkins(theme);
    EXPECT_GE(skins.size(), 6);
    // At least one shipped skin must be a butterfly clock, so that path is covered too.
    EXPECT_TRUE(std::any_of(skins.begin(), skins.end(), IsButterflySkin));
    for (const QString& name : skins) {
        SCOPED_TRACE(name.toStdString());
        ClockFace face;
        ASSERT_TRUE(face.LoadSkin(theme, name));
        EXPECT_LE(face.Size().width(), 320);
        EXPECT_LE(face.Size().height(), 320);
        // The window shape must contain the dial's centre, so the hub is never cut out.
        EXPECT_TRUE(face.Shape().contains(face.Centre()));
        // The setting is read through the same limited reader the clock uses; an unreadable file
        // gives an empty array, which fails to parse.
        const auto setting = ParseSkinSetting(
            ReadSkinFile(theme + u'/' + name, u"setting.xml"_s, kMaxSkinSettingBytes).value_or(QByteArray()));
        ASSERT_TRUE(setting.has_value());
        for (const SkinHand* hand : { &setting->hour, &setting->minute, &setting->second }) {
            const QImage image(theme + u'/' + name + u'/' + hand->file);
            // Each hand's pivot pixel must be nearly opaque, so it lies on the hand's hub.
            EXPECT_GE(image.pixelColor(hand->pivot).alpha(), 250) << hand->file.toStdString();
        }
        // Every picture is drawn at twice the pixels too, the same picture: the hub is where the pivot says.
        QStringList pictures { setting->dialFile, setting->hour.file, setting->minute.file, setting->second.file };
        // A butterfly skin also needs its second dial drawn at twice the pixels.
        if (IsButterflySkin(name)) {
            pictures << u"dial1.png"_s;
        }
        for (const QString& file : pictures) {
            const QImage single(theme + u'/' + name + u'/' + file);
            const QImage doubled(theme + u'/' + name + u'/' + DoublePixelsName(file));
            EXPECT_EQ(doubled.size(), single.size() * 2) << file.toStdString();
        }
        for (const SkinHand* hand : { &setting->hour, &setting->minute, &setting->second }) {
            const QImage doubled(theme + u'/' + name + u'/' + DoublePixelsName(hand->file));
            // A pivot pixel p covers the doubled pixels 2p to 2p + 1 each way; the check takes the
            // lower-right one, e.g. pivot (3, 13) checks (7, 27).
            EXPECT_GE(doubled.pixelColor(hand->pivot * 2 + QPoint(1, 1)).alpha(), 250) << hand->file.toStdString();
        }
        ClockFace sharp;
        ASSERT_TRUE(sharp.LoadSkin(theme, name, 2));
        // Loaded at twice the pixels, the skin keeps its logical size.
        EXPECT_EQ(sharp.Size(), face.Size());
    }
}

} // namespace
