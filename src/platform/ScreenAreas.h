#pragma once

#include <optional>

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include "platform/WindowPlace.h"

class QWidget;

// The screens present now, by name and available area.
QList<ScreenArea> ScreenAreas();

// A window's place kept in the configuration file under a section and key, when it still fits a present screen.
std::optional<QPoint> ReadKeptPlace(const QString& configFile, QStringView section, QStringView key, QSize size);

// Keeps where a frameless window stands now, with the screen it stands on; false when the file cannot be written.
bool KeepPlace(const QString& configFile, QStringView section, QStringView key, const QWidget& window);
