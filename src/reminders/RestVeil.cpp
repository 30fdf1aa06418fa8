#include "reminders/RestVeil.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QScreen>

#include "platform/Compositing.h"
#include "platform/Inhibitor.h"
#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"
#include "reminders/RestCard.h"

using namespace Qt::StringLiterals;

namespace {

// The veil reaches this far beyond the screen's right and bottom edges.
constexpr int kOverhang = 10;

QString CardText(QStringView key)
{
    return Text(u"ShowRemind", key).trimmed();
}

// A picture of the current resource source for a screen's pixel ratio, or the one drawn here when the source lacks
// it.
QImage ResourcePicture(QStringView name, qreal pixelRatio, const std::function<QImage()>& draw)
{
    const QImage picture = LoadPictureImage(name, pixelRatio);
    return picture.isNull() ? draw() : picture;
}

} // namespace

RestVeil::RestVeil(Inhibitor& inhibitor, SeeThroughCheck seeThrough, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_inhibitor(inhibitor)
    , m_seeThrough(seeThrough ? seeThrough() : WindowsCanBeSeeThrough())
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // See-through only where the display can show it; otherwise the window is opaque and carries the screen's picture.
    setAttribute(Qt::WA_TranslucentBackground, m_seeThrough);
    setAttribute(Qt::WA_NoSystemBackground, m_seeThrough);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(CardText(u"card_title"));

    m_worked = new QLabel(this);
    m_worked->setAlignment(Qt::AlignCenter);
    m_worked->setStyleSheet(u"color: white; font-size: 12pt;"_s);
    m_putOff = new QPushButton(
        FillPlaceholders(CardText(u"put_off"), { QString::number(RestReminder::kPutOffMinutes) }), this);
    m_skip = new QPushButton(CardText(u"skip"), this);
    // The keyboard stays with the veil, so Esc keeps closing it.
    m_putOff->setFocusPolicy(Qt::NoFocus);
    m_skip->setFocusPolicy(Qt::NoFocus);
    connect(m_putOff, &QPushButton::clicked, this, [this] { Choose(RestChoice::PutOff); });
    connect(m_skip, &QPushButton::clicked, this, [this] { Choose(RestChoice::Skipped); });
}

RestVeil::~RestVeil() = default;

void RestVeil::Open(int workedMinutes)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    BuildPicture(area);
    setGeometry(area.x(), area.y(), area.width() + kOverhang, area.height() + kOverhang);
    m_worked->setText(FillPlaceholders(CardText(u"worked"),
        { QString::number(workedMinutes / 60), QString::number(workedMinutes % 60).rightJustified(2, u'0') }));
    PlaceControls();
    KeepOffTaskbar(*this);
    m_idleBlock = m_inhibitor.BlockIdle(u"A rest reminder is on the screen"_s);
    m_xScreenSaverOff = std::make_unique<XScreenSaverSuspension>();
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void RestVeil::BuildPicture(const QRect& screen)
{
    const QSize size(screen.width() + kOverhang, screen.height() + kOverhang);
    // Drawn with the screen's pixels, so the card's text is as sharp as the screen can show it.
    const qreal ratio = devicePixelRatioF();
    m_picture = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(ratio);
    // An opaque window shows black where the screen's picture does not reach (the part beyond the screen).
    m_picture.fill(m_seeThrough ? Qt::transparent : Qt::black);
    QPainter painter(&m_picture);
    if (!m_seeThrough) {
        // The screen as it is now, taken before the veil covers it.
        if (QScreen* primary = QGuiApplication::primaryScreen()) {
            // A grab without alpha may carry stray bytes where the alpha would be; the conversion makes it opaque.
            painter.drawImage(
                0, 0, primary->grabWindow(0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), ResourcePicture(u"bitmap_245.png", 1, DrawRestBackdrop));
    const QImage card = ResourcePicture(u"bitmap_243.png", ratio, [ratio] {
        return DrawRestCard({ CardText(u"card_title"), CardText(u"card_advice"), CardText(u"card_hint") }, ratio);
    });
    // The card at its own (logical) size, in the middle of the whole veil.
    const QSize cardSize = card.deviceIndependentSize().toSize();
    painter.drawImage(
        QRect(QPoint((size.width() - cardSize.width()) / 2, (size.height() - cardSize.height()) / 2), cardSize), card);
}

void RestVeil::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_picture);
}

void RestVeil::PlaceControls()
{
    constexpr int kGap = 12;
    const int cardBottom = (height() + kRestCardSize.height()) / 2;
    m_worked->setGeometry(
        (width() - kRestCardSize.width()) / 2, cardBottom + kGap, kRestCardSize.width(), m_worked->sizeHint().height());
    const QSize putOff = m_putOff->sizeHint().expandedTo(QSize(140, 32));
    const QSize skip = m_skip->sizeHint().expandedTo(QSize(140, 32));
    const int top = m_worked->geometry().bottom() + kGap;
    const int left = (width() - putOff.width() - kGap - skip.width()) / 2;
    m_putOff->setGeometry(QRect(QPoint(left, top), putOff));
    m_skip->setGeometry(QRect(QPoint(left + putOff.width() + kGap, top), skip));
}

void RestVeil::Choose(RestChoice choice)
{
    if (!isVisible()) {
        return;
    }
    Q_EMIT Chosen(choice);
    hide();
}

void RestVeil::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Choose(RestChoice::Rested);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RestVeil::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_idleBlock.reset();
    m_xScreenSaverOff.reset();
    // A hidden reminder is never shown again: its screen-sized picture need not stay in memory.
    m_picture = QImage();
    Q_EMIT Ended();
}
