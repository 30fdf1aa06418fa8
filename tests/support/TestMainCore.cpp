// Test main for logic that needs no window: a QCoreApplication, so a stray widget aborts the test.
#include <clocale>

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
