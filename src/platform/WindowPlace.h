#pragma once

#include <optional>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Where the user put a window on the desktop, as the configuration file keeps it: "x,y,screen", the top-left corner
// in the desktop's coordinates and the name of the screen it stood on.
QString WindowPlaceText(QPoint topLeft, QStringView screenName);

// A screen as placement sees it: its name and the part of it that windows may cover.
struct ScreenArea {
    QString name;
    QRect available;
};

// The top-left corner a kept place gives a window of a size: only when the place names one of the screens and the
// whole window lies within that screen's available area. A screen that is gone, a changed resolution or a damaged
// value gives none, and the window is placed as if nothing were kept.
std::optional<QPoint> KeptWindowPlace(QStringView text, QSize size, const QList<ScreenArea>& screens);
