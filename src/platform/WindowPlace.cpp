/*
 * Writes a window's place as "x,y,screen" and reads it back. A place that is read is accepted only
 * when it names one of the given screens and a window of the given size fits wholly within that
 * screen's available area.
 */
#include "platform/WindowPlace.h"

using namespace Qt::StringLiterals;

QString WindowPlaceText(QPoint topLeft, QStringView screenName)
{
    return u"%1,%2,%3"_s.arg(topLeft.x()).arg(topLeft.y()).arg(screenName);
}

std::optional<QPoint> KeptWindowPlace(QStringView text, QSize size, const QList<ScreenArea>& screens)
{
    // The screen's name may itself hold commas: it is everything after the second.
    const qsizetype firstComma = text.indexOf(u',');
    const qsizetype secondComma = firstComma < 0 ? -1 : text.indexOf(u',', firstComma + 1);
    if (secondComma < 0) {
        return std::nullopt;
    }
    bool xRead = false;
    bool yRead = false;
    // For "10,20,DP-1,left", x is 10, y is 20 and the screen name is "DP-1,left".
    const int x = text.first(firstComma).toInt(&xRead);
    const int y = text.sliced(firstComma + 1, secondComma - firstComma - 1).toInt(&yRead);
    const QStringView screenName = text.sliced(secondComma + 1);
    if (!xRead || !yRead) {
        return std::nullopt;
    }
    for (const ScreenArea& screen : screens) {
        if (screen.name == screenName && screen.available.contains(QRect(QPoint(x, y), size))) {
            return QPoint(x, y);
        }
    }
    return std::nullopt;
}
