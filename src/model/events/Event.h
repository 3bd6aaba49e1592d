#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// Multicast handlers and subscription tokens, the plumbing of every event of the
// name system and the undo log. A handler has identity: removing it removes that very
// subscription, not an equal-looking callable.
//
// Opening a large model makes hundreds of thousands of subscriptions, so each costs at most one
// heap block: a handler is one counted cell holding its callable, a list of one handler is that
// cell alone, and a token keeps a small remover inside itself.
namespace Tarnwell::Events {

template <class A, class F>
class EmbeddedHandler;

// Arguments of an event that carries nothing.
struct EventArgs {
    static EventArgs& Empty() {
        static EventArgs e;
        return e;
    }
};

// The part of a handler that does not depend on its argument type: identity and markers.
// Lists of handlers are kept and edited through this part, so that every event type shares
// one compiled copy of that code; only the call itself is typed.
class HandlerCore {
public:
    HandlerCore(const HandlerCore& o) noexcept : cell_(o.cell_) { Retain(cell_); }
    HandlerCore(HandlerCore&& o) noexcept : cell_(std::exchange(o.cell_, nullptr)) {}
    HandlerCore& operator=(const HandlerCore& o) noexcept {
        HandlerCore keep(o);
        std::swap(cell_, keep.cell_);
        return *this;
    }
    HandlerCore& operator=(HandlerCore&& o) noexcept {
        HandlerCore keep(std::move(o));
        std::swap(cell_, keep.cell_);
        return *this;
    }
    ~HandlerCore() { Release(cell_); }

    explicit operator bool() const { return cell_ != nullptr; }
    unsigned Markers() const { return cell_ ? cell_->markers : 0u; }
    // Where the handler's shared cell lies, for a caller that asks for it ahead of a call.
    const void* Address() const noexcept { return cell_; }
    friend bool operator==(const HandlerCore& a, const HandlerCore& b) { return a.cell_ == b.cell_; }

protected:
    // The shared cell of a handler: its count of holders, its markers and how to free it. The
    // typed cell below adds the call and the callable itself.
    struct CellCore {
        using Destroy = void (*)(const CellCore*) noexcept;
        CellCore(unsigned m, Destroy d) : markers(m), destroy(d) {}
        mutable std::atomic<unsigned> refs{1};
        unsigned markers;
        Destroy destroy;
    };
    HandlerCore() = default;
    // Takes over the one count of a cell just made.
    explicit HandlerCore(const CellCore* made) noexcept : cell_(made) {}

    static void Retain(const CellCore* c) noexcept {
        if (c) c->refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(const CellCore* c) noexcept {
        if (c && c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) c->destroy(c);
    }

private:
    template <class A>
    friend class Handler;
    friend class MulticastCore;
    template <class A, class F>
    friend class EmbeddedHandler;
    const CellCore* cell_ = nullptr;
};

template <class A>
class Multicast;

template <class A>
class Handler : public HandlerCore {
public:
    Handler() = default;
    // markers: the agent marker interfaces that the handler's target implements; event
    // channels use them to choose the handler's slot. The callable is kept in the handler's
    // own cell (a std::function too, for callers that pass one).
    template <class F>
        requires(!std::is_base_of_v<HandlerCore, std::decay_t<F>> && std::is_invocable_v<std::decay_t<F>&, A&>)
    explicit Handler(F&& fn, unsigned markers = 0)
        : HandlerCore(new Cell<std::decay_t<F>>(markers, std::forward<F>(fn))) {}

    void operator()(A& e) const { Call(*cell_, e); }

private:
    friend class Multicast<A>;
    template <class B, class F>
    friend class EmbeddedHandler;
    struct Typed : CellCore {
        using Invoke = void (*)(const Typed&, A&);
        Typed(unsigned m, Destroy d, Invoke i) : CellCore(m, d), call(i) {}
        Invoke call;
    };
    template <class F>
    struct Cell final : Typed {
        template <class G>
        Cell(unsigned m, G&& g) : Typed(m, &Free, &Run), fn(std::forward<G>(g)) {}
        static void Free(const CellCore* c) noexcept { delete static_cast<const Cell*>(c); }
        static void Run(const Typed& t, A& e) { static_cast<const Cell&>(t).fn(e); }
        // Called as std::function calls its target: not as a const object.
        mutable F fn;
    };
    // c was made as a Handler<A>: a Multicast<A> takes only those into its list.
    static void Call(const CellCore& c, A& e) {
        const auto& t = static_cast<const Typed&>(c);
        t.call(t, e);
    }
};

// The list behind every Multicast, compiled once for all argument types. It is one word: empty,
// the cell of its one handler, or a counted block of cells, shared between copies and copied
// only when a shared one changes.
class MulticastCore {
public:
    MulticastCore() = default;
    MulticastCore(const MulticastCore& o) noexcept : bits_(o.bits_) { RetainBits(bits_); }
    MulticastCore(MulticastCore&& o) noexcept : bits_(std::exchange(o.bits_, 0)) {}
    MulticastCore& operator=(const MulticastCore& o) noexcept {
        MulticastCore keep(o);
        std::swap(bits_, keep.bits_);
        return *this;
    }
    MulticastCore& operator=(MulticastCore&& o) noexcept {
        MulticastCore keep(std::move(o));
        std::swap(bits_, keep.bits_);
        return *this;
    }
    ~MulticastCore() { ReleaseBits(bits_); }

