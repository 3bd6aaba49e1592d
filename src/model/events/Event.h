#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Immutable multicast handlers and subscription tokens, the plumbing of every event of the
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

template <class A>
class Handler {
public:
    Handler() = default;
    // markers: the agent marker interfaces that the handler's target implements; event
    // channels use them to choose the handler's slot.
    explicit Handler(std::function<void(A&)> fn, unsigned markers = 0)
        : cell_(std::make_shared<const Cell>(Cell{std::move(fn), markers})) {}

    void operator()(A& e) const { cell_->fn(e); }
    explicit operator bool() const { return cell_ != nullptr; }
    unsigned Markers() const { return cell_ ? cell_->markers : 0u; }
    friend bool operator==(const Handler& a, const Handler& b) { return a.cell_ == b.cell_; }

private:
    struct Cell {
        std::function<void(A&)> fn;
        unsigned markers;
    };
    std::shared_ptr<const Cell> cell_;
};

// An immutable list of handlers called in the order in which they were added.
template <class A>
class Multicast {
public:
    Multicast() = default;

    bool IsEmpty() const { return !list_ || list_->empty(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }

    friend Multicast operator+(const Multicast& m, const Handler<A>& h) {
        if (!h) return m;
        auto list = std::make_shared<std::vector<Handler<A>>>();
        if (m.list_) *list = *m.list_;
        list->push_back(h);
        return Multicast(std::move(list));
    }

    // Removes the last occurrence of h; an empty result holds nothing.
    friend Multicast operator-(const Multicast& m, const Handler<A>& h) {
        if (!h || m.IsEmpty()) return m;
        auto it = std::find(m.list_->rbegin(), m.list_->rend(), h);
        if (it == m.list_->rend()) return m;
        if (m.list_->size() == 1) return Multicast();
        auto list = std::make_shared<std::vector<Handler<A>>>(*m.list_);
        list->erase(list->begin() + (std::distance(it, m.list_->rend()) - 1));
        return Multicast(std::move(list));
    }

    Multicast& operator+=(const Handler<A>& h) { return *this = *this + h; }
    Multicast& operator-=(const Handler<A>& h) { return *this = *this - h; }

    // Calls every handler of this value; subscriptions made or removed meanwhile do not
    // change the list being called.
    void Invoke(A& e) const {
        if (IsEmpty()) return;
        auto keep = list_;
        for (const auto& h : *keep) h(e);
    }

private:
    explicit Multicast(std::shared_ptr<const std::vector<Handler<A>>> l) : list_(std::move(l)) {}
    std::shared_ptr<const std::vector<Handler<A>>> list_;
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
