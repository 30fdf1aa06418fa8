/*
 * Tests the update check as a whole and in its parts. The parts are the version comparison,
 * reading a version out of the server's XML answer, and the request built for the version file.
 * The checks against a server run a full UpdateCheck with a fake process launcher and a local
 * server whose status and body the test sets. The updater may start only for a strictly newer
 * version. Each hostile answer from HostileAnswers must end within the time limit, with nothing
 * started and no more answer bytes kept than the cap.
 */
#include <gtest/gtest.h>

#include <mutex>

#include <QElapsedTimer>
#include <QTest>

#include "HostileAnswers.h"

#include "support/FakeProcessLauncher.h"
#include "support/LocalHttpServer.h"
#include "support/TempProgramFolder.h"
#include "web/UpdateCheck.h"

using namespace Qt::StringLiterals;

namespace {

// Upper bound for each wait on the event loop.
constexpr int kWaitMs = 10000;

TEST(IsNewerVersionTest, ComparesPartsAsNumbersFromTheLeft)
{
    struct Case {
        const char* local;
        const char* remote;
        bool newer;
    };
    const Case cases[] = {
        { "3.3.0.1075", "3.3.0.1076", true },
        { "3.3.0.1075", "3.3.0.1075", false },
        { "3.3.0.1075", "3.4", true },
        { "3.3.0.1075", "3.3", false },
        { "3.3.0.1075", "3.3.0.1075.1", true },
        { "3.3.0.1075", "10.0", true },
        { "3.3.0.1076", "3.3.0.1075", false },
        { "9.0", "10.0", true },
        // A missing part counts as 0, so trailing zeros change nothing.
        { "3.3", "3.3.0.0", false },
        { "3.3.0.0", "3.3", false },
        { "", "", false },
        { "", "0.0.1", true },
        { "1.0", "", false },
        // The number at a part's start: blanks and a sign allowed, letters end it, none is 0.
        { "1.2", " 1.3", true },
        { "1.2", "1.+3", true },
        { "1.2", "1.-3", false },
        { "-1", "0", true },
        { "1.2", "1.2beta", false },
        { "1.2", "1.3rc1", true },
        { "1.0", "abc", false },
        { "0.9", "abc", false },
        { "1.2", "01.002", false },
        // Parts longer than any integer still compare by value.
        { "1.99999999999999999999999999998", "1.99999999999999999999999999999", true },
        { "1.99999999999999999999999999999", "1.99999999999999999999999999998", false },
        { "1.5", "1.0000000000000000000000000000000000000000000000000000000006", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.local) + " vs " + c.remote);
        EXPECT_EQ(IsNewerVersion(c.local, c.remote), c.newer);
    }
}

TEST(UpdateCheckTest, LocalVersionHasFourParts)
{
    // LocalVersion extends the build's version to four parts. It is never older than its own
    // prefix, since the prefix's missing parts count as 0.
    const std::string version = LocalVersion();
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
    EXPECT_TRUE(version.starts_with(VELMORA_VERSION)) << version;
    EXPECT_FALSE(IsNewerVersion(version, VELMORA_VERSION));
}

