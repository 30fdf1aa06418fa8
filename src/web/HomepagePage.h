#pragma once

#include <QWidget>

#include "platform/Platform.h"

class WaterPicture;

// The homepage page of the main window: a picture under moving water and the link to the maker's web site.
class HomepagePage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomepagePage)

public:
    explicit HomepagePage(const Platform& platform, QWidget* parent = nullptr);

    WaterPicture* Water() const { return m_water; }

private:
    const Platform& m_platform;
    QWidget* m_form = nullptr;
    WaterPicture* m_water = nullptr;
};
