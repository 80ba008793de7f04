#include "platform/crash/MinimalErrorHandler.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test executable runs with a QApplication on the offscreen platform, so widget and
// data tests alike can use Qt's event loop, and with the program's standard error handling.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    MinimalErrorHandler::setAsStandard();
    return RUN_ALL_TESTS();
}
