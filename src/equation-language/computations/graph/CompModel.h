#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "CompOperation.h"
#include "CompUnitHooks.h"
#include "equation-language/computations/units/CompTag.h"
#include "model/events/Event.h"

namespace Tarnwell::Lang::Computations {

class CompModel;
class CompGraph;
class CompSystem;
class CompUnit;
class CompBranch;
class CompSpace;

// The events of a model, one per hook; the system adds its own.
enum class CompModelEvent : std::uint8_t {
    GraphResolvedChanged,
    GraphDefinedChanged,
    GraphModifiedChanged,
    UnitCreated,
    UnitRemoved,
    UnitLevelChanging,
    UnitLevelChanged,
    UnitSignalChanging,
    UnitSignalChanged,
    UnitCounterChanging,
    UnitCounterChanged,
    UnitExprChanging,
    UnitExprChanged,
    UnitParameterChanging,
    UnitParameterChanged,
    UnitNameChanging,
    UnitNameChanged,
    UnitTagChanging,
    UnitTagChanged,
    UnitTraced,
    UnitRetraced,
    UnitUntraced,
    UnitBranched,
    UnitUnbranched,
    UnitLinkAdded,
    UnitLinkRemoved,
    UnitChildAdded,
    UnitChildRemoved,
    UnitPartialAdded,
    UnitPartialRemoved,
    UnitPartialActivating,
    UnitPartialActivated,
    UnitPartialDeactivating,
    UnitPartialDeactivated,
    UnitOperationStarted,
    UnitOperationCreated,
    UnitOperationCompleted,
    BranchCreated,
    BranchRemoved,
    SpaceNameChanging,
    SpaceNameChanged,
    SpaceOperationStarted,
    SpaceOperationCreated,
    SpaceOperationCompleted,
    GCStarted,
    GCCompleted,
    GCSuspended,
    GCResumed,
    OperationPerformed,
    ForegroundComputing,
    ForegroundComputed,
    BackgroundComputing,
    BackgroundComputed,
    Count
};

// What an event of a model carries: the sender and the hook's arguments. For the link events Other
// is the input and Unit its dependant; for the child and partial events Unit is the parent or
// principal and Other the child or partial copy.
struct CompModelEventArgs {
    CompModel& Sender;
    CompModelEvent Kind;
    CompGraph* Graph = nullptr;
    CompUnit* Unit = nullptr;
    CompUnit* Other = nullptr;
    const CompTagPtr* Tag = nullptr;
    CompBranch* Branch = nullptr;
    CompSpace* Space = nullptr;
    CompOperation* Operation = nullptr;
    CompSystem* System = nullptr;
};
using CompModelHandler = Events::Handler<CompModelEventArgs>;

// The common base of graphs: every change in the graph reaches a virtual hook, whose default raises
// the event of the same name.
class CompModel {
public:
    virtual ~CompModel() = default;

    void AddHandler(CompModelEvent kind, const CompModelHandler& handler);
    void RemoveHandler(CompModelEvent kind, const CompModelHandler& handler);
    Events::Subscription Subscribe(CompModelEvent kind, std::function<void(CompModelEventArgs&)> fn);
    const Events::Lifetime& Lifetime() const { return lifetime_; }

    virtual void OnGraphResolvedChanged(CompGraph& g);
    virtual void OnGraphDefinedChanged(CompGraph& g);
    virtual void OnGraphModifiedChanged(CompGraph& g);
    // The unit hooks of the shared table (CompUnitHooks.h), and those with other arguments.
    TARNWELL_COMP_DECLARE_UNIT_HOOKS
    virtual void OnUnitTagChanging(CompUnit& u, const CompTagPtr& tag);
    virtual void OnUnitTagChanged(CompUnit& u, const CompTagPtr& tag);
    virtual void OnUnitOperationCreated(CompUnit& u, const CompOperationPtr& op);
    virtual void OnBranchCreated(CompBranch& b);
    virtual void OnBranchRemoved(CompBranch& b);
    virtual void OnSpaceNameChanging(CompSpace& s);
    virtual void OnSpaceNameChanged(CompSpace& s);
    virtual void OnSpaceOperationStarted(CompSpace& s);
    virtual void OnSpaceOperationCreated(CompSpace& s, const CompOperationPtr& op);
    virtual void OnSpaceOperationCompleted(CompSpace& s);

protected:
    // Raises the event of kind with args (nothing when it has no handlers).
    void Raise(CompModelEventArgs& args);
    void Raise(CompModelEvent kind) {
        CompModelEventArgs args{*this, kind};
        Raise(args);
    }
    void RaiseUnit(CompModelEvent kind, CompUnit& u, CompUnit* other = nullptr) {
        CompModelEventArgs args{*this, kind};
        args.Unit = &u;
        args.Other = other;
        Raise(args);
    }

private:
    using EventTable = std::array<Events::Multicast<CompModelEventArgs>, static_cast<std::size_t>(CompModelEvent::Count)>;
    std::unique_ptr<EventTable> events_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Lang::Computations
