#include "model/spatial/BoundsBatch.h"

#include <algorithm>
#include <vector>

namespace Tarnwell::Diagrams::Geometric {

namespace {

// Per thread: only the user interface thread edits diagrams, and a batch never spans threads.
struct BatchState {
    std::int32_t depth = 0;
    std::vector<IDeferredBounds*> waiting;
};

BatchState& State() {
    thread_local BatchState state;
    return state;
}

}  // namespace

void BoundsBatch::Begin() { ++State().depth; }

void BoundsBatch::End() noexcept {
    BatchState& s = State();
    if (s.depth == 0) return;
    if (--s.depth > 0) return;
    // A flush may raise events whose handlers change bounds again: those apply at once now,
    // or enlist anew if a handler opens a batch of its own.
    while (!s.waiting.empty()) {
        IDeferredBounds* c = s.waiting.front();
        s.waiting.erase(s.waiting.begin());
        try {
            c->FlushBounds();
        } catch (...) {
            // Bounds are derived state; the next change recomputes them.
        }
    }
}

bool BoundsBatch::IsOpen() { return State().depth > 0; }

void BoundsBatch::Enlist(IDeferredBounds& collection) {
    auto& w = State().waiting;
    if (std::find(w.begin(), w.end(), &collection) == w.end()) w.push_back(&collection);
}

void BoundsBatch::Withdraw(IDeferredBounds& collection) {
    auto& w = State().waiting;
    w.erase(std::remove(w.begin(), w.end(), &collection), w.end());
}

}  // namespace Tarnwell::Diagrams::Geometric
