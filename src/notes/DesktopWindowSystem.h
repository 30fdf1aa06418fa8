#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

// Asks the window manager to leave a window out of taskbars and pagers. Call it before the window is first shown.
void KeepOffTaskbar(QWidget* window);

// Whether a compositing manager runs on the display, so windows may be translucent, and when it goes away, so
// translucent windows can be cut to their pictures before their transparent parts show black (one that starts later
// changes nothing that looks wrong). On a display that is not X11 (Qt's offscreen platform in tests) translucency
// costs nothing, so it counts as running.
class CompositorWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompositorWatch)

public:
    explicit CompositorWatch(QObject* parent = nullptr);
    ~CompositorWatch() override;

    bool Running() const { return m_running; }
    // Asks the display again, and watches the compositor found.
    void Check();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void Stopped();

private:
    bool m_running = true;
    quint32 m_owner = 0;
};
