#include <gtest/gtest.h>

#include <QApplication>

// The chart text needs the application's font database, and the widget adapter an application:
// the tests run inside one, on the offscreen platform unless another is asked for.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
