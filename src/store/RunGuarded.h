#pragma once

#include <functional>

class MessageBoxes;
class QWidget;

// Runs the work of a user action. While another program holds the database, the work waits a few seconds with the
// interface alive (DatabaseWait::UserAction). A database error ends only that work: its message (DatabaseErrorText)
// is shown in a box with the caption "Error" and the program goes on. Returns whether the work finished.
bool RunGuarded(MessageBoxes& messageBoxes, QWidget* parent, const std::function<void()>& work);

// Runs the work of a timer tick. It waits for a locked database only for a moment (DatabaseWait::TimerWork), and a
// database error is reported in a notice that asks for no answer, so the timers go on; the next tick tries again.
bool RunGuardedTimerWork(MessageBoxes& messageBoxes, QWidget* parent, const std::function<void()>& work);
