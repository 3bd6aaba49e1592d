/*
 * Stores event handlers by kind and calls them when a unit or space raises that kind. Add creates
 * the channel and the entry for a kind on demand, and the first handler's argument type fixes the
 * signature of that entry. The Invoke overloads pack their arguments into the matching struct and
 * pass it to the template, which looks up the entry and runs its handlers. An owner without
 * handlers thus carries only a null pointer, and raising an event on it costs one test.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "CompTag.h"
#include "model/events/Event.h"

namespace Tarnwell::Lang::Computations {

class CompUnit;
class CompSpace;
class CompOperation;

// The event kinds of a unit, and of a space (which also relays every unit event of its subtree).
enum class CompUnitEvent : std::uint8_t {
    Created,
    Removed,
    LevelChanging,
    LevelChanged,
    SignalChanging,
    SignalChanged,
    CounterChanging,
    CounterChanged,
    Traced,
    Retraced,
    Untraced,
    Branched,
    Unbranched,
    ExprChanging,
    ExprChanged,
    ParameterChanging,
    ParameterChanged,
    NameChanging,
    NameChanged,
    TagChanging,
    TagChanged,
    InputAdded,
    InputRemoved,
    OutputAdded,
    OutputRemoved,
    ChildAdded,
    ChildRemoved,
    ParentAssigned,
    ParentDeassigned,
    PartialAdded,
    PartialRemoved,
    PartialActivating,
    PartialActivated,
    PartialDeactivating,
    PartialDeactivated,
    PrincipalAssigned,
    PrincipalDeassigned,
    OperationStarted,
    OperationCreated,
    OperationCompleted,
    SpaceNameChanging,
    SpaceNameChanged,
    SpaceOperationStarted,
    SpaceOperationCreated,
    SpaceOperationCompleted,
    // A unit's input hooks raise the link events: the dependency goes from the input to the unit.
    LinkAdded = InputAdded,
    // The aliases share their values with the input events, so handlers added under either name
    // land in one entry, and a switch cannot list both names.
    LinkRemoved = InputRemoved,
};

// The argument structs hold references and are meant for the duration of the call; a handler that
// needs the unit later must keep its own pointer.
struct CompUnitArgs {
    void* Sender;
    CompUnit& Unit;
};
struct CompUnitPairArgs {
    void* Sender;
    CompUnit& Unit;
    CompUnit& Other;
};
struct CompUnitTagArgs {
    void* Sender;
    CompUnit& Unit;
    // Refers to the caller's pointer; copy it to keep the tag alive after the call.
    const CompTagPtr& Tag;
};
struct CompUnitOperationArgs {
    void* Sender;
    CompUnit& Unit;
    CompOperation& Operation;
};
struct CompSpaceArgs {
    void* Sender;
    CompSpace& Space;
};
struct CompSpaceOperationArgs {
    void* Sender;
    CompSpace& Space;
    CompOperation& Operation;
};

using CompUnitHandler = Events::Handler<CompUnitArgs>;
using CompUnitLinker = Events::Handler<CompUnitPairArgs>;
using CompUnitRelater = CompUnitLinker;
using CompUnitPartitioner = CompUnitLinker;
using CompUnitTagger = Events::Handler<CompUnitTagArgs>;
using CompUnitOperator = Events::Handler<CompUnitOperationArgs>;
using CompSpaceHandler = Events::Handler<CompSpaceArgs>;
using CompSpaceOperator = Events::Handler<CompSpaceOperationArgs>;

// The handlers of a unit or a space by event kind. A null channel has no handlers; the first Add
// makes it. A handler must be added under the kind of its own signature: invoking a kind whose
// handlers have another signature fails with std::bad_variant_access.
class CompUnitChannel {
public:
    using Ptr = std::unique_ptr<CompUnitChannel>;

    template <typename A>
    static void Add(Ptr& channel, CompUnitEvent key, const Events::Handler<A>& handler) {
        if (!channel) channel = std::make_unique<CompUnitChannel>();
        // Throws when the kind already holds another signature, so the std::get below cannot fail.
        // For example, after a CompUnitArgs handler under Created, a CompUnitTagArgs handler under
        // Created is refused.
        auto& slot = channel->SlotOf(key, std::in_place_type<Events::Multicast<A>>);
        std::get<Events::Multicast<A>>(slot) += handler;
    }

    template <typename A>
    static void Remove(const Ptr& channel, CompUnitEvent key, const Events::Handler<A>& handler) {
        if (!channel) return;
        for (auto& [k, slot] : channel->entries_)
            if (k == key) {
                // A handler of another signature is ignored here, whereas Add and Invoke throw.
                // The entry stays after its last handler goes, and with it the kind's signature.
                if (auto* m = std::get_if<Events::Multicast<A>>(&slot)) *m -= handler;
                return;
            }
    }

    template <typename A>
    static void Invoke(const CompUnitChannel* channel, CompUnitEvent key, A args) {
        if (!channel) return;
        for (const auto& [k, slot] : channel->entries_)
            if (k == key) {
                // Runs on a copy, because a handler may add or remove handlers, and a new kind can
                // make entries_ reallocate and move the slot. Nothing of the channel is touched
                // after the call.
                auto handlers = std::get<Events::Multicast<A>>(slot);
                handlers.Invoke(args);
                return;
            }
    }

    // The argument types alone choose the struct, and thereby the signature that the handlers of
    // this kind must have; the kind itself is not checked against it.
    static void Invoke(const Ptr& channel, CompUnitEvent key, void* sender, CompUnit& unit) {
        Invoke(channel.get(), key, CompUnitArgs{sender, unit});
    }
    static void Invoke(const Ptr& channel, CompUnitEvent key, void* sender, CompUnit& unit, CompUnit& other) {
        Invoke(channel.get(), key, CompUnitPairArgs{sender, unit, other});
    }
    static void Invoke(const Ptr& channel, CompUnitEvent key, void* sender, CompUnit& unit, const CompTagPtr& tag) {
        Invoke(channel.get(), key, CompUnitTagArgs{sender, unit, tag});
    }
    static void Invoke(const Ptr& channel, CompUnitEvent key, void* sender, CompUnit& unit, CompOperation& op) {
        Invoke(channel.get(), key, CompUnitOperationArgs{sender, unit, op});
    }
    static void Invoke(const Ptr& channel, CompUnitEvent key, void* sender, CompSpace& space) {
        Invoke(channel.get(), key, CompSpaceArgs{sender, space});
    }
    static void Invoke(const Ptr& channel, CompUnitEvent key, void* sender, CompSpace& space, CompOperation& op) {
        Invoke(channel.get(), key, CompSpaceOperationArgs{sender, space, op});
    }

private:
    using Slot = std::variant<Events::Multicast<CompUnitArgs>, Events::Multicast<CompUnitPairArgs>,
                              Events::Multicast<CompUnitTagArgs>, Events::Multicast<CompUnitOperationArgs>,
                              Events::Multicast<CompSpaceArgs>, Events::Multicast<CompSpaceOperationArgs>>;

    template <typename M>
    Slot& SlotOf(CompUnitEvent key, std::in_place_type_t<M> kind) {
        // The returned reference holds only until the next new kind is appended, so use it at
        // once.
        for (auto& [k, slot] : entries_)
            if (k == key) {
                if (!std::holds_alternative<M>(slot)) throw std::bad_variant_access();
                return slot;
            }
        // Starts the entry with an empty multicast of type M, which fixes the signature for this
        // kind.
        entries_.emplace_back(key, Slot(kind));
        return entries_.back().second;
    }

    // At most one entry per kind, since SlotOf appends only after a failed search; the lookups can
    // therefore stop at the first match. The search is linear over the kinds in use.
    std::vector<std::pair<CompUnitEvent, Slot>> entries_;
};

}  // namespace Tarnwell::Lang::Computations
