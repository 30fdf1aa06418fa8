// Test main for windows: a QApplication on the offscreen platform with the modal tripwire installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "support/ModalTripwire.h"

// GStreamer is linked only into the tests that play sound; in the others these weak references stay null.
extern "C" {
__attribute__((weak)) int gst_is_initialized();
__attribute__((weak)) void gst_deinit();
}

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
    // GStreamer frees its registry and plugins only here, so the leak check at exit sees what remains of ours.
    if (gst_is_initialized != nullptr && gst_is_initialized()) {
        gst_deinit();
    }
    return result;
}
