// The main of the test binaries with windows: a QApplication on the offscreen platform (unless
// the caller chose another), the screen's dialog handler under the tests' scripted ones, then
// GoogleTest.

#include "ui/Dialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tavo::ui::usaDialogosDaTela();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
