#pragma once
#include <cstdint>

namespace Tarnwell::Diagrams::Geometric {

// A collection whose bounds wait for the end of the outermost batch.
class IDeferredBounds {
public:
    // Recomputes the bounds if they still wait.
    virtual void FlushBounds() = 0;

protected:
    ~IDeferredBounds() = default;
};

// Brackets a run of changes (one graph operation, one undo or redo step) on the user interface
// thread: bounded collections that would recompute their bounds from scratch wait until the
// outermost bracket closes and then recompute once each, however many of their elements moved.
// Begin and End pair up; the scope form pairs them by itself.
class BoundsBatch {
public:
    BoundsBatch() { Begin(); }
    ~BoundsBatch() { End(); }
    BoundsBatch(const BoundsBatch&) = delete;
    BoundsBatch& operator=(const BoundsBatch&) = delete;

    static void Begin();
    // The outermost End flushes every waiting collection; a failure of one does not keep the
    // others waiting. An End without a Begin does nothing.
    static void End() noexcept;
    static bool IsOpen();
    // The collection waits for the outermost End; enlisting twice keeps one entry.
    static void Enlist(IDeferredBounds& collection);
    // A collection that goes away while waiting leaves the list.
    static void Withdraw(IDeferredBounds& collection);
};

}  // namespace Tarnwell::Diagrams::Geometric
