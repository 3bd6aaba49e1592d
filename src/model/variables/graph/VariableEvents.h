#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <utility>

#include "model/events/Event.h"
#include "model/variables/graph/EventTable.h"

namespace Tarnwell::Names::Variables {

class Variable;
class VariableArgument;
class VariableSpace;
class VariableDomain;

// The plain events of a space, variable, argument or graph: each is raised by the hook of
// the same name with the prefix On.
enum class ElementEvent {
    Activating,
    Activated,
    Deactivating,
    Deactivated,
    Including,
    Included,
    Excluding,
    Excluded,
    ResolvedChanged,
    DefinedChanged,
    ConnectedChanged,
    ReferencedChanged,
    CompleteChanged,
    DegeneratedChanged,
    NameChanged,
    ArgumentChanged,
    PeriodResolvedChanged,
    PeriodDefinedChanged,
};
inline constexpr std::size_t ElementEventCount = 18;

// Arguments of an element's own events; only the two period events carry the period index.
struct ElementEventArgs {
    int PeriodIndex = -1;
};
using VariablePeriodEventArgs = ElementEventArgs;
using ElementEvents = EventTable<ElementEvent, ElementEventArgs, ElementEventCount>;

// The plain events of an element and their subscription; the root of every element class.
class ElementEventSource {
public:
    template <class F>
    Events::Subscription Subscribe(ElementEvent kind, F&& fn) {
        return events_.Subscribe(kind, std::forward<F>(fn));
    }
    void Add(ElementEvent kind, const ElementEvents::Handler& h) { events_.Add(kind, h); }
    void Remove(ElementEvent kind, const ElementEvents::Handler& h) { events_.Remove(kind, h); }

protected:
    ElementEventSource() = default;
    ~ElementEventSource() = default;
    void Raise(ElementEvent kind) const { events_.Raise(kind); }
    void RaisePeriod(ElementEvent kind, int index) const { events_.Raise(kind, index); }

private:
    ElementEvents events_;
};

// The single-member events of a collection: a domain collection raises DomainAdding as
// Adding, a variable collection VariableResolvedChanged as ResolvedChanged, and so on. Copy
// tables and dependency sets use the first four kinds only.
enum class MemberEvent {
    Adding,
    Added,
    Removing,
    Removed,
    Including,
    Included,
    Excluding,
    Excluded,
    ResolvedChanged,
    DefinedChanged,
    ConnectedChanged,
    ReferencedChanged,
    CompleteChanged,
    DegeneratedChanged,
    Renamed,
    ArgumentChanged,
};
inline constexpr std::size_t MemberEventCount = 16;

// The range events of a collection (SpaceRangeAdding as RangeAdding, and so on).
enum class MemberRangeEvent {
    RangeAdding,
    RangeAdded,
    RangeRemoving,
    RangeRemoved,
    RangeIncluding,
    RangeIncluded,
    RangeExcluding,
    RangeExcluded,
};
inline constexpr std::size_t MemberRangeEventCount = 8;

// One member of a collection.
template <class T>
struct MemberEventArgs {
    T* Member;
};
// A range of members: a view, valid only while the event is being raised.
template <class T>
struct MemberRangeEventArgs {
    std::span<T* const> Range;
};

using VariableEventArgs = MemberEventArgs<Variable>;
using VariableArgumentEventArgs = MemberEventArgs<VariableArgument>;
using VariableSpaceEventArgs = MemberEventArgs<VariableSpace>;
using VariableDomainEventArgs = MemberEventArgs<VariableDomain>;
using VariableRangeEventArgs = MemberRangeEventArgs<Variable>;
using VariableSpaceRangeEventArgs = MemberRangeEventArgs<VariableSpace>;
using VariableDomainRangeEventArgs = MemberRangeEventArgs<VariableDomain>;
using VariableArgumentRangeEventArgs = MemberRangeEventArgs<VariableArgument>;

using VariableEventHandler = Events::Handler<VariableEventArgs>;
using VariableArgumentEventHandler = Events::Handler<VariableArgumentEventArgs>;
using VariableSpaceEventHandler = Events::Handler<VariableSpaceEventArgs>;

// The events of a collection of members of one kind.
template <class T>
class MemberEvents {
public:
    using Single = EventTable<MemberEvent, MemberEventArgs<T>, MemberEventCount>;
    using Ranged = EventTable<MemberRangeEvent, MemberRangeEventArgs<T>, MemberRangeEventCount>;

    template <class F>
    Events::Subscription Subscribe(MemberEvent kind, F&& fn) {
        return single_.Subscribe(kind, std::forward<F>(fn));
    }
    template <class F>
    Events::Subscription Subscribe(MemberRangeEvent kind, F&& fn) {
        return range_.Subscribe(kind, std::forward<F>(fn));
    }
    void Add(MemberEvent kind, const typename Single::Handler& h) { single_.Add(kind, h); }
    void Remove(MemberEvent kind, const typename Single::Handler& h) { single_.Remove(kind, h); }
    void Add(MemberRangeEvent kind, const typename Ranged::Handler& h) { range_.Add(kind, h); }
    void Remove(MemberRangeEvent kind, const typename Ranged::Handler& h) { range_.Remove(kind, h); }
    bool Has(MemberEvent kind) const { return single_.Has(kind); }
    bool Has(MemberRangeEvent kind) const { return range_.Has(kind); }
    void Raise(MemberEvent kind, T& member) const { single_.Raise(kind, &member); }
    void Raise(MemberRangeEvent kind, std::span<T* const> range) const { range_.Raise(kind, range); }

private:
    Single single_;
    Ranged range_;
};

// The channel of a copy table or a dependency set: adding, added, removing, removed.
template <class T>
using MemberEventChannel = EventTable<MemberEvent, MemberEventArgs<T>, 4>;
using VariableEventChannel = MemberEventChannel<Variable>;
using VariableArgumentEventChannel = MemberEventChannel<VariableArgument>;
using VariableSpaceEventChannel = MemberEventChannel<VariableSpace>;

}  // namespace Tarnwell::Names::Variables

namespace Tarnwell::Names::Variables {

// Views over members handed to range operations and range events.
using VariableRange = std::span<Variable* const>;
using VariableSpaceRange = std::span<VariableSpace* const>;
using VariableDomainRange = std::span<VariableDomain* const>;
using VariableArgumentRange = std::span<VariableArgument* const>;

}  // namespace Tarnwell::Names::Variables
