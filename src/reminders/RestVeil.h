#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QWidget>

#include "reminders/RestReminder.h"

class InhibitLock;
class QLabel;
class QPushButton;
class Inhibitor;
class XScreenSaverSuspension;

// The rest reminder: a veil over the whole primary screen, reaching 10 pixels beyond its right and bottom edges, with
// the reminder card in its middle and under it how long the user has worked and two buttons, "In 5 minutes" and
// "Skip this break". It stays above every window, takes every click and has no taskbar entry. Esc while it has the
// focus (the break is taken) or either button hides it, telling the choice and then Ended; a hidden veil is never
// shown again. While it shows, the screen saver, the monitor's power-off and the system's idle actions and sleep are
// kept away.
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

    // Covers the screen and takes the focus; workedMinutes is the work since the last break.
    void Open(int workedMinutes = 0);
    // What the veil shows, at its own size in the screen's pixels (carrying its device pixel ratio).
    const QImage& Picture() const { return m_picture; }

    QLabel* WorkedText() const { return m_worked; }
    QPushButton* PutOffButton() const { return m_putOff; }
    QPushButton* SkipButton() const { return m_skip; }

Q_SIGNALS:
    // What the user did, just before the veil hides.
    void Chosen(RestChoice choice);
    // The veil was hidden and is done with.
    void Ended();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildPicture(const QRect& screen);
    void Choose(RestChoice choice);
    // The text and buttons stand under the card, in the middle of the veil.
    void PlaceControls();

    Inhibitor& m_inhibitor;
    bool m_seeThrough = true;
    QImage m_picture;
    QLabel* m_worked = nullptr;
    QPushButton* m_putOff = nullptr;
    QPushButton* m_skip = nullptr;
    std::unique_ptr<InhibitLock> m_idleBlock;
    std::unique_ptr<XScreenSaverSuspension> m_xScreenSaverOff;
};
