#pragma once
#include <atomic>
#include <new>
#include <utility>

#include "model/events/Event.h"

namespace Tarnwell::Events {

// A handler whose cell lies inside its owner instead of on the heap: an owner made by the tens
// of thousands, each with a handler of its own, spares an allocation apiece. The owner keeps the
// count the cell starts with; handlers from Get() share the cell as any copy of a handler does.
// The owner's memory must outlive every handler taken from it: Shared() tells whether any is
// still out (in a list, or held by a list being invoked).
template <class A, class F>
class EmbeddedHandler {
public:
    template <class... G>
    explicit EmbeddedHandler(G&&... g) : cell_(std::forward<G>(g)...) {}
    EmbeddedHandler(const EmbeddedHandler&) = delete;
    EmbeddedHandler& operator=(const EmbeddedHandler&) = delete;

    // Makes the cell afresh for another function; no handler taken from it may be out.
    template <class... G>
    void Reset(G&&... g) {
        cell_.~Cell();
        ::new (static_cast<void*>(&cell_)) Cell(std::forward<G>(g)...);
    }

    Handler<A> Get() const {
        Handler<A> h;
        HandlerCore::Retain(&cell_);
        h.cell_ = &cell_;
        return h;
    }
    // Whether h is a handler taken from this one.
    bool Is(const HandlerCore& h) const { return h.cell_ == &cell_; }
    bool Shared() const { return cell_.refs.load(std::memory_order_acquire) > 1; }
    const F& Function() const { return cell_.fn; }
    // Where the cell lies, as Handler::Address() tells of a handler taken from it.
    const void* Address() const noexcept { return &cell_; }

private:
    using Typed = typename Handler<A>::Typed;
    using CellCore = HandlerCore::CellCore;
    struct Cell final : Typed {
        template <class... G>
        explicit Cell(G&&... g) : Typed(0, &Keep, &Run),
                                  fn(std::forward<G>(g)...) {}
        // The owner never lets go of its count: the cell goes with the owner.
        static void Keep(const CellCore*) noexcept {}
        static void Run(const Typed& t, A& e) { static_cast<const Cell&>(t).fn(e); }
        mutable F fn;
    };
    Cell cell_;
};

}  // namespace Tarnwell::Events
