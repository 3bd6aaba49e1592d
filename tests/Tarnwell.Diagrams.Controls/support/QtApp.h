#pragma once
#include <QApplication>

namespace Tarnwell::Diagrams::Controls::Testing {

// The one application of the test program, made on first use (offscreen under CTest).
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "Tarnwell.Diagrams.Controls.Tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace Tarnwell::Diagrams::Controls::Testing
