/*
 * Counts modal dialogs announced as expected and, installed as an application-wide event filter,
 * checks each modal dialog's Show event against that count: an announced dialog uses up one
 * announcement, and an unannounced one fails the test and is rejected.
 */
#include "support/ModalTripwire.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QDialog>
#include <QEvent>
#include <QMetaObject>

namespace {

int g_announced = 0;

} // namespace

void ModalTripwire::Announce()
{
    ++g_announced;
}

void ModalTripwire::Withdraw(int count)
{
    g_announced = std::max(0, g_announced - count);
}

bool ModalTripwire::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && dialog->isModal()) {
            if (g_announced > 0) {
                --g_announced;
            } else {
                ADD_FAILURE() << "Unexpected modal dialog: " << dialog->metaObject()->className() << " "
                              << dialog->windowTitle().toStdString();
                // Queued, so the rejection runs from the event loop after the Show event has been
                // handled rather than inside it.
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
