#pragma once

#include <QWidget>

#include "platform/Platform.h"

class CWaterPicture;

// The homepage page of the main window: a picture under moving water and the link to the maker's web site.
class CHomepageDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHomepageDlg)

public:
    explicit CHomepageDlg(const Platform& platform, QWidget* parent = nullptr);

    CWaterPicture* Water() const { return m_water; }

private:
    const Platform& m_platform;
    QWidget* m_form = nullptr;
    CWaterPicture* m_water = nullptr;
};
