#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "model/events/Event.h"

namespace Tarnwell::Names::Variables {

// The events of one object, one multicast per kind. The table is allocated on the first
// subscription, so an object nobody listens to carries one null pointer and raising an event
// on it costs a test and allocates nothing.
template <class Kind, class Args, std::size_t N>
class EventTable {
public:
    using Handler = Events::Handler<Args>;

    void Add(Kind kind, const Handler& h) {
        if (!h) return;
        if (!table_) table_ = std::make_unique<Table>();
        table_->handlers[Index(kind)] += h;
    }
    void Remove(Kind kind, const Handler& h) {
        if (table_) table_->handlers[Index(kind)] -= h;
    }
    // Subscribes fn and returns the token that removes it; the token does nothing once the
    // table is gone. The handler's cell holds fn itself, not a std::function around it: a large
    // model subscribes a few times for each of its variables.
    template <class F>
    Events::Subscription Subscribe(Kind kind, F&& fn) {
        Handler h(std::forward<F>(fn));
        Add(kind, h);
        return Events::Subscription(table_->lifetime.Watch(), [this, kind, h] { Remove(kind, h); });
    }
    // Subscribes fn to two kinds as one handler, standing in each kind's list where a handler of
    // its own would; the token removes it from both. A subscriber that answers both kinds alike
    // pays for one handler.
    template <class F>
    Events::Subscription Subscribe(Kind a, Kind b, F&& fn) {
        Handler h(std::forward<F>(fn));
        Add(a, h);
        Add(b, h);
        return Events::Subscription(table_->lifetime.Watch(), [this, a, b, h] {
            Remove(a, h);
            Remove(b, h);
        });
    }

    bool Has(Kind kind) const { return table_ && !table_->handlers[Index(kind)].IsEmpty(); }
    void Invoke(Kind kind, Args& args) const {
        if (table_) table_->handlers[Index(kind)].Invoke(args);
    }
    // Builds the arguments only when somebody listens.
    template <class... A>
    void Raise(Kind kind, A&&... a) const {
        if (!Has(kind)) return;
        Args args{std::forward<A>(a)...};
        table_->handlers[Index(kind)].Invoke(args);
    }

private:
    static std::size_t Index(Kind kind) { return static_cast<std::size_t>(kind); }
    struct Table {
        std::array<Events::Multicast<Args>, N> handlers;
        Events::Lifetime lifetime;
    };
    std::unique_ptr<Table> table_;
};

}  // namespace Tarnwell::Names::Variables
