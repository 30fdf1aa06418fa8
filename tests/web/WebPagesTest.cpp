/*
 * Tests the help page, the homepage page, the water picture, each language library's manual and
 * the updater window, all driven through a FakePlatform whose fakes record started processes,
 * opened addresses and shown message boxes. The fixture writes an English language file holding
 * only the Updater and Main keys these tests compare against, and makes it current for the test's
 * lifetime. The updater tests serve the version info from a LocalHttpServer and wait until the
 * available label stops reading "checking".
 */
#include <gtest/gtest.h>

#include <mutex>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTest>

#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "support/FakePlatform.h"
#include "support/LanguageLibraryTest.h"
#include "support/LocalHttpServer.h"
#include "HostileAnswers.h"
#include "web/HelpPage.h"
#include "web/HomepagePage.h"
#include "web/UpdaterWindow.h"
#include "web/WaterPicture.h"
#include "web/UpdateCheck.h"
#include "web/WebAddresses.h"

using namespace Qt::StringLiterals;

namespace {

// Upper bound in milliseconds, 10 seconds, for qWaitFor while the updater's answer arrives.
constexpr int kWaitMs = 10000;

class WebPagesTest : public ::testing::Test {
protected:
    WebPagesTest()
    {
        InitBuiltInResources();
        // Each Updater value equals its key, so the tests can expect the key names as label texts;
        // the %s placeholder comes back filled with the address in the homepage test.
        m_fake.folder.WriteFile(u"eng.ini"_s,
            "[Updater]\nchecking=checking\nunknown=unknown\nunreachable=unreachable\nnewer=newer\nnewest=newest\n"
            "[Main]\nlink_not_opened=No browser for %s\n");
        SetCurrentLanguage(kEnglish, m_fake.folder.Folder().File(u"eng.ini"));
    }
    // The destructor body runs before m_fake is destroyed, so the language file stops being
    // current while its folder still exists.
    ~WebPagesTest() override { SetCurrentLanguage(kEnglish, QString()); }

    FakePlatform m_fake;
};

TEST_F(WebPagesTest, HelpPageShowsTheVersionStartsTheUpdaterAndNeverTheFeedbackLink)
{
    HelpPage page(m_fake.services);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The label must read exactly ShownVersion(), converted from std::string.
    EXPECT_EQ(page.findChild<QLabel*>(u"label_version"_s)->text(), QString::fromStdString(ShownVersion()));
    EXPECT_FALSE(page.findChild<QLabel*>(u"link_1064"_s)->isVisible());
    // Hiding and showing again checks that link_1064 stays hidden on a later show, not only on the
    // first one.
    page.hide();
    page.show();
    EXPECT_FALSE(page.findChild<QLabel*>(u"link_1064"_s)->isVisible());

    auto* update = page.findChild<QLabel*>(u"link_1065"_s);
    ASSERT_TRUE(update->isVisible());
    EXPECT_TRUE(update->text().contains(u"检查更新"_s));
    Q_EMIT update->linkActivated(u"update"_s);
    // Activating the link starts exactly one process: velmora-updater from the fake folder, with
    // no arguments.
    ASSERT_EQ(m_fake.processes.started.size(), 1);
    EXPECT_EQ(m_fake.processes.started[0].program, m_fake.folder.Folder().File(u"velmora-updater"));
    EXPECT_TRUE(m_fake.processes.started[0].arguments.isEmpty());
    // A failed start shows nothing.
    m_fake.processes.succeed = false;
    Q_EMIT update->linkActivated(u"update"_s);
    // The failed attempt is still recorded, so the count reaches 2; no message box is expected.
    EXPECT_EQ(m_fake.processes.started.size(), 2);
}

TEST_F(WebPagesTest, HelpPageShowsTheManualAndSendsOnlyAddressesToTheBrowser)
{
    HelpPage page(m_fake.services);
    auto* manual = page.findChild<QTextBrowser*>(u"browser_manual"_s);
    ASSERT_NE(manual, nullptr);
    EXPECT_TRUE(manual->isReadOnly());
    // The built-in manual is the Simplified Chinese one.
    EXPECT_TRUE(manual->toPlainText().contains(u"velmora.db3"_s));
    EXPECT_TRUE(manual->toPlainText().contains(u"闹钟"_s));

    // An in-page anchor goes neither to the browser nor into the text browser's source, which
    // stays empty.
    Q_EMIT manual->anchorClicked(QUrl(u"#backup"_s));
    EXPECT_TRUE(m_fake.browser.opened.isEmpty());
    EXPECT_EQ(manual->source(), QUrl());
    // An absolute address is handed to the browser, and the manual text stays in place.
    Q_EMIT manual->anchorClicked(QUrl(u"https://www.velmora.example/help"_s));
    EXPECT_EQ(m_fake.browser.opened, QStringList { u"https://www.velmora.example/help"_s });
    EXPECT_FALSE(manual->toPlainText().isEmpty());
}

// Every library carries the manual in its language, section for section as the English one, and nothing in it that
// the page would have to load from elsewhere.
class Manual : public LanguageLibraryTest {
protected:
    // Returns the text of each h2 heading in order; for "<h2>A</h2>x<h2>B</h2>" it gives {A, B},
    // and only the counts are compared.
    static QStringList Sections(const QString& html)
    {
        static const QRegularExpression heading(u"<h2>([^<]+)</h2>"_s);
        QStringList sections;
        for (const QRegularExpressionMatch& match : heading.globalMatch(html)) {
            sections << match.captured(1);
        }
        return sections;
    }