TEST(UpdateCheckTest, RemoteVersionIsTheTextOfTheRootsFirstChildElement)
{
    struct Case {
        const char* answer;
        std::optional<std::string> version;
    };
    // The text is trimmed, as " 4.0 " gives "4.0", and text directly in the root is skipped. An
    // empty child, a child holding an element, an unclosed root or plain text gives no version.
    const Case cases[] = {
        { "<versionInfo><version>3.3.0.1076</version><url>x</url></versionInfo>", "3.3.0.1076" },
        // Element names are not looked at; comments and declarations are no elements.
        { "<?xml version=\"1.0\"?><!-- c --><a><!-- c --><b> 4.0 </b></a>", "4.0" },
        { "<a>text<b>5.0</b></a>", "5.0" },
        { "", std::nullopt },
        // An error page may well give some text; it is no newer version.
        { "<html><body>Not found</body></html>", "Not found" },
        { "<a>no child element</a>", std::nullopt },
        { "<a><b></b></a>", std::nullopt },
        { "<a><b><c>1</c></b></a>", std::nullopt },
        { "<a><b>3.4</b>", std::nullopt },
        { "not xml at all", std::nullopt },
        // Nesting is refused before the parse beyond a version file's few levels, however it is hidden.
        { "<a><b>2.0</b><c><c><c><c><c><c><c></c></c></c></c></c></c></c></a>", "2.0" },
        { "<a><b>2.0</b><c><c><c><c><c><c><c><c></c></c></c></c></c></c></c></c></a>", std::nullopt },
        { "<? ><a><b>2.0</b><c><c><c><c><c><c><c><c></c></c></c></c></c></c></c></c></a>?>", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(RemoteVersionFromAnswer(c.answer), c.version);
    }
    // Larger than a version file may be, even when its start is one.
    const std::string padded = "<a><b>2.0</b></a><!--" + std::string(kMaxVersionAnswerBytes, '-') + "-->";
    // The document plus the comment's opening and closing make 24 bytes beside the dashes. Cutting
    // the string to kMaxVersionAnswerBytes - 3 bytes and adding "-->" gives exactly
    // kMaxVersionAnswerBytes bytes, which is accepted. The whole string is that plus 24 and is
    // refused.
    EXPECT_EQ(RemoteVersionFromAnswer(padded.substr(0, kMaxVersionAnswerBytes - 3) + "-->"), "2.0");
    EXPECT_EQ(RemoteVersionFromAnswer(padded), std::nullopt);
}

TEST(UpdateCheckTest, RequestAsksForTheVersionFileWithRefererAndAccept)
{
    // A fixed path is appended to the server address; the Referer is the server with a trailing
    // slash. Without a timeout argument, kVersionTimeLimitMs is used.
    const HttpRequestHeader header = VersionInfoRequest(u"http://127.0.0.1:8123"_s, 1234);
    EXPECT_EQ(header.url, u"http://127.0.0.1:8123/appVersion/velmora/versionInfo.xml"_s);
    EXPECT_EQ(header.extraHeaders, u"Referer: http://127.0.0.1:8123/\r\nAccept: */*\r\n"_s);
    EXPECT_EQ(header.verb, HttpRequestHeader::kGet);
    EXPECT_EQ(header.rangeStart, 0);
    EXPECT_EQ(header.timeoutMs, 1234);
    EXPECT_EQ(header.maxResponseBytes, kMaxVersionAnswerBytes);
    EXPECT_EQ(VersionInfoRequest(u"http://127.0.0.1:8123"_s).timeoutMs, kVersionTimeLimitMs);
}

TEST(UpdateCheckTest, RequestKeepsHttpsAndAsksOverHttpsWithoutAScheme)
{
    const struct {
        QString server;
        QString url;
        QString referer;
    } cases[] = {
        { u"https://update.velmora.example"_s, u"https://update.velmora.example/appVersion/velmora/versionInfo.xml"_s,
            u"https://update.velmora.example/"_s },
        { u"https://update.velmora.example:8443"_s,
            u"https://update.velmora.example:8443/appVersion/velmora/versionInfo.xml"_s,
            u"https://update.velmora.example:8443/"_s },
        { u"update.velmora.example"_s, u"https://update.velmora.example/appVersion/velmora/versionInfo.xml"_s,
            u"https://update.velmora.example/"_s },
        { u"http://update.velmora.example"_s, u"http://update.velmora.example/appVersion/velmora/versionInfo.xml"_s,
            u"http://update.velmora.example/"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        const HttpRequestHeader header = VersionInfoRequest(c.server);
        EXPECT_EQ(header.url, c.url);
        EXPECT_EQ(header.extraHeaders, u"Referer: "_s + c.referer + u"\r\nAccept: */*\r\n"_s);
    }
}

class UpdateCheckServerTest : public ::testing::Test {
protected:
    UpdateCheckServerTest()
    {
        // The handler reads the status and body under the lock for each request, so a SetAnswer
        // between checks applies to the next one.
        m_server.Route("/appVersion/velmora/versionInfo.xml",
            [this](const LocalHttpServer::Request&, LocalHttpServer::Connection& connection) {
                const auto [status, answer] = Answer();
                connection.Respond(status, answer);
            });
    }

    // Runs one check to its end and returns the programs it started.
    QList<FakeProcessLauncher::Start> Check(const QString& server)
    {
        // The fake launcher lists the programs the check would start, in place of starting them.
        FakeProcessLauncher processes;
        UpdateCheck check(processes, m_folder.Folder(), server);
        check.Start();
        // The id is read right after Start; the check counts as ended once the query no longer
        // finds that request.
        const int id = check.Query().LastRequestId();
        EXPECT_TRUE(QTest::qWaitFor([&] { return check.Query().FindRequest(id) == nullptr; }, kWaitMs));
        // A stray second start would come right after the first.
        QTest::qWait(50);
        return processes.started;
    }

    // What the server answers; its threads read it while the test sets it.
    void SetAnswer(int status, std::string answer)
    {
        std::scoped_lock lock(m_mutex);
        m_status = status;
        m_answer = std::move(answer);
    }
    std::pair<int, std::string> Answer() const
    {
        std::scoped_lock lock(m_mutex);
        return { m_status, m_answer };
    }

    TempProgramFolder m_folder;
    // Mutable so that the const Answer can lock it.
    mutable std::mutex m_mutex;
    int m_status = 200;
    std::string m_answer;
    // Declared last, so it is destroyed first, before the answer and mutex its route reads.
    LocalHttpServer m_server;
};

TEST_F(UpdateCheckServerTest, UpdaterStartsOnceForANewerVersionOnly)
{
    struct Case {
        const char* what;
        int status;
        std::string answer;
        bool starts;
    };
    // Only "newer" may start the updater, once, with no arguments, from the program folder. Equal,
    // older, malformed, error and empty answers start nothing.
    const Case cases[] = {
        { "newer", 200, "<info><version>999.0.0.0</version></info>", true },
        { "equal", 200, "<info><version>" + LocalVersion() + "</version></info>", false },
        { "older", 200, "<info><version>0.9</version></info>", false },
        { "malformed", 200, "<info><version>999.0", false },
        { "error page", 404, "<html><body><p>999</p></body></html>", false },
        { "empty", 200, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetAnswer(c.status, c.answer);
        const QList<FakeProcessLauncher::Start> started = Check(m_server.Address());
        if (c.starts) {
            ASSERT_EQ(started.size(), 1);
            EXPECT_EQ(started[0].program, m_folder.Folder().File(u"velmora-updater"));
            EXPECT_TRUE(started[0].arguments.isEmpty());
        } else {
            EXPECT_TRUE(started.isEmpty());
        }
    }
    // The first case's request shows that a plain http server gives an http Referer ending in a
    // slash.
    const LocalHttpServer::Request request = m_server.Requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.headers.at("referer"), "http://127.0.0.1:" + std::to_string(m_server.Port()) + "/");
    EXPECT_EQ(request.headers.at("accept"), "*/*");
}

TEST_F(UpdateCheckServerTest, HostileServerYieldsNothingWithinTheTimeLimit)
{
    constexpr int kLimitMs = 2000;
    m_folder.WriteFile(u"newer.xml"_s, kHostileNewerVersion);
    for (const HostileAnswer& hostile : HostileAnswers(m_folder.Folder().File(u"newer.xml"))) {
        SCOPED_TRACE(hostile.name);
        LocalHttpServer server;
        server.Route("/appVersion/velmora/versionInfo.xml", hostile.handler);
        FakeProcessLauncher processes;
        // Each hostile answer gets its own server and a 2000 ms time limit, with up to 5000 ms
        // allowed in all.
        UpdateCheck check(processes, m_folder.Folder(), server.Address(), kLimitMs);
        QElapsedTimer clock;
        clock.start();
        check.Start();
        const int id = check.Query().LastRequestId();
        // Ended in its time limit (with room for a loaded machine), with no version and nothing started.
        ASSERT_TRUE(QTest::qWaitFor([&] { return check.Query().FindRequest(id) == nullptr; }, kLimitMs + 3000));
        EXPECT_LT(clock.elapsed(), kLimitMs + 3000);
        QTest::qWait(50);
        EXPECT_TRUE(processes.started.isEmpty());
        // Even for the 16 MiB answer, at most kMaxVersionAnswerBytes are kept.
        EXPECT_LE(std::int64_t(check.Query().AnswerBytes().size()), kMaxVersionAnswerBytes);
    }
}

TEST_F(UpdateCheckServerTest, UnreachableServerStartsNothing)
{
    // A refused connection yields no version and so starts nothing.
    EXPECT_TRUE(Check(u"http://127.0.0.1:%1"_s.arg(LocalHttpServer::RefusingPort())).isEmpty());
}

TEST_F(UpdateCheckServerTest, AnswerBytesAreTakenFromTheRequest)
{
    SetAnswer(200, "<a><b>1.0</b></a>");
    std::optional<std::string> seen;
    int answers = 0;
    // VersionQuery on its own calls back once with the parsed version, and AnswerBytes keeps the
    // raw body the request received.
    VersionQuery query(m_server.Address(), [&](const std::optional<std::string>& version) {
        seen = version;
        ++answers;
    });
    query.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }, kWaitMs));
    EXPECT_EQ(seen, "1.0");
    EXPECT_EQ(query.AnswerBytes(), "<a><b>1.0</b></a>");
}

} // namespace
