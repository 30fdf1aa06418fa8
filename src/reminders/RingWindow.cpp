#include "reminders/RingWindow.h"

#include <algorithm>
#include <array>
#include <optional>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QScrollArea>
#include <QTimer>

#include "alarms/AlarmRules.h"
#include "platform/LocalisedText.h"
#include "platform/Power.h"
#include "platform/ProcessLauncher.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceSource.h"
#include "platform/SoundPlayer.h"
#include "reminders/RingProgram.h"
#include "reminders/RingText.h"
#include "store/StoreText.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kShakePasses = 10;
constexpr int kRestartNoticeSeconds = 20;
// Lines of the event text that stay in view however small the window is made.
constexpr int kLeastEventLines = 3;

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

// A message of the window with its values put in; an empty value leaves no double blank behind.
QString AlarmMessage(QStringView key, std::initializer_list<QString> values)
{
    return FillPlaceholders(AlarmText(key), values).replace(u"  "_s, u" "_s);
}

// Layouts and the layout items of widgets keep their figures until told that they changed, and a change deep inside
// the window is not told to all of them.
void Relayout(QWidget& window)
{
    for (QWidget* each : window.findChildren<QWidget*>()) {
        each->updateGeometry();
    }
    for (QLayout* each : window.findChildren<QLayout*>()) {
        each->invalidate();
    }
}

int LongestLine(const QLabel& label)
{
    int longest = 0;
    const QFontMetrics metrics = label.fontMetrics();
    for (const QString& line : label.text().split(u'\n')) {
        longest = std::max(longest, metrics.horizontalAdvance(line));
    }
    return longest;
}

} // namespace

RingWindow::RingWindow(
    const Platform& platform, const AlarmRing& ring, SnoozeHandler snooze, RingOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_platform(platform)
    , m_alarm(ring.alarm)
    , m_snoozeHandler(std::move(snooze))
    , m_options(options)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Above every window, but the keyboard stays where the user types until the window is clicked.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_form = LoadLayoutInto(u"dialog_202.ui", this);
    m_designedSize = m_form->size();
    m_time = RequireChild<QLabel>(m_form, u"label_time");
    m_event = RequireChild<QLabel>(m_form, u"label_event");
    m_eventScroll = RequireChild<QScrollArea>(m_form, u"scroll_event");
    m_status = RequireChild<QLabel>(m_form, u"label_status");
    m_hours = RequireChild<QComboBox>(m_form, u"combo_hours");
    m_minutes = RequireChild<QComboBox>(m_form, u"combo_minutes");
    m_snooze = RequireChild<QPushButton>(m_form, u"button_snooze");
    m_close = RequireChild<QPushButton>(m_form, u"button_close");

    m_time->setText(RingTimeText(*m_alarm, AlarmText, WeekdayText));
    m_event->setText(ShownText(m_alarm->content));
    m_close->setText(AlarmText(u"dismiss").trimmed());
    for (QLabel* label : { m_time, m_event, m_status }) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    m_status->hide();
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
    connect(m_snooze, &QPushButton::clicked, this, &RingWindow::Snooze);
    connect(m_close, &QPushButton::clicked, this, &RingWindow::EndRing);

    // The window pops up while the user may be typing elsewhere: no button answers Enter, the focus starts on the
    // event text, where a key does no harm, and keys of the first moment go nowhere (see eventFilter).
    for (QPushButton* button : { m_snooze, m_close }) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    m_event->setFocus(Qt::OtherFocusReason);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }

    if (ring.missed) {
        const WallTime due = WallTime::FromMinutes(ring.minute);
        SetStatus(FillPlaceholders(AlarmText(u"missed_at"), { QTime(due.hour, due.minute).toString(u"HH:mm"_s) }));
    }
    // A ring missed long ago only shows the alarm: its song, program or shutdown belonged to its moment.
    if (m_alarm->isRing && !ring.silent) {
        StartRingAction();
    }
    FitToText();
}

RingWindow::~RingWindow() = default;

QString RingWindow::SystemSong(int number) const
{
    return m_platform.programFolder.File(QString(u"mp3/"_s + QString::number(number) + u".mp3"_s));
}

void RingWindow::StartRingAction()
{
    switch (m_alarm->ringType) {
    case kRestart:
        SetStatus(AlarmText(u"will_restart"));
        // Closing the window does not call the restart off, so the wait belongs to the application, not to it.
        QTimer::singleShot(m_options.restartDelayMs, QCoreApplication::instance(),
            [&power = m_platform.power, notice = AlarmText(u"will_restart").trimmed(), window = QPointer(this)] {
                if (!power.Restart(notice, kRestartNoticeSeconds) && window) {
                    window->SetStatus(AlarmText(u"restart_refused"));
                }
            });
        break;
    case kRunProgram:
        RunProgram();
        break;
    case kShake:
        QTimer::singleShot(m_options.shakeDelayMs, this, &RingWindow::Shake);
        break;
    case kPowerOff:
        if (!m_platform.power.PowerOff()) {
            SetStatus(AlarmText(u"power_off_refused"));
        }
        break;
    default:
        break;
    }

    if (m_alarm->ringType == kSystemSong1 || m_alarm->ringType == kSystemSong2) {
        PlaySong(SystemSong(m_alarm->ringType + 1));
    } else if (m_alarm->ringType == kUserSong) {
        const QString song = ShownText(m_alarm->ring);
        if (song.trimmed().isEmpty()) {
            PlayFallback(QString(), AlarmText(u"no_song").trimmed());
        } else {
            PlaySong(song);
        }
    }
}