    static QString Read(const QString& path)
    {
        QFile file(path);
        // An unreadable file yields an empty string, which the callers' ASSERT_FALSE turns into a
        // failure.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_P(Manual, HasEverySectionOfTheEnglishOneAndLoadsNothing)
{
    const QString english = Read(QString::fromUtf8(VELMORA_MANUAL_SOURCE_DIR "/eng.html"));
    ASSERT_FALSE(english.isEmpty());
    const QString manual = Read(Prefix() + u"manual.html"_s);
    ASSERT_FALSE(manual.isEmpty());
    EXPECT_EQ(Sections(manual).size(), Sections(english).size());
    // Requiring at least 8 sections keeps an empty or truncated English manual from matching
    // trivially.
    EXPECT_GE(Sections(english).size(), 8);
    // Any tag or attribute that would fetch content fails the test, whatever its letter case.
    for (const char16_t* loaded : { u"<img", u"src=", u"<link", u"<script", u"<style" }) {
        const QString tag = QString::fromUtf16(loaded);
        EXPECT_FALSE(manual.contains(tag, Qt::CaseInsensitive)) << tag.toStdString();
    }
}

// One instance per entry of kLanguageLibraries, each named by LanguageLibraryName.
INSTANTIATE_TEST_SUITE_P(AllLibraries, Manual, ::testing::ValuesIn(kLanguageLibraries), LanguageLibraryName);

TEST_F(WebPagesTest, HomepageLinkOpensTheWebSiteAndTheWaterMovesOnlyWhileShown)
{
    HomepagePage page(m_fake.services);
    auto* link = page.findChild<QLabel*>(u"link_1064"_s);
    // The address sits HTML-escaped in the label's rich text.
    EXPECT_TRUE(link->text().contains(HomepageAddress().toHtmlEscaped()));
    Q_EMIT link->linkActivated(HomepageAddress());
    EXPECT_EQ(m_fake.browser.opened, QStringList { HomepageAddress() });
    EXPECT_TRUE(m_fake.messageBoxes.shown.isEmpty());
    // Where no browser opens it, a message gives the address to copy.
    m_fake.browser.fail = true;
    m_fake.messageBoxes.Expect(MessageAnswer::Ok);
    Q_EMIT link->linkActivated(HomepageAddress());
    ASSERT_EQ(m_fake.messageBoxes.shown.size(), 1);
    EXPECT_EQ(m_fake.messageBoxes.shown[0].text, u" No browser for %1 "_s.arg(HomepageAddress()));

    WaterPicture* water = page.Water();
    // Water runs only between show and hide, and takes the size of the picture_1083 label.
    EXPECT_FALSE(water->IsMoving());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_TRUE(water->IsMoving());
    EXPECT_EQ(water->size(), page.findChild<QLabel*>(u"picture_1083"_s)->size());
    page.hide();
    EXPECT_FALSE(water->IsMoving());
}

TEST_F(WebPagesTest, WaterRipplesSpreadFromADropAndFade)
{
    // Every pixel differs: red is x*4 and green is y*5, so pixel (32,20) is qRgb(128,100,128).
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x * 4, y * 5, 128));
        }
    }
    WaterPicture water(picture);
    water.resize(64, 48);
    const QImage still = water.Frame();
    // A drop at the centre with strength 600; a single step must already change the frame.
    water.Drop(QPoint(32, 24), 600);
    water.Step();
    const QImage rippled = water.Frame();
    EXPECT_NE(rippled, still);
    // The ripple spreads outward with each step.
    water.Step();
    water.Step();
    // After three steps, the point 4 pixels above the drop has changed.
    EXPECT_NE(water.Frame().pixel(32, 20), still.pixel(32, 20));
}

