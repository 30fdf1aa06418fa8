#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/UnixSocket.h"

using namespace Qt::StringLiterals;

namespace {

class UnixSocketTest : public ::testing::Test {
protected:
    static QByteArray Echo(const QByteArray& request) { return "got " + request + '\n'; }

    // Asks from another thread while this one serves, as a second copy of the program would.
    static QByteArray AskFromAnotherThread(const QString& path, const QByteArray& request, int timeoutMs = 5000)
    {
        std::future<QByteArray> answer = std::async(std::launch::async, AskUnixSocket, path, request, timeoutMs);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, timeoutMs + 2000));
        return answer.get();
    }

    // A client socket connected to path, or -1.
    static int Connect(const QString& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::copy(encoded.begin(), encoded.end(), address.sun_path);
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(descriptor);
            return -1;
        }
        return descriptor;
    }

    // Leaves a socket file that nobody listens on, as a copy that crashed does.
    static void LeaveStaleSocket(const QString& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::copy(encoded.begin(), encoded.end(), address.sun_path);
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(descriptor);
        ASSERT_TRUE(QFileInfo::exists(path));
    }

    QString Path() const { return m_folder.path() + u"/instance.socket"_s; }

    QTemporaryDir m_folder;
};

TEST_F(UnixSocketTest, AnswersEachRequestLineInAFileForThisUserOnly)
{
    {
        UnixSocketServer server(Echo);
        ASSERT_TRUE(server.Listen(Path()));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFileInfo(Path()).permissions() & others, QFile::Permissions {});
        EXPECT_EQ(AskFromAnotherThread(Path(), "show\n"), "got show\n");
        EXPECT_EQ(AskFromAnotherThread(Path(), "again\n"), "got again\n");
    }
    EXPECT_FALSE(QFileInfo::exists(Path())) << "the server left its socket file";
    // Nobody listens any more: the answer is an empty one at once, not after the time limit.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(AskFromAnotherThread(Path(), "show\n"), QByteArray());
    EXPECT_LT(clock.elapsed(), 1000);

    // A path that does not fit into a socket address is refused rather than cut short.
    UnixSocketServer server(Echo);
    const QString tooLong = m_folder.path() + u'/' + QString(120, u'x');
    EXPECT_FALSE(server.Listen(tooLong));
    EXPECT_EQ(AskUnixSocket(tooLong, "show\n", 100), QByteArray());
}

// Clients that connect and then say nothing, stop halfway or talk too long: while they hang on, another client is
// answered at once, and the server ends each of them within its time limit, without an answer.
TEST_F(UnixSocketTest, ClientsThatSayNothingOrTooMuchHoldUpNobody)
{
    UnixSocketServer server(Echo);
    ASSERT_TRUE(server.Listen(Path()));
    const struct {
        const char* name;
        QByteArray sends;
    } cases[] = {
        { "silent", {} },
        { "half a line", "sho" },
        { "a line too long", QByteArray(UnixSocketServer::kLongestRequest + 10, 'x') + '\n' },
        { "too long without an end", QByteArray(4 * UnixSocketServer::kLongestRequest, 'x') },
    };
    std::vector<int> clients;
    for (const auto& each : cases) {
        const int client = Connect(Path());
        ASSERT_GE(client, 0) << each.name;
        ASSERT_EQ(::write(client, each.sends.constData(), each.sends.size()), each.sends.size()) << each.name;
        clients.push_back(client);
    }
    QTest::qWait(50);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(AskFromAnotherThread(Path(), "show\n"), "got show\n");
    EXPECT_LT(clock.elapsed(), 1000);

    for (size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Ended by the server: the read sees the end of the connection, or its reset where the server left data
        // unread, with no answer before it.
        QByteArray received;
        bool ended = false;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                char buffer[64];
                const ssize_t count = ::recv(clients[i], buffer, sizeof buffer, MSG_DONTWAIT);
                if (count > 0) {
                    received.append(buffer, count);
                }
                ended = count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
                return ended;
            },
            UnixSocketServer::kRequestTimeoutMs + 2000));
        EXPECT_TRUE(ended);
        EXPECT_EQ(received, QByteArray());
        ::close(clients[i]);
    }
}

TEST_F(UnixSocketTest, ReplacesAStaleSocketFileAndRemovesOnlyItsOwn)
{
    LeaveStaleSocket(Path());
    auto first = std::make_unique<UnixSocketServer>(Echo);
    ASSERT_TRUE(first->Listen(Path()));
    EXPECT_EQ(AskFromAnotherThread(Path(), "one\n"), "got one\n");

    // A second server takes the path over; the first one, ending later, leaves the new file alone.
    UnixSocketServer second([](const QByteArray&) { return QByteArray("second\n"); });
    ASSERT_TRUE(second.Listen(Path()));
    first.reset();
    EXPECT_EQ(AskFromAnotherThread(Path(), "two\n"), "second\n");
}

} // namespace
