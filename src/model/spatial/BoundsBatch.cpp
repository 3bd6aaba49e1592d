#include "model/spatial/BoundsBatch.h"

#include <algorithm>
#include <vector>

namespace Tarnwell::Diagrams::Geometric {

namespace {

// Per thread: only the user interface thread edits diagrams, and a batch never spans threads.
// The depth has no destructor, so collections that go at the program's exit, after the thread's
// own objects, still find no batch open and never reach the list.
thread_local std::int32_t depth = 0;
// Whether the list may hold anything, for the same reason.
thread_local bool listed = false;

struct BatchState {
    std::vector<IDeferredBounds*> waiting;
};

BatchState& State() {
    thread_local BatchState state;
    return state;
}

}  // namespace

void BoundsBatch::Begin() { ++depth; }

void BoundsBatch::End() noexcept {
    if (depth == 0) return;
    if (--depth > 0) return;
    if (!listed) return;
    BatchState& s = State();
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
    listed = false;
}

bool BoundsBatch::IsOpen() { return depth > 0; }

void BoundsBatch::Enlist(IDeferredBounds& collection) {
    auto& w = State().waiting;
    if (std::find(w.begin(), w.end(), &collection) == w.end()) w.push_back(&collection);
    listed = true;
}

void BoundsBatch::Withdraw(IDeferredBounds& collection) {
    if (!listed) return;
    auto& w = State().waiting;
    w.erase(std::remove(w.begin(), w.end(), &collection), w.end());
}

}  // namespace Tarnwell::Diagrams::Geometric
