// Rings alarms through the session, many to a minute, and ends every ring in one of the ways a user can: the window
// manager's close button, the dismiss button, Esc, or a snooze (whose second ring is dismissed). The main window is
// shown throughout and the alarm list is read afresh every minute, as after an alarm added from the command line, so
// the alarm page refills its rows and the tray's tool tip follows the next ring. For each way it prints
// the program's resident memory along the way and its growth per ring once the first windows have warmed Qt's
// caches; an ended ring leaves nothing behind, so that growth stays near zero.
//
// On a display (QT_QPA_PLATFORM=xcb under Xvfb) the close button's way is the window manager's own message,
// WM_DELETE_WINDOW; on the offscreen platform (the default) it is the close event Qt makes of that message.
//
//     ring_memory_benchmark [RINGS_PER_WAY]        (1,000 unless told)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include <unistd.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "alarms/AlarmEngine.h"
#include "alarms/AlarmRules.h"
#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "app/Session.h"
#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "reminders/RingWindow.h"
#include "store/AlarmStore.h"
#include "store/ReadyMadeDatabase.h"
#include "support/FakePlatform.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRingsPerMinute = 10;
constexpr int kDefaultRingsPerWay = 1000;
constexpr int kReports = 10;
// Rings before this share of a way warm caches; the growth per ring is measured after it.
constexpr int kWarmUpReports = 2;
// Esc is taken once the window's key guard has passed.
constexpr int kKeyGuardWaitMs = 600;

enum class Way { kWindowManager, kDismiss, kEsc, kSnooze };

struct WayName {
    Way way;
    const char* name;
};
constexpr WayName kWays[] = {
    { Way::kWindowManager, "window manager's close" },
    { Way::kDismiss, "dismiss button" },
    { Way::kEsc, "Esc" },
    { Way::kSnooze, "snooze" },
};

long ResidentKiB()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// What a window manager does when its close button is clicked.
void CloseAsWindowManager(QWidget& window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        // Qt turns the window manager's message into this event on the window's QWindow.
        QCloseEvent close;
        QCoreApplication::sendEvent(window.windowHandle(), &close);
        return;
    }
    xcb_connection_t* connection = x11->connection();
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.winId());
    message.type = Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void PressEsc(QWidget& window)
{
    QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// Ends each ring still open the given way; a snooze's second ring of the same alarm is dismissed.
void EndRings(Session& session, Way way, std::set<QString>& snoozed)
{
    std::vector<RingWindow*> windows;
    for (QObject* ringing : session.RingWindows()) {
        windows.push_back(qobject_cast<RingWindow*>(ringing));
    }
    if (way == Way::kEsc) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kKeyGuardWaitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, kKeyGuardWaitMs);
        }
    }
    for (RingWindow* window : windows) {
        const auto button
            = [window](const char16_t* name) { return window->findChild<QPushButton*>(QString::fromUtf16(name)); };
        switch (way) {
        case Way::kWindowManager:
            CloseAsWindowManager(*window);
            break;
        case Way::kDismiss:
            button(u"button_close")->click();
            break;
        case Way::kEsc:
            PressEsc(*window);
            break;
        case Way::kSnooze: {
            const QString text = window->findChild<QLabel*>(u"label_event"_s)->text();
            button(snoozed.insert(text).second ? u"button_snooze" : u"button_close")->click();
            break;
        }
        }
    }
    // The window manager's message arrives through the display connection.
    QElapsedTimer waited;
    waited.start();
    while (!session.RingWindows().empty() && waited.elapsed() < 5000) {
        Settle();
    }
    Settle();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Each line as it comes: a run takes minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    InitBuiltInResources();
    SetCurrentLanguage(kSimplifiedChinese, QStringLiteral(VELMORA_LANGUAGE_DIR "/zh_cn.ini"));
    const int ringsPerWay = argc > 1 ? std::max(kReports * kRingsPerMinute, std::atoi(argv[1])) : kDefaultRingsPerWay;
    const int minutesPerWay = ringsPerWay / kRingsPerMinute;
    const int ways = int(std::size(kWays));

    FakePlatform fake;
    const QDateTime start(QDate(2026, 12, 12), QTime(0, 0));
    fake.clock.Set(start);
    CreateReadyMadeDatabase(fake.folder.Folder().DatabaseFile());
    {
        // Silent daily alarms, kRingsPerMinute to a minute, for every minute of every way.
        AlarmStore store(fake.folder.Folder().DatabaseFile(), fake.clock);
        for (int minute = 0; minute < minutesPerWay * ways; ++minute) {
            for (int each = 0; each < kRingsPerMinute; ++each) {
                AlarmInput alarm;
                alarm.alarmTime = start.addSecs(60 * minute).toString(u"yyyy-MM-dd HH:mm:ss"_s);
                alarm.isEveryday = true;
                alarm.ringType = kSilent;
                alarm.content = u"第 %1 个提醒：带上钥匙和雨伞"_s.arg(minute * kRingsPerMinute + each);
                store.add(alarm);
            }
        }
    }

    ProgramWindows windows(fake.services);
    auto session = std::make_unique<Session>(fake.services, windows);
    session->Start();
    auto mainWindow = std::make_unique<MainWindow>(fake.services, *session, nullptr);
    mainWindow->UseTrayHost([] { return true; }, [](const QString&) {});
    mainWindow->SetUp();
    mainWindow->show();
    AlarmEngine& engine = session->Alarms();
    std::printf("platform %s, %d rings a minute, main window shown, alarm list read afresh every minute\n",
        qPrintable(QGuiApplication::platformName()), kRingsPerMinute);
    int minute = 0;
    for (const WayName& way : kWays) {
        std::printf("\n%s\n  rings  windows open  resident KiB\n", way.name);
        std::set<QString> snoozed;
        long warm = 0;
        int rings = 0;
        int warmRings = 0;
        for (int step = 0; step < minutesPerWay; ++step, ++minute) {
            const QDateTime now = start.addSecs(60 * minute);
            fake.clock.Set(now);
            session->ReloadAlarms();
            const std::size_t before = session->RingWindows().size();
            engine.Tick(now);
            rings += int(session->RingWindows().size() - before);
            EndRings(*session, way.way, snoozed);
            // The minute's mutes end as their timers would a minute later.
            for (const AlarmList::Record& alarm : engine.Alarms().Records()) {
                if (const std::optional<int> mute = engine.MuteTimers().Find(alarm->id); alarm->suppressed && mute) {
                    engine.OnTimer(*mute);
                }
            }
            if ((step + 1) % (minutesPerWay / kReports) == 0) {
                const long resident = ResidentKiB();
                std::printf("  %5d  %12zu  %12ld\n", rings, session->RingWindows().size(), resident);
                if ((step + 1) == kWarmUpReports * (minutesPerWay / kReports)) {
                    warm = resident;
                    warmRings = rings;
                }
            }
        }
        std::printf("  growth after the first %d rings: %.2f KiB a ring\n", warmRings,
            double(ResidentKiB() - warm) / std::max(1, rings - warmRings));
    }
    mainWindow.reset();
    session.reset();
    return 0;
}
