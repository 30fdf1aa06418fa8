#pragma once

#include <functional>

class QWidget;

// Runs trigger, which opens a modal dialog with exec(), and calls interact with that dialog once it shows. The
// interaction must close the dialog; if no modal dialog appears within the time limit the test fails instead of
// hanging.
void RunModal(
    const std::function<void()>& trigger, const std::function<void(QWidget*)>& interact, int timeoutMs = 5000);
