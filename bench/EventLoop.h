#pragma once
// The turns of the event loop that a step of the user interface takes.
#include <QApplication>
#include <QEvent>
#include <QObject>

namespace Tarnwell::Bench {

// Counts the paint events of the objects it filters.
struct PaintCounter : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++n;
        return false;
    }
};

// Turns of the event loop until it has painted what was left to paint: what a step posts is
// delivered a turn later, and what that changes is painted a turn after that. Ends after three
// turns in a row without a paint.
inline void Settle() {
    PaintCounter paints;
    qApp->installEventFilter(&paints);
    for (int turn = 0, quiet = 0; turn < 100 && quiet < 3; ++turn) {
        const int before = paints.n;
        QApplication::processEvents();
        quiet = paints.n == before ? quiet + 1 : 0;
    }
    qApp->removeEventFilter(&paints);
}

}  // namespace Tarnwell::Bench
