#pragma once

#include <functional>

class MessageBoxes;
class QWidget;

// Runs the work of a user action or timer tick. A database error ends only that work: its message is shown with the
// caption "Error" and the program goes on. Returns whether the work finished.
bool RunGuarded(MessageBoxes& messageBoxes, QWidget* parent, const std::function<void()>& work);
