#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QWidget>

class InhibitLock;
class Inhibitor;
class XScreenSaverSuspension;

// The rest reminder: a veil over the whole primary screen, reaching 10 pixels beyond its right and bottom edges, with
// the reminder card in its middle. It stays above every window, takes every click, has no taskbar entry, and hides
// when Esc is pressed while it has the focus, telling Ended; a hidden veil is never shown again, and its owner
// deletes it. While it shows, the screen saver, the
// monitor's power-off and the system's idle actions and sleep are kept away.
//
// A window of X11 is see-through only while a compositing manager runs; without one the veil shows the screen as it
// was just before it opened, darkened by the same backdrop, so it looks the same.
class RestVeil final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RestVeil)

public:
    // Asked when the reminder opens; the display's own answer unless a test gives one.
    using SeeThroughCheck = std::function<bool()>;

    explicit RestVeil(Inhibitor& inhibitor, SeeThroughCheck seeThrough = {}, QWidget* parent = nullptr);
    ~RestVeil() override;

    // Covers the screen and takes the focus.
    void Open();
    // What the veil shows, at its own size.
    const QImage& Picture() const { return m_picture; }

Q_SIGNALS:
    // The veil was hidden (Esc) and is done with.
    void Ended();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildPicture(const QRect& screen);

    Inhibitor& m_inhibitor;
    bool m_seeThrough = true;
    QImage m_picture;
    std::unique_ptr<InhibitLock> m_idleBlock;
    std::unique_ptr<XScreenSaverSuspension> m_xScreenSaverOff;
};