void RingWindow::RunProgram()
{
    const QString content = ShownText(m_alarm->content);
    const std::optional<ProgramCall> call = ProgramOfAlarm(content);
    if (!call || !m_platform.processes.StartDetached(call->program, call->arguments)) {
        SetStatus(AlarmMessage(u"program_unstartable", { call ? call->program : content.trimmed() }));
    }
}

void RingWindow::PlaySong(const QString& file)
{
    m_songFile = file;
    if (m_playback) {
        // A replay starts from the old playback's own signal, so that one goes later.
        m_playback.release()->deleteLater();
    }
    m_playback = m_platform.sound.Play(file);
    connect(m_playback.get(), &SongPlayback::Finished, this, &RingWindow::OnSongFinished);
    connect(m_playback.get(), &SongPlayback::Failed, this, &RingWindow::OnSongFailed);
}

void RingWindow::OnSongFinished()
{
    ++m_timesPlayed;
    if (m_options.playMode == kPlayInLoop || (m_options.playMode == kPlayTwice && m_timesPlayed < 2)) {
        PlaySong(m_songFile);
    } else {
        // Released later: this runs inside the playback's own signal.
        m_playback.release()->deleteLater();
    }
}

void RingWindow::OnSongFailed(const QString& reason)
{
    m_playback.release()->deleteLater();
    PlayFallback(m_songFile, reason);
}

void RingWindow::PlayFallback(const QString& song, const QString& reason)
{
    const QString fallback = SystemSong(1);
    // An alarm clock must not fall silent because of one bad file or none: say so and ring the first system song.
    SetStatus(AlarmMessage(u"song_unplayable", { QFileInfo(song).fileName(), reason }));
    if (song != fallback) {
        PlaySong(fallback);
    }
}

void RingWindow::StopSong()
{
    m_playback.reset();
}

void RingWindow::Shake()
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

void RingWindow::Snooze()
{
    m_snoozeHandler(m_hours->currentText().toInt(), m_minutes->currentText().toInt());
    EndRing();
}

void RingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    EndRing();
}

void RingWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown.isValid()) {
        m_shown.start();
    }
}

bool RingWindow::KeysGuarded() const
{
    return !m_shown.isValid() || m_shown.elapsed() < m_options.keyGuardMs;
}

bool RingWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the focused widget first; in the window's first moment they were typed for another program.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && KeysGuarded()) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RingWindow::keyPressEvent(QKeyEvent* event)
{
    if (KeysGuarded()) {
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RingWindow::SetStatus(const QString& text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
    FitToText();
}

void RingWindow::FitToText()
{
    ensurePolished();
    const QScreen* shownOn = screen();
    const QRect area = shownOn != nullptr ? shownOn->availableGeometry() : QRect(QPoint(), m_designedSize * 2);
    const int least = std::max(m_designedSize.width(), minimumSizeHint().width());
    const int widest = std::max(least, area.width() / 2);

    // Laid out at its least width, the window shows what surrounds the texts: their column takes every pixel
    // added to the width.
    m_form->layout()->setGeometry(QRect(QPoint(), QSize(least, std::max(height(), m_designedSize.height()))));
    const int frames = 2 * m_eventScroll->frameWidth();
    const int around = least - m_time->width();
    const int aroundEvent = least - (m_eventScroll->width() - frames);
    // One pixel more, so that rounding never wraps a line that fits.
    const int width
        = std::clamp(std::max(LongestLine(*m_time) + around, LongestLine(*m_event) + aroundEvent) + 1, least, widest);

    // The height everything takes at that width with the whole event text in view; beyond the screen's share the
    // event text scrolls. While measuring, the scroll area is as tall as the text; afterwards it asks for no height
    // of its own and takes what is left over.
    const int eventHeight = m_event->heightForWidth(width - aroundEvent) + frames;
    m_eventScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_eventScroll->setFixedHeight(eventHeight);
    Relayout(*this);
    int needed = layout()->totalHeightForWidth(width);
    if (needed < 0) {
        needed = layout()->totalSizeHint().height();
    }
    // Its own wish for a height comes from what its contents wished for when first asked, and one above the
    // window's height would squeeze the buttons.
    m_eventScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_eventScroll->setMinimumHeight(std::min(eventHeight, kLeastEventLines * m_event->fontMetrics().lineSpacing()));
    m_eventScroll->setMaximumHeight(QWIDGETSIZE_MAX);
    Relayout(*this);
    const int tallest = std::max(minimumSizeHint().height(), area.height() * 2 / 3);
    // One size, fitted to the texts: a resizable window would get the window manager's resize handle along its
    // bottom edge.
    setFixedSize(width, std::min(needed, tallest));
}

void RingWindow::EndRing()
{
    StopSong();
    if (m_shakeTimer != nullptr) {
        m_shakeTimer->stop();
    }
    hide();
    Q_EMIT Ended();
}
