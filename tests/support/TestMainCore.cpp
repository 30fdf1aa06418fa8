// Test main for logic that needs no window: a QCoreApplication, so a stray widget aborts the test.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "EndGStreamer.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    EndGStreamer();
    return result;
}
