/*
 * Reads an XML menu description from the resource path and builds a QMenu from its first popup
 * element. Item elements become actions and separator elements become separators.
 */
#include "platform/MenuResource.h"

#include <QFile>
#include <QMenu>
#include <QXmlStreamReader>

#include "platform/ResourceSource.h"

using namespace Qt::StringLiterals;

QMenu* LoadPopupMenu(QStringView name, QWidget* parent)
{
    QFile file(ResourceSource::Path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    QXmlStreamReader xml(&file);
    QMenu* menu = nullptr;
    // Elements before the first popup are skipped. Reading stops at the first popup end tag after
    // the menu exists, so later popups are never read.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            if (xml.isEndElement() && xml.name() == u"popup" && menu != nullptr) {
                break;
            }
            continue;
        }
        if (xml.name() == u"popup" && menu == nullptr) {
            menu = new QMenu(xml.attributes().value(u"text"_s).toString(), parent);
        } else if (menu != nullptr && xml.name() == u"item") {
            QAction* action = menu->addAction(xml.attributes().value(u"text"_s).toString());
            // A missing or non-numeric id attribute gives 0 as the command number.
            action->setData(xml.attributes().value(u"id"_s).toInt());
        } else if (menu != nullptr && xml.name() == u"separator") {
            menu->addSeparator();
        }
    }
    // A parse error still returns whatever menu was built so far, or null when no popup began.
    if (xml.hasError()) {
        qWarning("Menu %s is malformed: %s", qUtf8Printable(file.fileName()), qUtf8Printable(xml.errorString()));
    }
    return menu;
}
