/*
 * Runs a callback on a repeating Qt timer and reports its exceptions rather than letting them into
 * the event loop.
 */
#include "Tarnwell.Diagrams.Controls/panel/ScrollTimer.h"

#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"

namespace Tarnwell::Diagrams::Controls::Platform {

void ScrollTimer::Start(std::chrono::milliseconds period, std::function<void()> tick) {
    // Start may be called again: the former tick must not run beside the new one.
    timer_.disconnect();
    QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(tick)] {
        try {
            tick();
        } catch (...) {
            DiagramPanel::Report("auto-scroll", std::current_exception());
        }
    });
    timer_.start(period);
}

}  // namespace Tarnwell::Diagrams::Controls::Platform
