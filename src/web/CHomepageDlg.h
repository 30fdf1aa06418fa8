#pragma once

#include <QWidget>

#include "platform/Platform.h"

// The homepage page of the main window: a picture and links to the product's web pages.
class CHomepageDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHomepageDlg)

public:
    explicit CHomepageDlg(const Platform& platform, QWidget* parent = nullptr);

private:
    const Platform& m_platform;
    QWidget* m_form = nullptr;
};
