/*
 * Hands actions from the calling thread to the Qt application object's thread, returning before
 * they run.
 */
#include "QtUiDispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <exception>
#include <string>

namespace Simulation::Quendel::Experiments::Presentation::Widgets {

void QtUiDispatcher::Post(std::function<void()> action) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !action) return;
    // The queued connection defers the action even when the caller is already on the application's
    // thread, and the lambda owns it until then.
    QMetaObject::invokeMethod(
        app,
        [action = std::move(action)] {
            try {
                action();
            } catch (const std::exception& e) {
                std::string text = std::string("\n") + e.what() + "\n";
                std::fwrite(text.data(), 1, text.size(), stderr);
            } catch (...) {
                std::fputs("\nAn unknown error has occurred.\n", stderr);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace Simulation::Quendel::Experiments::Presentation::Widgets
