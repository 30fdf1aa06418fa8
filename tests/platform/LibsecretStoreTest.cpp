// The Secret Service store against GNOME Keyring on a session bus of the test's own, and with no Secret Service or no
// session bus at all. A process keeps the session bus it first connects to (Qt's and GLib's alike), so each test
// prepares its environment first and runs in a process of its own, as ctest runs them.
#include <csignal>
#include <optional>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/LibsecretStore.h"

using namespace Qt::StringLiterals;

namespace {

// Short of the ctest time limit, so a Secret Service that does not answer shows as a failure of the call.
constexpr std::chrono::milliseconds kWait { 20000 };

// The login keyring's password in the test's keyring.
constexpr const char* kKeyringPassword = "secret";

// Whether this process has chosen its session bus already.
bool ClaimSessionBus()
{
    static bool claimed = false;
    return !std::exchange(claimed, true);
}

// A home of the test's own: HOME and the XDG folders point into a temporary folder, so that nothing the test starts
// writes outside it.
class TemporaryHome {
public:
    TemporaryHome()
    {
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
            const QString folder = m_folder.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv(name, folder.toUtf8());
        }
        // No autolaunch of a bus on an X display.
        qunsetenv("DISPLAY");
    }
    QString Path(const QString& relative) const { return m_folder.filePath(relative); }

private:
    QTemporaryDir m_folder;
};

// A session bus from dbus-run-session that activates nothing, with GNOME Keyring's Secret Service on it or not. The
// process's session bus from then on. The keyring and the bus end when the test closes their standard input, also
// when it crashes.
class TestSession {
public:
    enum class Keyring { None, Unlocked, WithoutLoginKeyring };

    explicit TestSession(const TemporaryHome& home, Keyring keyring)
    {
        const QString config = home.Path(u"session-bus.conf"_s);
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                          "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                          "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
                          "</busconfig>\n"_s.arg(home.Path(u"xdg_runtime_dir"_s))
                              .toUtf8())
                < 0) {
            m_error = u"cannot write the bus configuration"_s;
            return;
        }
        file.close();
        // The address first; then the keyring until standard input ends.
        QString script = uR"(echo "$DBUS_SESSION_BUS_ADDRESS"; )"_s;
        if (keyring == Keyring::Unlocked) {
            // --unlock reads the login keyring's password from standard input and makes the keyring with it.
            script
                += u"printf %s '%1' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null & "_s
                       .arg(QLatin1StringView(kKeyringPassword));
        } else if (keyring == Keyring::WithoutLoginKeyring) {
            script += u"gnome-keyring-daemon --foreground --components=secrets </dev/null >/dev/null & "_s;
        }
        // Then its process, which the test may stop; it goes on again to end.
        script += keyring == Keyring::None ? u"read -r _"_s : u"echo $!; read -r _; kill $!; kill -CONT $!"_s;
        m_session.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_session.start(u"dbus-run-session"_s, { u"--config-file"_s, config, u"--"_s, u"sh"_s, u"-c"_s, script });
        if (!m_session.waitForStarted() || !m_session.waitForReadyRead(-1)) {
            m_error = u"dbus-run-session does not start: "_s + m_session.errorString();
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_session.readLine().trimmed());
        if (keyring == Keyring::None) {
            return;
        }
        while (!m_session.canReadLine() && m_session.waitForReadyRead(-1)) { }
        m_keyringProcess = m_session.readLine().trimmed().toInt();
        // Until the keyring owns its name; the test's time limit bounds the wait.
        QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface();
        while (!daemon->isServiceRegistered(QString::fromLatin1(LibsecretStore::kServiceName)).value()) {
            if (m_session.state() != QProcess::Running) {
                m_error = u"the session ended before the keyring answered"_s;
                return;
            }
            QThread::msleep(20);
        }
    }

    ~TestSession()
    {
        m_session.closeWriteChannel();
        if (!m_session.waitForFinished(10000)) {
            m_session.kill();
            m_session.waitForFinished();
        }
    }

    const QString& Error() const { return m_error; }
    pid_t KeyringProcess() const { return m_keyringProcess; }

private:
    QProcess m_session;
    pid_t m_keyringProcess = 0;
    QString m_error;
};

// The test's home, and a session bus of its own with the keyring given; without a bus, no session bus at all.
template <TestSession::Keyring keyring, bool withBus = true> class OnTestSession : public testing::Test {
protected:
    void SetUp() override
    {
        if (!ClaimSessionBus()) {
            GTEST_SKIP() << "runs in a process of its own (ctest runs each test alone)";
        }
        home.emplace();
        if (!withBus) {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            return;
        }
        session.emplace(*home, keyring);
        ASSERT_TRUE(session->Error().isEmpty()) << session->Error().toStdString();
    }

    std::optional<TemporaryHome> home;
    std::optional<TestSession> session;
};

using LibsecretOnUnlockedKeyring = OnTestSession<TestSession::Keyring::Unlocked>;
using LibsecretOnKeyringWithoutLogin = OnTestSession<TestSession::Keyring::WithoutLoginKeyring>;
using LibsecretOnBusWithoutService = OnTestSession<TestSession::Keyring::None>;
using LibsecretWithoutSessionBus = OnTestSession<TestSession::Keyring::None, false>;

