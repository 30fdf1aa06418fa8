// Test main for logic that needs no window: a QCoreApplication, so a stray widget aborts the test.
#include <gtest/gtest.h>

#include <QCoreApplication>

// GStreamer is linked only into the tests that play sound; in the others these weak references stay null.
extern "C" {
__attribute__((weak)) int gst_is_initialized();
__attribute__((weak)) void gst_deinit();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // GStreamer frees its registry and plugins only here, so the leak check at exit sees what remains of ours.
    if (gst_is_initialized != nullptr && gst_is_initialized()) {
        gst_deinit();
    }
    return result;
}
