/*
 * Drives modal dialogs opened by a blocking trigger. Each expected dialog is first announced to
 * the tripwire. A 10 ms timer, which keeps firing inside the dialog's own exec() event loop, then
 * hands each newly shown active modal widget to the next step. If the deadline passes, or the
 * trigger returns with steps left over, the test fails and the unused announcements are withdrawn.
 */
#include "support/RunModal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "support/ModalTripwire.h"

void RunModal(const std::function<void()>& trigger, const ModalStep& interact, int timeoutMs)
{
    RunModalSequence(trigger, { interact }, timeoutMs);
}

void RunModalSequence(const std::function<void()>& trigger, std::vector<ModalStep> steps, int timeoutMs)
{
    for (std::size_t announced = 0; announced < steps.size(); ++announced) {
        ModalTripwire::Announce();
    }
    QObject context;
    QDeadlineTimer deadline(timeoutMs);
    std::size_t next = 0;
    QPointer<QWidget> previous;
    auto* poll = new QTimer(&context);
    QObject::connect(poll, &QTimer::timeout, &context, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Comparing with previous keeps one dialog from being handed to two steps while it is
        // still open.
        if (modal != nullptr && modal != previous && modal->isVisible()) {
            previous = modal;
            if (++next == steps.size()) {
                poll->stop();
            }
            steps[next - 1](modal);
        } else if (deadline.hasExpired()) {
            poll->stop();
            ADD_FAILURE() << "Modal dialog " << next + 1 << " of " << steps.size() << " did not appear";
        }
    });
    poll->start(10);
    trigger();
    if (next < steps.size()) {
        ADD_FAILURE() << "Only " << next << " of " << steps.size() << " modal dialogs appeared";
        ModalTripwire::Withdraw(int(steps.size() - next));
    }
}
