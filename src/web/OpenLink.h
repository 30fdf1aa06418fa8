#pragma once

#include <QString>

class Browser;
class MessageBoxes;
class QWidget;

// Opens an address in the user's browser; when none can be started, a message gives the address to copy.
void OpenLink(Browser& browser, MessageBoxes& messageBoxes, QWidget* parent, const QString& address);
