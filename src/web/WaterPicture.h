#pragma once

#include <vector>

#include <QImage>
#include <QTimer>
#include <QWidget>

// A picture under gently moving water: drops fall on it now and then, and where the mouse passes, and their ripples
// bend and light the picture as they spread and fade. It moves only while it is shown.
class WaterPicture final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaterPicture)

public:
    static constexpr int kFrameMs = 40;
    static constexpr int kDropEveryFrames = 30;

    explicit WaterPicture(QImage picture, QWidget* parent = nullptr);

    bool IsMoving() const { return m_frames.isActive(); }
    // Lets a drop fall at a point of the widget.
    void Drop(QPoint at, int strength);
    // One step of the water and the picture it gives.
    void Step();
    const QImage& Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Reset();

    QImage m_picture;
    QImage m_scaled;
    QImage m_frame;
    // Water heights of this step and the last, one per pixel.
    std::vector<int> m_height;
    std::vector<int> m_previous;
    int m_framesToDrop = 0;
    QTimer m_frames;
};
