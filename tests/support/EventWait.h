#pragma once
// Waits of the UI tests and screen programs that follow the program's events, never a clock.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

namespace Tarnwell::Testing {

// Handles events until done() holds. Each pass blocks until an event arrives, so the wait ends
// with the event that makes done() true; the single-shot limit only turns a hang into a failure.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs = 60000) {
    if (done()) return true;
    bool expired = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&expired] { expired = true; });
    limit.start(limitMs);
    while (!done() && !expired) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Handles what is queued, and what that posts in turn, until nothing is left.
inline void DrainEvents() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (;;) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents)) break;
    }
}

}  // namespace Tarnwell::Testing
