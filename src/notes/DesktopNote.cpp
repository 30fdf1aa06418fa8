#include "notes/DesktopNote.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "notes/NoteTextArea.h"
#include "notes/NoteRules.h"
#include "platform/LocalisedText.h"
#include "platform/ResourceSource.h"

using namespace Qt::StringLiterals;

namespace {

const NoteSkin& SkinOf(int skin)
{
    return kNoteSkins[size_t(skin)];
}

} // namespace

DesktopNote::DesktopNote(const Platform& platform, QString id, int skin)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , m_id(std::move(id))
    , m_skin(skin >= 0 && skin < kNoteSkinCount ? skin : 0)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Velmora"_s);

    m_textWindow = new NoteTextArea(platform, m_id.toStdString(), m_skin, this);
    m_textWindow->setGeometry(QRect(QPoint(0, 0), SkinSize(m_skin)));
    connect(m_textWindow, &NoteTextArea::ContextMenuAsked, this, &DesktopNote::ShowContextMenu);
    connect(m_textWindow, &NoteTextArea::PaperDragStarted, this, &DesktopNote::BeginDrag);
    connect(m_textWindow, &NoteTextArea::PaperDragMoved, this, &DesktopNote::FollowPointer);
    // A place is kept once the note rests, not at every step of a drag.
    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(400);
    connect(&m_restTimer, &QTimer::timeout, this, &DesktopNote::MovedByUser);

    LoadPicture();
    setFixedSize(SkinSize(m_skin));
    BuildMenu();

    // A new display or a change of the primary one nudges the note, as a change of resolution does.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        connect(screen, &QScreen::geometryChanged, this, &DesktopNote::OnDisplayChange);
    }
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &DesktopNote::OnDisplayChange);
}

DesktopNote::~DesktopNote() = default;

void DesktopNote::LoadPicture()
{
    // Drawn with the pixels of the screen: at a device pixel ratio of 2 the skin's @2x picture, of the same size.
    m_picture = ::LoadPicture(SkinOf(m_skin).picture, devicePixelRatioF());
    if (m_picture.isNull()) {
        // A library without the picture still gives a note to read and to grab.
        QImage plain(SkinSize(m_skin) * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        plain.setDevicePixelRatio(devicePixelRatioF());
        plain.fill(Qt::transparent);
        QPainter painter(&plain);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(200, 180, 90));
        painter.setBrush(QColor(255, 240, 150));
        painter.drawRoundedRect(QRectF(plain.rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
        painter.end();
        m_picture = QPixmap::fromImage(plain);
    }
}

void DesktopNote::UseWindowShape(bool composited)
{
    if (composited) {
        clearMask();
        return;
    }
    // Half-transparent edges and shadows would show as dark fringes on a window without transparency.
    // The mask is in the window's logical pixels, whatever pixels the picture has.
    const QImage picture = m_picture.toImage();
    QImage logical = picture.size() == SkinSize(m_skin)
        ? picture
        : picture.scaled(SkinSize(m_skin), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    logical.setDevicePixelRatio(1);
    setMask(QBitmap::fromImage(logical.createAlphaMask(Qt::ThresholdAlphaDither)));
}

void DesktopNote::ShowAt(const QPoint& topLeft)
{
    m_userMoving = false;
    setGeometry(QRect(topLeft, SkinSize(m_skin)));
    m_lastRect = geometry();
    show();
}

void DesktopNote::BuildMenu()
{
    m_menu = new QMenu(this);
    const auto add = [](QMenu* menu, const QString& text, int command) {
        QAction* action = menu->addAction(text);
        action->setData(command);
        return action;
    };
    add(m_menu, Text(u"NoteBackground", u"new"), kNewNoteCommand);
    add(m_menu, Text(u"NoteBackground", u"edit"), kEditNoteCommand);
    add(m_menu, Text(u"NoteBackground", u"delete"), kDeleteNoteCommand);
    m_skinMenu = m_menu->addMenu(Text(u"NoteBackground", u"skin"));
    add(m_menu, Text(u"NoteBackground", u"close"), kCloseNoteCommand);

    const std::pair<int, const char16_t*> skinItems[] = { { 0, u"skin0" }, { 1, u"skin1" }, { 3, u"skin3" },
        { 4, u"skin4" }, { 5, u"skin5" }, { 6, u"skin6" }, { 7, u"skin7" }, { 8, u"skin8" }, { 9, u"skin9" } };
    for (const auto& [skin, key] : skinItems) {
        add(m_skinMenu, Text(u"NoteBackground", key), kSkinCommand + skin)->setCheckable(true);
    }
    connect(m_menu, &QMenu::triggered, this, [this](const QAction* action) {
        if (action->data().isValid()) {
            Q_EMIT CommandChosen(action->data().toInt());
        }
    });
}

void DesktopNote::MarkSkin()
{
    for (QAction* action : m_skinMenu->actions()) {
        action->setChecked(action->data().toInt() == kSkinCommand + m_skin);
    }
}

void DesktopNote::ShowContextMenu(const QPoint& globalPos)
{
    MarkSkin();
    m_menu->popup(globalPos);
}

void DesktopNote::OnDisplayChange()
{
    const QRect last = m_lastRect;
    m_userMoving = false;
    move(last.topLeft() + QPoint(-1, 1));
}

void DesktopNote::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, m_picture);
}

void DesktopNote::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton) {
        // The right button opens the menu on release; its press does nothing.
        return;
    }
    BeginDrag(event->globalPosition().toPoint());
}

void DesktopNote::BeginDrag(const QPoint& pressGlobal)
{
    m_userMoving = true;
    // The window system moves the note as if its caption were grabbed; where it cannot (no window manager), the
    // note follows the pointer itself.
    QWindow* handle = windowHandle();
    m_dragging = handle == nullptr || !handle->startSystemMove();
    m_dragOffset = pressGlobal - pos();
}

void DesktopNote::FollowPointer(const QPoint& global)
{
    if (m_dragging) {
        move(global - m_dragOffset);
    }
}

void DesktopNote::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        FollowPointer(event->globalPosition().toPoint());
    }
}

void DesktopNote::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
    } else if (event->button() == Qt::RightButton) {
        ShowContextMenu(event->globalPosition().toPoint());
    }
}

void DesktopNote::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu belongs to the right button's release; the menu key does nothing.
    event->accept();
}

void DesktopNote::wheelEvent(QWheelEvent* event)
{
    event->accept();
    m_textWindow->ScrollLines(WheelScrollLines(event->angleDelta().y()));
}

void DesktopNote::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        m_textWindow->ScrollLines(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void DesktopNote::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    m_lastRect = geometry();
    if (m_userMoving) {
        m_restTimer.start();
    }
}
