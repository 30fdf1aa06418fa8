#include "reminders/CAlarmDlg.h"

#include <array>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "alarms/AlarmRules.h"
#include "platform/LocalisedText.h"
#include "platform/Power.h"
#include "platform/ProcessLauncher.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "platform/SoundPlayer.h"
#include "reminders/RingText.h"
#include "store/StoreText.h"

namespace {

constexpr int kShakePasses = 10;
constexpr int kRestartNoticeSeconds = 20;

// One pass of the shake: eight offsets around the window's place, then back to it.
constexpr std::array<QPoint, 9> kShakeOffsets = { QPoint(-3, 3), QPoint(-3, 0), QPoint(-3, -3), QPoint(0, -3),
    QPoint(3, -3), QPoint(3, 0), QPoint(3, 3), QPoint(3, 6), QPoint(0, 0) };

QString AlarmText(QStringView key)
{
    return Text(u"Alarm", key);
}

QString WeekdayText(QStringView key)
{
    return Text(u"MyColck", key);
}

} // namespace

CAlarmDlg::CAlarmDlg(
    const Platform& platform, const AlarmRing& ring, SnoozeHandler snooze, RingOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_platform(platform)
    , m_alarm(ring.alarm)
    , m_snoozeHandler(std::move(snooze))
    , m_options(options)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_form = LoadLayoutInto(u"dialog_202.ui", this);
    setFixedSize(m_form->size());
    m_status = RequireChild<QLabel>(m_form, u"label_status");
    m_hours = RequireChild<QComboBox>(m_form, u"combo_hours");
    m_minutes = RequireChild<QComboBox>(m_form, u"combo_minutes");
    m_snooze = RequireChild<QPushButton>(m_form, u"button_snooze");

    RequireChild<QLabel>(m_form, u"label_time")->setText(RingTimeText(*m_alarm, AlarmText, WeekdayText));
    RequireChild<QLabel>(m_form, u"label_event")->setText(ShownText(m_alarm->content));
    for (int hour = 0; hour <= 23; ++hour) {
        m_hours->addItem(QString::number(hour));
    }
    for (int minute = 1; minute <= 59; ++minute) {
        m_minutes->addItem(QString::number(minute));
    }
    // Interval alarms ring again by themselves; only closing is offered.
    const bool canSnooze = !m_alarm->isRepeat;
    m_hours->setEnabled(canSnooze);
    m_minutes->setEnabled(canSnooze);
    m_snooze->setEnabled(canSnooze);
    connect(m_snooze, &QPushButton::clicked, this, &CAlarmDlg::Snooze);

    if (ring.missed) {
        const WallTime due = WallTime::FromMinutes(ring.minute);
        m_status->setText(FillPlaceholders(AlarmText(u"missed_at"),
            { QString::number(due.hour).rightJustified(2, u'0') + u':'
                + QString::number(due.minute).rightJustified(2, u'0') }));
    }
    // A ring missed long ago only shows the alarm: its song, program or shutdown belonged to its moment.
    if (m_alarm->isRing && !ring.silent) {
        StartRingAction();
    }
}

CAlarmDlg::~CAlarmDlg() = default;

QString CAlarmDlg::SystemSong(int number) const
{
    return m_platform.programFolder.File(QString(u"mp3/"_qs + QString::number(number) + u".mp3"_qs));
}

void CAlarmDlg::StartRingAction()
{
    switch (m_alarm->ringType) {
    case kRestart:
        m_status->setText(AlarmText(u"will_restart"));
        // Closing the window does not call the restart off, so the wait belongs to the application, not to it.
        QTimer::singleShot(m_options.restartDelayMs, QCoreApplication::instance(),
            [&power = m_platform.power, notice = AlarmText(u"will_restart").trimmed()] {
                power.Restart(notice, kRestartNoticeSeconds);
            });
        break;
    case kRunProgram:
        m_platform.processes.StartDetached(ShownText(m_alarm->content), {});
        break;
    case kShake:
        QTimer::singleShot(m_options.shakeDelayMs, this, &CAlarmDlg::Shake);
        break;
    case kPowerOff:
        m_platform.power.PowerOff();
        break;
    default:
        break;
    }

    QString song;
    if (m_alarm->ringType == kSystemSong1 || m_alarm->ringType == kSystemSong2) {
        song = SystemSong(m_alarm->ringType + 1);
    } else if (m_alarm->ringType == kUserSong) {
        song = ShownText(m_alarm->ring);
    }
    if (song.isEmpty()) {
        return;
    }
    PlaySong(song);
}

void CAlarmDlg::PlaySong(const QString& file)
{
    m_songFile = file;
    if (m_playback) {
        // A replay starts from the old playback's own signal, so that one goes later.
        m_playback.release()->deleteLater();
    }
    m_playback = m_platform.sound.Play(file);
    connect(m_playback.get(), &SongPlayback::Finished, this, &CAlarmDlg::OnSongFinished);
    connect(m_playback.get(), &SongPlayback::Failed, this, &CAlarmDlg::OnSongFailed);
}

void CAlarmDlg::OnSongFinished()
{
    ++m_timesPlayed;
    if (m_options.playMode == kPlayInLoop || (m_options.playMode == kPlayTwice && m_timesPlayed < 2)) {
        PlaySong(m_songFile);
    } else {
        // Released later: this runs inside the playback's own signal.
        m_playback.release()->deleteLater();
    }
}

void CAlarmDlg::OnSongFailed(const QString& reason)
{
    m_playback.release()->deleteLater();
    const QString fallback = SystemSong(1);
    // An alarm clock must not fall silent because of one bad file: say so and ring the first system song.
    m_status->setText(FillPlaceholders(AlarmText(u"song_unplayable"), { QFileInfo(m_songFile).fileName(), reason }));
    if (m_songFile != fallback) {
        PlaySong(fallback);
    }
}

void CAlarmDlg::StopSong()
{
    m_playback.reset();
}

void CAlarmDlg::Shake()
{
    // Moves the window through the shake positions, one every 20 ms, without blocking other windows.
    m_shakeOrigin = pos();
    m_shakeStep = 0;
    if (m_shakeTimer == nullptr) {
        m_shakeTimer = new QTimer(this);
        m_shakeTimer->setInterval(m_options.shakeStepMs);
        connect(m_shakeTimer, &QTimer::timeout, this, [this] {
            if (m_shakeStep >= int(kShakeOffsets.size()) * kShakePasses) {
                m_shakeTimer->stop();
                move(m_shakeOrigin);
                return;
            }
            move(m_shakeOrigin + kShakeOffsets[m_shakeStep % kShakeOffsets.size()]);
            ++m_shakeStep;
        });
    }
    m_shakeTimer->start();
}

void CAlarmDlg::Snooze()
{
    m_snoozeHandler(m_hours->currentText().toInt(), m_minutes->currentText().toInt());
    EndRing();
}

void CAlarmDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    EndRing();
}

void CAlarmDlg::EndRing()
{
    StopSong();
    if (m_shakeTimer != nullptr) {
        m_shakeTimer->stop();
    }
    hide();
    Q_EMIT Ended();
}
