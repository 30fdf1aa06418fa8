/*
 * Fills the homepage widget from its layout. It places an animated WaterPicture over the picture
 * label and rewrites the link to point at HomepageAddress. Clicking the link opens that address
 * through the platform's browser and message boxes.
 */
#include "web/HomepagePage.h"

#include <QLabel>

#include "platform/Browser.h"
#include "platform/ResourceSource.h"
#include "web/OpenLink.h"
#include "web/WaterPicture.h"
#include "web/WebAddresses.h"

using namespace Qt::StringLiterals;

HomepagePage::HomepagePage(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_form(LoadLayoutInto(u"dialog_152.ui", this))
{
    auto* picture = RequireChild<QLabel>(m_form, u"picture_1083");
    // The water widget is a child of the label, so the label owns and deletes it. It is sized to
    // cover the label exactly.
    m_water = new WaterPicture(QImage(ResourceSource::Path(u"bitmap_225.png")), picture);
    m_water->setGeometry(picture->rect());

    // The link shows the address the program was built with, whatever the layout says.
    auto* link = RequireChild<QLabel>(m_form, u"link_1064");
    // The address is escaped because it goes into HTML twice, as the href and as the visible text.
    const QString address = HomepageAddress().toHtmlEscaped();
    link->setText(u"<a href=\"%1\">%1</a>"_s.arg(address));
    connect(link, &QLabel::linkActivated, this,
        [this] { OpenLink(m_platform.browser, m_platform.messageBoxes, this, HomepageAddress()); });
}