TEST_F(WebPagesTest, UpdaterShowsBothVersionsAndOffersTheDownloadPage)
{
    // Set by the test, read by the server's threads.
    std::mutex mutex;
    std::string answer;
    LocalHttpServer server;
    server.Route("/appVersion/velmora/versionInfo.xml",
        [&](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
            // The handler copies under the lock and responds outside it, so writing to the socket
            // never holds the mutex the test thread needs.
            std::unique_lock lock(mutex);
            const std::string copy = answer;
            lock.unlock();
            connection.Respond(200, copy);
        });
    struct Case {
        std::string answer;
        QString available;
        QString status;
    };
    // A far higher version reads "newer", the local version reads "newest", and an unparsable
    // answer gives "unknown" and "unreachable".
    const Case cases[] = {
        { "<i><v>999.1</v></i>", u"999.1"_s, u"newer"_s },
        { "<i><v>" + LocalVersion() + "</v></i>", QString::fromStdString(LocalVersion()), u"newest"_s },
        { "broken", u"unknown"_s, u"unreachable"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        {
            std::scoped_lock lock(mutex);
            answer = c.answer;
        }
        // Cleared each round so the download check sees only this round's address.
        m_fake.browser.opened.clear();
        UpdaterWindow window(m_fake.browser, m_fake.messageBoxes, server.Address(), u"https://download.example/"_s);
        window.show();
        window.Check();
        EXPECT_EQ(window.findChild<QLabel*>(u"label_installed"_s)->text(), QString::fromStdString(ShownVersion()));
        auto* available = window.findChild<QLabel*>(u"label_available"_s);
        // Right after Check the label still reads "checking", so the answer arrives later through
        // the event loop.
        EXPECT_EQ(available->text(), u"checking"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return available->text() != u"checking"_s; }, kWaitMs));
        EXPECT_EQ(available->text(), c.available);
        EXPECT_EQ(window.findChild<QLabel*>(u"label_status"_s)->text(), c.status);
        window.findChild<QPushButton*>(u"button_download"_s)->click();
        // The download button opens the given address whatever the check found.
        EXPECT_EQ(m_fake.browser.opened, QStringList { u"https://download.example/"_s });
    }
}

TEST_F(WebPagesTest, UpdaterSaysTheServerCouldNotBeReachedWhenItAnswersWithHarm)
{
    // Passed to the window as its limit; the waits below allow 3000 ms more.
    constexpr int kLimitMs = 2000;
    m_fake.folder.WriteFile(u"newer.xml"_s, kHostileNewerVersion);
    for (const HostileAnswer& hostile : HostileAnswers(m_fake.folder.Folder().File(u"newer.xml"))) {
        SCOPED_TRACE(hostile.name);
        // A new server and window for each answer, so no state carries over between them.
        LocalHttpServer server;
        server.Route("/appVersion/velmora/versionInfo.xml", hostile.handler);
        UpdaterWindow window(
            m_fake.browser, m_fake.messageBoxes, server.Address(), u"https://download.example/"_s, kLimitMs);
        window.show();
        QElapsedTimer clock;
        clock.start();
        window.Check();
        auto* available = window.findChild<QLabel*>(u"label_available"_s);
        // Answered in its time limit (with room for a loaded machine).
        ASSERT_TRUE(QTest::qWaitFor([&] { return available->text() != u"checking"_s; }, kLimitMs + 3000));
        EXPECT_LT(clock.elapsed(), kLimitMs + 3000);
        // Every answer from HostileAnswers must end as "unknown" and "unreachable".
        EXPECT_EQ(available->text(), u"unknown"_s);
        EXPECT_EQ(window.findChild<QLabel*>(u"label_status"_s)->text(), u"unreachable"_s);
    }
}

} // namespace