    bool IsEmpty() const { return bits_ == 0; }
    std::size_t Count() const { return !bits_ ? 0 : IsBlock(bits_) ? BlockOf(bits_)->size : 1; }
    // Asks the processor, without waiting, for what an Invoke reads at one step of its walk: 0 the
    // list (the one handler's cell, or the block of cells), 1 the block's first cell. A loop that
    // raises an event on many sources asks a few sources ahead, deeper for the nearer ones, so that
    // their memory waits overlap. Reads only what the step before asked for; changes nothing.
    void Prefetch(int step) const noexcept {
        if (!bits_) return;
        if (step == 0) __builtin_prefetch(reinterpret_cast<const void*>(bits_ & ~std::uintptr_t{1}));
        else if (step == 1 && IsBlock(bits_)) __builtin_prefetch(BlockOf(bits_)->Items()[0]);
    }

protected:
    using Cell = HandlerCore::CellCore;
    void Add(const HandlerCore& h);
    void Remove(const HandlerCore& h);

    // What a running Invoke holds: a change made meanwhile sees the list shared and copies it.
    class Held {
    public:
        explicit Held(const MulticastCore& m) noexcept : bits_(m.bits_) {
            RetainBits(bits_);
            if (!IsBlock(bits_)) one_ = reinterpret_cast<const Cell*>(bits_);
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held() { ReleaseBits(bits_); }
        const Cell* const* begin() const { return IsBlock(bits_) ? BlockOf(bits_)->Items() : &one_; }
        const Cell* const* end() const {
            return IsBlock(bits_) ? BlockOf(bits_)->Items() + BlockOf(bits_)->size : &one_ + (one_ ? 1 : 0);
        }

    private:
        std::uintptr_t bits_;
        const Cell* one_ = nullptr;
    };

private:
    // Two or more handlers: the count of lists that hold the block, then the cells, each counted.
    struct alignas(alignof(void*)) Block {
        std::atomic<unsigned> refs{1};
        unsigned size = 0;
        unsigned capacity = 0;
        const Cell** Items() { return reinterpret_cast<const Cell**>(this + 1); }
        const Cell* const* Items() const { return reinterpret_cast<const Cell* const*>(this + 1); }
    };
    static bool IsBlock(std::uintptr_t bits) { return (bits & 1u) != 0; }
    static Block* BlockOf(std::uintptr_t bits) { return reinterpret_cast<Block*>(bits & ~std::uintptr_t{1}); }
    static Block* MakeBlock(unsigned capacity);
    static void FreeBlock(Block* b) noexcept;
    static void RetainBits(std::uintptr_t bits) noexcept {
        if (IsBlock(bits)) BlockOf(bits)->refs.fetch_add(1, std::memory_order_relaxed);
        else HandlerCore::Retain(reinterpret_cast<const Cell*>(bits));
    }
    static void ReleaseBits(std::uintptr_t bits) noexcept;

    std::uintptr_t bits_ = 0;
};

// A list of handlers called in the order in which they were added, with value semantics: a
// copy never sees later changes of the original. The list is shared between copies and copied
// only when a shared one changes, so a source that many subscribe to grows in place.
template <class A>
class Multicast : public MulticastCore {
public:
    Multicast() = default;

    friend Multicast operator+(const Multicast& m, const Handler<A>& h) {
        Multicast r = m;
        r.Add(h);
        return r;
    }

    // Removes the last occurrence of h; an empty result holds nothing.
    friend Multicast operator-(const Multicast& m, const Handler<A>& h) {
        Multicast r = m;
        r.Remove(h);
        return r;
    }

    Multicast& operator+=(const Handler<A>& h) {
        Add(h);
        return *this;
    }
    Multicast& operator-=(const Handler<A>& h) {
        Remove(h);
        return *this;
    }

