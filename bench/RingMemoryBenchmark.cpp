// Rings 1,000 alarms one after another through the session, each answered by closing its window, and prints the
// program's resident memory along the way. Ended rings leave nothing behind, so the figures stay flat once the
// first windows have warmed Qt's caches.
#include <cstdio>
#include <fstream>

#include <unistd.h>

#include <QApplication>

#include "alarms/AlarmEngine.h"
#include "alarms/AlarmRules.h"
#include "app/ProgramWindows.h"
#include "app/Session.h"
#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "reminders/RingWindow.h"
#include "store/AlarmStore.h"
#include "store/ReadyMadeDatabase.h"
#include "support/FakePlatform.h"

namespace {

constexpr int kAlarms = 1000;
constexpr int kReportEvery = 100;

long ResidentKiB()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    InitBuiltInResources();
    SetCurrentLanguage(kSimplifiedChinese, QStringLiteral(VELMORA_LANGUAGE_DIR "/zh_cn.ini"));

    FakePlatform fake;
    const QDateTime start(QDate(2026, 12, 12), QTime(0, 0));
    fake.clock.Set(start);
    CreateReadyMadeDatabase(fake.folder.Folder().DatabaseFile());
    {
        // One silent daily alarm a minute, so every tick rings exactly one.
        AlarmStore store(fake.folder.Folder().DatabaseFile(), fake.clock);
        for (int minute = 0; minute < kAlarms; ++minute) {
            AlarmInput alarm;
            alarm.alarmTime = start.addSecs(60 * minute).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            alarm.isEveryday = true;
            alarm.ringType = kSilent;
            alarm.content = QStringLiteral("第 %1 个提醒：带上钥匙和雨伞").arg(minute);
            store.add(alarm);
        }
    }

    ProgramWindows windows(fake.services);
    auto session = std::make_unique<Session>(fake.services, windows);
    session->Start();
    AlarmEngine& engine = session->Alarms();
    std::printf("rings  windows open  resident KiB\n");
    for (int minute = 0; minute < kAlarms; ++minute) {
        const QDateTime now = start.addSecs(60 * minute);
        fake.clock.Set(now);
        engine.Tick(now);
        for (QObject* ringing : session->RingWindows()) {
            qobject_cast<RingWindow*>(ringing)->close();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The minute's mute ends as its timer would a minute later.
        for (const AlarmList::Record& alarm : engine.Alarms().Records()) {
            if (const std::optional<int> mute = engine.MuteTimers().Find(alarm->id); alarm->suppressed && mute) {
                engine.OnTimer(*mute);
            }
        }
        if ((minute + 1) % kReportEvery == 0) {
            std::printf("%5d  %12zu  %12ld\n", minute + 1, session->RingWindows().size(), ResidentKiB());
        }
    }
    session.reset();
    return 0;
}