struct Account {
    QString server;
    QString user;
    QString password;
};

TEST_F(LibsecretOnUnlockedKeyring, KeepsEachAccountsPasswordApart)
{
    LibsecretStore store(kWait);
    ASSERT_TRUE(store.Available());

    const std::vector<Account> accounts {
        { u"https://cal.example.org/dav/"_s, u"alice"_s, u"plain"_s },
        // The same server, another user.
        { u"https://cal.example.org/dav/"_s, u"bob"_s, u"pässwörd 密碼 🔑"_s },
        // The same user at another server.
        { u"https://other.example.org/"_s, u"alice"_s, u"quote\" back\\slash 'tick' ;,:=&%$ tab\t newline\n end"_s },
        { u"http://127.0.0.1:5232/"_s, u"ü ser@example.org"_s, u"  spaces around  "_s },
    };
    for (const Account& account : accounts) {
        QString error = u"stale"_s;
        EXPECT_TRUE(store.Store(account.server, account.user, account.password, &error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
    }
    for (const Account& account : accounts) {
        EXPECT_EQ(store.Lookup(account.server, account.user), account.password) << account.user.toStdString();
    }
    EXPECT_EQ(store.Lookup(u"https://cal.example.org/dav/"_s, u"carol"_s), std::nullopt);
    // Kept in the login keyring under the test's home.
    EXPECT_TRUE(QFile::exists(home->Path(u"xdg_data_home/keyrings/login.keyring"_s)));

    // A new password replaces the old; the others stay.
    ASSERT_TRUE(store.Store(accounts[0].server, accounts[0].user, u"changed"_s, nullptr));
    EXPECT_EQ(store.Lookup(accounts[0].server, accounts[0].user), u"changed"_s);
    EXPECT_EQ(store.Lookup(accounts[1].server, accounts[1].user), accounts[1].password);
    EXPECT_EQ(store.Lookup(accounts[2].server, accounts[2].user), accounts[2].password);

    // Cleared for one account only; clearing again finds none kept.
    EXPECT_TRUE(store.Clear(accounts[1].server, accounts[1].user));
    EXPECT_EQ(store.Lookup(accounts[1].server, accounts[1].user), std::nullopt);
    EXPECT_TRUE(store.Clear(accounts[1].server, accounts[1].user));
    EXPECT_EQ(store.Lookup(accounts[0].server, accounts[0].user), u"changed"_s);
    EXPECT_EQ(store.Lookup(accounts[3].server, accounts[3].user), accounts[3].password);
}

// The keyring runs but has no login keyring to store into, and no prompt can ask for one.
TEST_F(LibsecretOnKeyringWithoutLogin, StoringIsRefusedWithAnError)
{
    LibsecretStore store(kWait);
    ASSERT_TRUE(store.Available());
    QString error;
    EXPECT_FALSE(store.Store(u"https://cal.example.org/"_s, u"alice"_s, u"password"_s, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(store.Lookup(u"https://cal.example.org/"_s, u"alice"_s), std::nullopt);
}

// The keyring owns its name but answers nothing: each call gives up after the store's wait.
TEST_F(LibsecretOnUnlockedKeyring, AKeyringThatDoesNotAnswerIsGivenUp)
{
    LibsecretStore store(std::chrono::milliseconds(500));
    ASSERT_TRUE(store.Available());
    ASSERT_GT(session->KeyringProcess(), 0);
    ASSERT_EQ(kill(session->KeyringProcess(), SIGSTOP), 0);
    QString error;
    EXPECT_FALSE(store.Store(u"https://cal.example.org/"_s, u"alice"_s, u"password"_s, &error));
    EXPECT_TRUE(error.contains(u"did not answer within 0.5 s"_s)) << error.toStdString();
    EXPECT_EQ(store.Lookup(u"https://cal.example.org/"_s, u"alice"_s), std::nullopt);
    EXPECT_FALSE(store.Clear(u"https://cal.example.org/"_s, u"alice"_s));
}

void ExpectNothingKept(LibsecretStore& store)
{
    EXPECT_FALSE(store.Available());
    EXPECT_EQ(store.Lookup(u"https://cal.example.org/"_s, u"alice"_s), std::nullopt);
    QString error;
    EXPECT_FALSE(store.Store(u"https://cal.example.org/"_s, u"alice"_s, u"password"_s, &error));
    EXPECT_TRUE(error.contains(u"no Secret Service"_s)) << error.toStdString();
    EXPECT_FALSE(store.Clear(u"https://cal.example.org/"_s, u"alice"_s));
}

TEST_F(LibsecretOnBusWithoutService, KeepsNothing)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    LibsecretStore store(kWait);
    ExpectNothingKept(store);
}

TEST_F(LibsecretWithoutSessionBus, KeepsNothing)
{
    LibsecretStore store(kWait);
    ExpectNothingKept(store);
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
}

} // namespace