    // Calls every handler of this value; subscriptions made or removed meanwhile do not
    // change the list being called.
    void Invoke(A& e) const {
        if (IsEmpty()) return;
        const Held keep(*this);
        for (const Cell* c : keep) Handler<A>::Call(*c, e);
    }
};

// Watched by subscription tokens so that a token outliving its event source does nothing.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    std::weak_ptr<const char> Watch() const {
        if (!anchor_) anchor_ = std::make_shared<const char>('\0');
        return anchor_;
    }
    // Asks for what a Watch touches, a while before it: the count of watchers beside the anchor.
    void Prefetch() const noexcept {
        if (anchor_) __builtin_prefetch(anchor_.get());
    }

private:
    mutable std::shared_ptr<const char> anchor_;
};

// Removes its handler when destroyed or reset, unless the event source is gone already. A
// remover of a few words (a source, a member pointer and a handler) is kept inside the token;
// a larger one goes to the heap.
class Subscription {
public:
    Subscription() = default;
    template <class F>
        requires(std::is_invocable_v<std::decay_t<F>&> && !std::is_same_v<std::decay_t<F>, std::function<void()>> &&
                 !std::is_same_v<std::decay_t<F>, Subscription>)
    Subscription(std::weak_ptr<const char> source, F&& remove) : source_(std::move(source)) {
        Emplace<std::decay_t<F>>(std::forward<F>(remove));
    }
    // An empty remove makes an empty token.
    Subscription(std::weak_ptr<const char> source, std::function<void()> remove) : source_(std::move(source)) {
        if (remove) Emplace<std::function<void()>>(std::move(remove));
    }
    Subscription(Subscription&& o) noexcept : source_(std::move(o.source_)) { Take(o); }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            source_ = std::move(o.source_);
            Take(o);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // The remover leaves the token before it runs, so a token reset again or given a new
    // subscription meanwhile is already empty.
    void Reset() {
        if (const Ops* ops = std::exchange(ops_, nullptr)) ops->run(buffer_, !source_.expired());
    }
    explicit operator bool() const { return ops_ != nullptr; }

private:
    static constexpr std::size_t InlineSize = 4 * sizeof(void*);
    struct Ops {
        // Takes the remover out of the buffer and runs it if asked.
        void (*run)(void* at, bool call);
        void (*move)(void* to, void* from) noexcept;
    };
    template <class F>
    static constexpr bool Fits =
        sizeof(F) <= InlineSize && alignof(F) <= alignof(void*) && std::is_nothrow_move_constructible_v<F>;

    template <class F>
    struct Inline {
        static void Run(void* at, bool call) {
            F* stored = std::launder(static_cast<F*>(at));
            F f(std::move(*stored));
            stored->~F();
            if (call) f();
        }
        static void Move(void* to, void* from) noexcept {
            F* stored = std::launder(static_cast<F*>(from));
            ::new (to) F(std::move(*stored));
            stored->~F();
        }
        static constexpr Ops ops{&Run, &Move};
    };
    template <class F>
    struct Boxed {
        static void Run(void* at, bool call) {
            std::unique_ptr<F> f(*std::launder(static_cast<F**>(at)));
            if (call) (*f)();
        }
        static void Move(void* to, void* from) noexcept { ::new (to) F*(*std::launder(static_cast<F**>(from))); }
        static constexpr Ops ops{&Run, &Move};
    };

    template <class F, class G>
    void Emplace(G&& remove) {
        if constexpr (Fits<F>) {
            ::new (static_cast<void*>(buffer_)) F(std::forward<G>(remove));
            ops_ = &Inline<F>::ops;
        } else {
            ::new (static_cast<void*>(buffer_)) F*(new F(std::forward<G>(remove)));
            ops_ = &Boxed<F>::ops;
        }
    }
    void Take(Subscription& o) noexcept {
        if ((ops_ = std::exchange(o.ops_, nullptr))) ops_->move(buffer_, o.buffer_);
    }

    std::weak_ptr<const char> source_;
    const Ops* ops_ = nullptr;
    alignas(void*) unsigned char buffer_[InlineSize];
};

// Subscribes fn through an add/remove pair of a source that has a Lifetime() and returns the
// token that undoes it.
template <class A, class S, class F>
Subscription Subscribe(S& source, void (S::*add)(const Handler<A>&), void (S::*remove)(const Handler<A>&), F&& fn,
                       unsigned markers = 0) {
    Handler<A> h(std::forward<F>(fn), markers);
    (source.*add)(h);
    S* s = &source;
    return Subscription(source.Lifetime().Watch(), [s, remove, h = std::move(h)] { (s->*remove)(h); });
}

}  // namespace Tarnwell::Events
