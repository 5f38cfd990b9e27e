// The main of the test binaries of the layers without widgets (data layer, ini, HTTP, system,
// rules): a QCoreApplication, then GoogleTest. Nothing here can open a window.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
