#pragma once

#include <QStringView>

class QMenu;
class QWidget;

// Builds the first popup of a menu description ("menu_134.xml") from the current resource source. Every command
// carries its number as the action's data. None when the resource source lacks the menu.
QMenu* LoadPopupMenu(QStringView name, QWidget* parent);
