#pragma once
#include <algorithm>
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

// A list of handlers called in the order in which they were added, with value semantics: a
// copy never sees later changes of the original. The list is shared between copies and copied
// only when a shared one changes, so a source that many subscribe to grows in place.
template <class A>
class Multicast {
public:
    Multicast() = default;

    bool IsEmpty() const { return !list_ || list_->empty(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }

    friend Multicast operator+(const Multicast& m, const Handler<A>& h) {
        Multicast r = m;
        r += h;
        return r;
    }

    // Removes the last occurrence of h; an empty result holds nothing.
    friend Multicast operator-(const Multicast& m, const Handler<A>& h) {
        Multicast r = m;
        r -= h;
        return r;
    }

    Multicast& operator+=(const Handler<A>& h) {
        if (!h) return *this;
        Own(1).push_back(h);
        return *this;
    }
    Multicast& operator-=(const Handler<A>& h) {
        if (!h || IsEmpty()) return *this;
        auto it = std::find(list_->rbegin(), list_->rend(), h);
        if (it == list_->rend()) return *this;
        if (list_->size() == 1) {
            list_.reset();
            return *this;
        }
        auto at = std::distance(it, list_->rend()) - 1;
        std::vector<Handler<A>>& list = Own(0);
        list.erase(list.begin() + at);
        return *this;
    }

    // Calls every handler of this value; subscriptions made or removed meanwhile do not
    // change the list being called.
    void Invoke(A& e) const {
        if (IsEmpty()) return;
        // Held while calling: a change made meanwhile sees the list shared and copies it.
        auto keep = list_;
        for (const auto& h : *keep) h(e);
    }

private:
    // The list, unshared: copied first when another value or a running Invoke holds it.
    std::vector<Handler<A>>& Own(std::size_t extra) {
        if (!list_) {
            list_ = std::make_shared<std::vector<Handler<A>>>();
        } else if (list_.use_count() != 1) {
            auto copy = std::make_shared<std::vector<Handler<A>>>();
            copy->reserve(list_->size() + extra);
            copy->assign(list_->begin(), list_->end());
            list_ = std::move(copy);
        }
        return *list_;
    }

    std::shared_ptr<std::vector<Handler<A>>> list_;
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
