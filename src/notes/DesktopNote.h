#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "platform/Platform.h"

class NoteTextArea;
class QMenu;

// The skin window of a desktop note: a frameless picture of a paper note, transparent where the picture is, with
// the note's text window over it. It is dragged by the window system's own move, from its edge or from the paper
// of its text window, tells when the user has moved it, carries the note's context menu,
// has no taskbar entry and never takes the keyboard focus from another program when it opens. Its skin, a row of
// kNoteSkins, gives the picture, its size and the layout of the text window.
class DesktopNote final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNote)

public:
    // The window of a note in a skin (0 to 9; any other number gives skin 0), complete with its text window and
    // menu, not yet shown.
    DesktopNote(const Platform& platform, QString id, int skin);
    ~DesktopNote() override;

    // Shows the note with its top-left corner at topLeft, at the size of its picture.
    void ShowAt(const QPoint& topLeft);

    // Without a compositor a window has no transparency: then it is cut to the opaque part of its picture.
    void UseWindowShape(bool composited);

    const QString& NoteId() const { return m_id; }
    int Skin() const { return m_skin; }
    NoteTextArea* TextWindow() const { return m_textWindow; }
    QMenu* ContextMenu() const { return m_menu; }
    QMenu* SkinMenu() const { return m_skinMenu; }
    const QRect& LastRect() const { return m_lastRect; }

    // Marks the note's skin in the skin menu and opens the context menu at a place on the screen.
    void ShowContextMenu(const QPoint& globalPos);
    void MarkSkin();
    // The display changed: the note moves one pixel left and one down from where it last stood.
    void OnDisplayChange();

    // A drag from a press at pressGlobal: the window system moves the note, or, where it cannot, the note follows
    // the pointer through FollowPointer.
    void BeginDrag(const QPoint& pressGlobal);
    void FollowPointer(const QPoint& global);

Q_SIGNALS:
    void CommandChosen(int command);
    // The user moved the note and it has stood still for a moment.
    void MovedByUser();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void LoadPicture();
    void BuildMenu();

    QString m_id;
    int m_skin;
    QPixmap m_picture;
    NoteTextArea* m_textWindow = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_skinMenu = nullptr;
    QRect m_lastRect;
    // Where the pointer took hold of the note, when the window system cannot move it itself.
    QPoint m_dragOffset;
    bool m_dragging = false;
    // Moves since the user last took hold of the note are the user's; the program's own placing is not.
    bool m_userMoving = false;
    QTimer m_restTimer;
};
