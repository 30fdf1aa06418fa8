// Test main for windows: a QApplication on the offscreen platform with the modal tripwire installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "EndGStreamer.h"
#include "support/ModalTripwire.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ModalTripwire tripwire;
    app.installEventFilter(&tripwire);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    EndGStreamer();
    return result;
}
