#include "support/RunModal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include "support/ModalTripwire.h"

void RunModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& interact, int timeoutMs)
{
    ModalTripwire::Announce();
    QObject context;
    QDeadlineTimer deadline(timeoutMs);
    auto* poll = new QTimer(&context);
    QObject::connect(poll, &QTimer::timeout, &context, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            interact(modal);
        } else if (deadline.hasExpired()) {
            poll->stop();
            ADD_FAILURE() << "No modal dialog appeared";
        }
    });
    poll->start(10);
    trigger();
}
