#pragma once

#include <functional>
#include <vector>

class QWidget;

using ModalStep = std::function<void(QWidget*)>;

// Runs trigger, which opens a modal dialog with exec(), and calls interact with that dialog once it shows. The
// interaction must close the dialog; if no modal dialog appears within the time limit the test fails instead of
// hanging.
void RunModal(const std::function<void()>& trigger, const ModalStep& interact, int timeoutMs = 5000);

// The same for an action that opens several modal dialogs one after the other (a password, then an editor): each
// step gets the next dialog that shows.
void RunModalSequence(const std::function<void()>& trigger, std::vector<ModalStep> steps, int timeoutMs = 5000);
