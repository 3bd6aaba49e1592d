#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Multicast handlers and subscription tokens, the plumbing of every event of the
// name system and the undo log. A handler has identity: removing it removes that very
// subscription, not an equal-looking callable.
namespace Tarnwell::Events {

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
    explicit operator bool() const { return cell_ != nullptr; }
    unsigned Markers() const { return cell_ ? cell_->markers : 0u; }
    friend bool operator==(const HandlerCore& a, const HandlerCore& b) { return a.cell_ == b.cell_; }

protected:
    struct CellCore {
        unsigned markers;
    };
    HandlerCore() = default;
    explicit HandlerCore(std::shared_ptr<const CellCore> cell) : cell_(std::move(cell)) {}

private:
    template <class A>
    friend class Handler;
    friend class MulticastCore;
    std::shared_ptr<const CellCore> cell_;
};

template <class A>
class Multicast;

template <class A>
class Handler : public HandlerCore {
public:
    Handler() = default;
    // markers: the agent marker interfaces that the handler's target implements; event
    // channels use them to choose the handler's slot.
    explicit Handler(std::function<void(A&)> fn, unsigned markers = 0)
        : HandlerCore(std::make_shared<const Typed>(markers, std::move(fn))) {}

    void operator()(A& e) const { Call(*this, e); }

private:
    friend class Multicast<A>;
    struct Typed : CellCore {
        Typed(unsigned m, std::function<void(A&)> f) : CellCore{m}, fn(std::move(f)) {}
        std::function<void(A&)> fn;
    };
    // h was made as a Handler<A>: a Multicast<A> takes only those into its list.
    static void Call(const HandlerCore& h, A& e) { static_cast<const Typed&>(*h.cell_).fn(e); }
};

// The list behind every Multicast, compiled once for all argument types.
class MulticastCore {
public:
    bool IsEmpty() const { return !list_ || list_->empty(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }
    // Asks the processor, without waiting, for what an Invoke reads at one step of its walk: 0 the
    // list, 1 the list's storage, 2 the first handler. A loop that raises an event on many sources
    // asks a few sources ahead, deeper for the nearer ones, so that their memory waits overlap.
    // Reads only what the step before asked for; changes nothing.
    void Prefetch(int step) const noexcept {
        if (!list_) return;
        if (step == 0) __builtin_prefetch(list_.get());
        else if (list_->empty()) return;
        else if (step == 1) __builtin_prefetch(list_->data());
        else __builtin_prefetch(list_->front().cell_.get());
    }

protected:
    using List = std::vector<HandlerCore>;
    void Add(const HandlerCore& h);
    void Remove(const HandlerCore& h);
    // Held by a running Invoke: a change made meanwhile sees the list shared and copies it.
    std::shared_ptr<List> Snapshot() const { return list_; }

private:
    // The list, unshared: copied first when another value or a running Invoke holds it.
    List& Own(std::size_t extra);

    std::shared_ptr<List> list_;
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
        auto keep = Snapshot();
        for (const HandlerCore& h : *keep) Handler<A>::Call(h, e);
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

private:
    mutable std::shared_ptr<const char> anchor_;
};

// Removes its handler when destroyed or reset, unless the event source is gone already.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<const char> source, std::function<void()> remove)
        : source_(std::move(source)), remove_(std::move(remove)) {}
    Subscription(Subscription&& o) noexcept : source_(std::move(o.source_)), remove_(std::move(o.remove_)) {
        o.remove_ = nullptr;
    }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            source_ = std::move(o.source_);
            remove_ = std::move(o.remove_);
            o.remove_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        auto remove = std::move(remove_);
        remove_ = nullptr;
        if (remove && !source_.expired()) remove();
    }
    explicit operator bool() const { return remove_ != nullptr; }

private:
    std::weak_ptr<const char> source_;
    std::function<void()> remove_;
};

// Subscribes fn through an add/remove pair of a source that has a Lifetime() and returns the
// token that undoes it.
template <class A, class S>
Subscription Subscribe(S& source, void (S::*add)(const Handler<A>&), void (S::*remove)(const Handler<A>&),
                       std::function<void(A&)> fn, unsigned markers = 0) {
    Handler<A> h(std::move(fn), markers);
    (source.*add)(h);
    S* s = &source;
    return Subscription(source.Lifetime().Watch(), [s, remove, h] { (s->*remove)(h); });
}

}  // namespace Tarnwell::Events
