#include "web/OpenLink.h"

#include <QPointer>
#include <QWidget>

#include "platform/Browser.h"
#include "platform/LocalisedText.h"
#include "platform/MessageBoxes.h"

using namespace Qt::StringLiterals;

void OpenLink(Browser& browser, MessageBoxes& messageBoxes, QWidget* parent, const QString& address)
{
    // The parent may be gone by the time a browser has failed.
    browser.OpenInBrowser(address, [&messageBoxes, parent = QPointer<QWidget>(parent), address] {
        messageBoxes.Show(parent, FillPlaceholders(Text(u"Main", u"link_not_opened"), { address }), u"Velmora"_s,
            MessageButtons::Ok, MessageIcon::Warning);
    });
}
