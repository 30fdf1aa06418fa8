#pragma once

#include <QObject>

// Fails the test when a modal dialog shows that RunModal did not announce, and closes it, so that no test waits
// forever on a window nobody will answer.
class ModalTripwire final : public QObject {
    Q_OBJECT

public:
    static void Announce();
    // Takes back announcements of dialogs that never showed.
    static void Withdraw(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
