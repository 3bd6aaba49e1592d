/*
 * Defines what an event about named items carries and how its handlers get their place in a
 * channel. The argument types build on two roots, one for a single item and one for a range, and
 * add names, indices or a name space. Bind joins a function with the marker bits that MarkersOf
 * reads from the target's class, and the channels sort handlers by those bits. Items are held as
 * plain pointers, so the arguments do not own them.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "model/events/Event.h"
#include "model/names/Name.h"
#include "platform/PerClass.h"

namespace Tarnwell::Names {

class INamed;
class INameSpace;

using Events::EventArgs;

struct NameEventArgs {
    explicit NameEventArgs(INamed* item) : Item(item) {}
    // Argument objects are passed on as pointers to a base, as by NameList's factories, so a
    // derived one must be destroyed through its base.
    virtual ~NameEventArgs() = default;
    INamed* Item;
};

struct NameChangeArgs : NameEventArgs {
    NameChangeArgs(INamed* item, Name oldName, Name newName)
        : NameEventArgs(item), OldName(std::move(oldName)), NewName(std::move(newName)) {}
    Name OldName;
    Name NewName;
};

// Starts accepted, and a handler refuses by clearing the flag. Being a NameChangeArgs, it can also
// serve the announcements after the probe, as in NameItem::SetName.
struct NameProbeArgs : NameChangeArgs {
    using NameChangeArgs::NameChangeArgs;
    bool Accepted = true;
};

struct IndexedNameEventArgs : NameEventArgs {
    IndexedNameEventArgs(INamed* item, std::int32_t index) : NameEventArgs(item), Index(index) {}
    std::int32_t Index;
};

struct IndexedNameChangeArgs : IndexedNameEventArgs {
    IndexedNameChangeArgs(INamed* item, std::int32_t index, Name oldName, Name newName)
        : IndexedNameEventArgs(item, index), OldName(std::move(oldName)), NewName(std::move(newName)) {}
    Name OldName;
    Name NewName;
};

struct IndexedNameProbeArgs : IndexedNameChangeArgs {
    using IndexedNameChangeArgs::IndexedNameChangeArgs;
    bool Accepted = true;
};

// NewIndex is where the item stands once the move is done, which is how NameList::Move fills it
// in.
struct IndexedNameMoveArgs : NameEventArgs {
    IndexedNameMoveArgs(INamed* item, std::int32_t oldIndex, std::int32_t newIndex)
        : NameEventArgs(item), OldIndex(oldIndex), NewIndex(newIndex) {}
    std::int32_t OldIndex;
    std::int32_t NewIndex;
};

using NameRange = std::vector<INamed*>;

// Has a root of its own because there is no single Item; the vector of pointers is held by value
// and lives as long as the arguments.
struct NameRangeEventArgs {
    explicit NameRangeEventArgs(NameRange range) : Range(std::move(range)) {}
    virtual ~NameRangeEventArgs() = default;
    NameRange Range;
};

struct SubnameEventArgs : NameEventArgs {
    SubnameEventArgs(INamed* item, INameSpace* nameSpace) : NameEventArgs(item), NameSpace(nameSpace) {}
    INameSpace* NameSpace;
};

struct SubnameRangeEventArgs : NameRangeEventArgs {
    SubnameRangeEventArgs(NameRange range, INameSpace* nameSpace)
        : NameRangeEventArgs(std::move(range)), NameSpace(nameSpace) {}
    INameSpace* NameSpace;
};

using EventHandler = Events::Handler<EventArgs>;
using NameEventHandler = Events::Handler<NameEventArgs>;
using NameChangeHandler = Events::Handler<NameChangeArgs>;
using NameProbeHandler = Events::Handler<NameProbeArgs>;
using IndexedNameEventHandler = Events::Handler<IndexedNameEventArgs>;
using IndexedNameChangeHandler = Events::Handler<IndexedNameChangeArgs>;
using IndexedNameProbeHandler = Events::Handler<IndexedNameProbeArgs>;
using IndexedNameMoveHandler = Events::Handler<IndexedNameMoveArgs>;
using NameRangeEventHandler = Events::Handler<NameRangeEventArgs>;
using SubnameEventHandler = Events::Handler<SubnameEventArgs>;
using SubnameRangeEventHandler = Events::Handler<SubnameRangeEventArgs>;

// Marker interfaces: a handler whose target implements one of them runs in the agents' slot of
// the matching channel.
class INameCollection;
// The virtual destructor makes a class that implements the interface polymorphic; for a class that
// is not, MarkersOf gives 0.
struct INameChangeAgent {
    virtual ~INameChangeAgent() = default;
};
struct INamePreEventAgent {
    virtual ~INamePreEventAgent() = default;
};
struct INamePostEventAgent {
    virtual ~INamePostEventAgent() = default;
};
struct INameRangePreEventAgent {
    virtual ~INameRangePreEventAgent() = default;
};
struct INameRangePostEventAgent {
    virtual ~INameRangePostEventAgent() = default;
};
struct IIndexedNamePreEventAgent {
    virtual ~IIndexedNamePreEventAgent() = default;
};
struct IIndexedNamePostEventAgent {
    virtual ~IIndexedNamePostEventAgent() = default;
};

namespace Marker {
enum : unsigned {
    // One bit for each interface, so a target can carry several: a name change agent that is also
    // a name post-event agent has 2 | 8 = 10.
    Collection = 1u << 0,
    NameChangeAgent = 1u << 1,
    NamePreEventAgent = 1u << 2,
    NamePostEventAgent = 1u << 3,
    NameRangePreEventAgent = 1u << 4,
    NameRangePostEventAgent = 1u << 5,
    IndexedNamePreEventAgent = 1u << 6,
    IndexedNamePostEventAgent = 1u << 7,
};
}  // namespace Marker

// The markers of a handler's target object.
template <class T>
unsigned MarkersOf(const T* target) {
    // Decided at compile time, because dynamic_cast from a class without virtual functions would
    // not compile.
    if constexpr (!std::is_polymorphic_v<T>) {
        return 0u;
    } else {
        // typeid applied to a dereferenced null pointer throws std::bad_typeid. Without markers
        // the handler lands in the slot for all others.
        if (!target) return 0u;
        // The markers follow the target's class alone: eight casts are worked out once per class.
        return PerClass::Remembered<unsigned>(typeid(*target), [target] {
            unsigned m = 0;
            // INameCollection is just declared in this header, so its definition must be known
            // where this template is instantiated.
            if (dynamic_cast<const INameCollection*>(target)) m |= Marker::Collection;
            if (dynamic_cast<const INameChangeAgent*>(target)) m |= Marker::NameChangeAgent;
            if (dynamic_cast<const INamePreEventAgent*>(target)) m |= Marker::NamePreEventAgent;
            if (dynamic_cast<const INamePostEventAgent*>(target)) m |= Marker::NamePostEventAgent;
            if (dynamic_cast<const INameRangePreEventAgent*>(target)) m |= Marker::NameRangePreEventAgent;
            if (dynamic_cast<const INameRangePostEventAgent*>(target)) m |= Marker::NameRangePostEventAgent;
            if (dynamic_cast<const IIndexedNamePreEventAgent*>(target)) m |= Marker::IndexedNamePreEventAgent;
            if (dynamic_cast<const IIndexedNamePostEventAgent*>(target)) m |= Marker::IndexedNamePostEventAgent;
            return m;
        });
    }
}

// A handler bound to a target: its slot in a channel follows the target's markers.
template <class A, class T, class F>
Events::Handler<A> Bind(const T* target, F&& fn) {
    // The markers are fixed at this moment and target itself is not stored, so fn must hold
    // whatever it needs to reach the object.
    return Events::Handler<A>(std::function<void(A&)>(std::forward<F>(fn)), MarkersOf(target));
}

}  // namespace Tarnwell::Names
