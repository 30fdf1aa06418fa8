#pragma once

#include <map>

#include <QString>

class QWidget;

// The desktop note windows by note identifier, ordered by the identifier's UTF-16 units. The main window owns it.
using NoteRegistry = std::map<QString, QWidget*>;
