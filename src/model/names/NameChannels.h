/*
 * Sorts event handlers into slots by the marker bits they carry, so the order of calls depends on
 * what kind of target a handler has. The + and - operators both pick the slot through SlotOf, so a
 * handler is looked for in the slot it was added to. A channel is changed by building a new value
 * and assigning it, and an event is raised on a copy taken at the start.
 */
#pragma once
#include "model/names/NameEvents.h"

namespace Tarnwell::Names {

// Rename handlers in three slots called in a fixed order whatever the order of subscription:
// name collections, then the name system's agents, then everybody else. An empty channel
// stands for the missing one.
class NameChangeChannel {
public:
    using Multicast = Events::Multicast<NameChangeArgs>;

    NameChangeChannel() = default;
    // Here the slot follows the argument's position; the handler's markers are not consulted as
    // they are by +.
    static NameChangeChannel CreateFrom(const NameChangeHandler& collections, const NameChangeHandler& agents,
                                        const NameChangeHandler& others) {
        NameChangeChannel c;
        c.collections_ += collections;
        c.agents_ += agents;
        c.others_ += others;
        return c;
    }

    bool IsNull() const { return collections_.IsEmpty() && agents_.IsEmpty() && others_.IsEmpty(); }

    // The channel comes in by value and the changed copy goes out; a handler that tests false
    // changes nothing.
    friend NameChangeChannel operator+(NameChangeChannel c, const NameChangeHandler& h) {
        if (h) c.SlotOf(h) += h;
        return c;
    }
    friend NameChangeChannel operator-(NameChangeChannel c, const NameChangeHandler& h) {
        if (h) c.SlotOf(h) -= h;
        return c;
    }
    NameChangeChannel& operator+=(const NameChangeHandler& h) { return *this = *this + h; }
    NameChangeChannel& operator-=(const NameChangeHandler& h) { return *this = *this - h; }

    void Invoke(NameChangeArgs& e) const {
        // The calls run on a copy: a handler that uses += or -= on this channel assigns to the
        // channel itself, and nothing after this line reads its fields again.
        NameChangeChannel keep = *this;
        keep.collections_.Invoke(e);
        keep.agents_.Invoke(e);
        keep.others_.Invoke(e);
    }

private:
    Multicast& SlotOf(const NameChangeHandler& h) {
        // Collection is tested first, so a target with both markers (1 | 2 = 3) gets one place, in
        // collections_.
        if (h.Markers() & Marker::Collection) return collections_;
        if (h.Markers() & Marker::NameChangeAgent) return agents_;
        return others_;
    }
    Multicast collections_, agents_, others_;
};

// Two slots: the agents of the channel's marker and all other handlers. Post-event channels
// (raised after an addition) call the agents last, pre-event channels (before a removal) first.
template <class A, unsigned AgentMarker, bool AgentsFirst>
class AgentEventChannel {
public:
    using Multicast = Events::Multicast<A>;

    bool IsNull() const { return agents_.IsEmpty() && others_.IsEmpty(); }

    friend AgentEventChannel operator+(AgentEventChannel c, const Events::Handler<A>& h) {
        if (h) c.SlotOf(h) += h;
        return c;
    }
    friend AgentEventChannel operator-(AgentEventChannel c, const Events::Handler<A>& h) {
        if (h) c.SlotOf(h) -= h;
        return c;
    }
    AgentEventChannel& operator+=(const Events::Handler<A>& h) { return *this = *this + h; }
    AgentEventChannel& operator-=(const Events::Handler<A>& h) { return *this = *this - h; }

    void Invoke(A& e) const {
        AgentEventChannel keep = *this;
        // AgentsFirst is fixed by the channel type and just one of the two tests passes, so the
        // agents' slot is run once.
        if (AgentsFirst) keep.agents_.Invoke(e);
        keep.others_.Invoke(e);
        if (!AgentsFirst) keep.agents_.Invoke(e);
    }

private:
    // Just the channel's own marker counts: in NamePostEventChannel, which tests bit 8, a handler
    // marked 32 for ranges goes to others_.
    Multicast& SlotOf(const Events::Handler<A>& h) { return (h.Markers() & AgentMarker) ? agents_ : others_; }
    Multicast agents_, others_;
};

using IndexedNamePostEventChannel =
    AgentEventChannel<IndexedNameEventArgs, Marker::IndexedNamePostEventAgent, false>;
using IndexedNamePreEventChannel = AgentEventChannel<IndexedNameEventArgs, Marker::IndexedNamePreEventAgent, true>;
using NamePostEventChannel = AgentEventChannel<NameEventArgs, Marker::NamePostEventAgent, false>;
using NamePreEventChannel = AgentEventChannel<NameEventArgs, Marker::NamePreEventAgent, true>;
using NameRangePostEventChannel = AgentEventChannel<NameRangeEventArgs, Marker::NameRangePostEventAgent, false>;
using NameRangePreEventChannel = AgentEventChannel<NameRangeEventArgs, Marker::NameRangePreEventAgent, true>;

}  // namespace Tarnwell::Names
