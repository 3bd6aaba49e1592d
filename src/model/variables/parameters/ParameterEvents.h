/*
 * Defines the argument objects that parameter events hand to their handlers, and the handler types
 * for them. A parameter's own events name just the parameter and what changed; a collection's add
 * the indexes at which it holds that parameter. For a rename, the collection receives
 * ParameterRenameArgs from the parameter it watches and raises IndexedParameterRenameArgs to its
 * own handlers.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "model/events/Event.h"
#include "model/names/NamePath.h"

namespace Tarnwell::Names {
// Declarations suffice here because the arguments hold only pointers to these types; a handler
// that uses the objects needs their full definitions.
class INamed;
class INameSpace;
}  // namespace Tarnwell::Names

namespace Tarnwell::Names::Parameters {

class IParameter;
using IParameterPtr = std::shared_ptr<IParameter>;

// The parameter is the sender; it is alive for the length of the event, not beyond.
struct ParameterEventArgs {
    explicit ParameterEventArgs(IParameter* parameter) : Parameter(parameter) {}
    // Collections create arguments through virtual factories returning a unique_ptr to a base
    // type, so a further derived object must be destroyed correctly through it.
    virtual ~ParameterEventArgs() = default;
    IParameter* Parameter;
};

struct IndexedParameterEventArgs : ParameterEventArgs {
    IndexedParameterEventArgs(IParameter* parameter, std::int32_t index) : ParameterEventArgs(parameter), Index(index) {}
    // After an addition, the place where the parameter now stands; after a removal, the place it
    // had before.
    std::int32_t Index;
};

struct ParameterRenameArgs : ParameterEventArgs {
    ParameterRenameArgs(IParameter* parameter, NamePathPtr oldName, NamePathPtr newName)
        : ParameterEventArgs(parameter), OldName(std::move(oldName)), NewName(std::move(newName)) {}
    NamePathPtr OldName;
    NamePathPtr NewName;
};

// A plain collection reports the same index twice, since a rename moves nothing there; a sorted
// one gives the places before and after its move.
struct IndexedParameterRenameArgs : ParameterRenameArgs {
    IndexedParameterRenameArgs(IParameter* parameter, NamePathPtr oldName, NamePathPtr newName, std::int32_t oldIndex,
                               std::int32_t newIndex)
        : ParameterRenameArgs(parameter, std::move(oldName), std::move(newName)),
          OldIndex(oldIndex),
          NewIndex(newIndex) {}
    std::int32_t OldIndex;
    std::int32_t NewIndex;
};

struct IndexedParameterMoveArgs : ParameterEventArgs {
    IndexedParameterMoveArgs(IParameter* parameter, std::int32_t oldIndex, std::int32_t newIndex)
        : ParameterEventArgs(parameter), OldIndex(oldIndex), NewIndex(newIndex) {}
    // The new index is the final place, counted after the entry has left its old one. Moving A
    // from 0 to 2 in A, B, C, D gives B, C, A, D and is reported as 0 and 2.
    std::int32_t OldIndex;
    std::int32_t NewIndex;
};

struct ParameterReprioritizeArgs : ParameterEventArgs {
    ParameterReprioritizeArgs(IParameter* parameter, std::int32_t oldPriority, std::int32_t newPriority)
        : ParameterEventArgs(parameter), OldPriority(oldPriority), NewPriority(newPriority) {}
    std::int32_t OldPriority;
    std::int32_t NewPriority;
};

// Deriving from the plain form lets code written for ParameterReprioritizeArgs read these
// arguments as well.
struct IndexedParameterReprioritizeArgs : ParameterReprioritizeArgs {
    IndexedParameterReprioritizeArgs(IParameter* parameter, std::int32_t oldPriority, std::int32_t newPriority,
                                     std::int32_t oldIndex, std::int32_t newIndex)
        : ParameterReprioritizeArgs(parameter, oldPriority, newPriority), OldIndex(oldIndex), NewIndex(newIndex) {}
    std::int32_t OldIndex;
    std::int32_t NewIndex;
};

struct ParameterReTargetArgs : ParameterEventArgs {
    ParameterReTargetArgs(IParameter* parameter, INamed* oldTarget, INamed* newTarget)
        : ParameterEventArgs(parameter), OldTarget(oldTarget), NewTarget(newTarget) {}
    // Plain pointers that own nothing: a handler that stores them must see to the targets'
    // lifetime itself.
    INamed* OldTarget;
    INamed* NewTarget;
};

// An entry is the name space from which a reference parameter resolves its path.
struct ParameterEntryChangeArgs {
    // Stands apart from ParameterEventArgs because a whole list can change its entry, and then
    // there is no single parameter to name.
    ParameterEntryChangeArgs(INameSpace* oldEntry, INameSpace* newEntry) : OldEntry(oldEntry), NewEntry(newEntry) {}
    virtual ~ParameterEntryChangeArgs() = default;
    INameSpace* OldEntry;
    INameSpace* NewEntry;
};

using ParameterEventHandler = Events::Handler<ParameterEventArgs>;
using IndexedParameterEventHandler = Events::Handler<IndexedParameterEventArgs>;
using ParameterRenameHandler = Events::Handler<ParameterRenameArgs>;
using IndexedParameterRenameHandler = Events::Handler<IndexedParameterRenameArgs>;
using IndexedParameterMoveHandler = Events::Handler<IndexedParameterMoveArgs>;
using ParameterReprioritizeHandler = Events::Handler<ParameterReprioritizeArgs>;
using IndexedParameterReprioritizeHandler = Events::Handler<IndexedParameterReprioritizeArgs>;
using ParameterReTargetHandler = Events::Handler<ParameterReTargetArgs>;
using ParameterEntryChangeHandler = Events::Handler<ParameterEntryChangeArgs>;

}  // namespace Tarnwell::Names::Parameters
