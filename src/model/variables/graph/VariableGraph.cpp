/*
 * Carries spaces into and out of a graph: each is checked, adopted by or released from owned_, and
 * activated or deactivated with a pair of hooks. The hooks pass the step on to the collection in
 * spaces_, which also serves the lookups, while owned_ holds the objects. Construct has to run
 * first, since lookups and hooks dereference spaces_. Additions and removals run inside a
 * ChangeScope, so a removed space outlives the hooks still running on it.
 */
#include "model/variables/graph/VariableGraph.h"

#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names::Variables {

VariableGraph::VariableGraph(VariableSystem* system, INamed& item) : VariableContainer(system, nullptr, 0), item_(&item) {}

// Defined here because the header only forward-declares VariableSpace, and destroying the owned
// spaces needs the full type.
VariableGraph::~VariableGraph() = default;

// Runs after the constructor because the factories are virtual: called from the constructor, they
// would not reach a derived class's overrides.
void VariableGraph::Construct() {
    Check(!IsConstructed());
    spaces_ = CreateSpaces();
    // The local fixes the order: as two arguments of one call, the factories could run in either
    // order.
    auto variables = CreateVariables();
    SetCollections(std::move(variables), CreateArguments());
}

VariableSpaceInteg& VariableGraph::Spaces() const { return *spaces_; }

std::unique_ptr<VariableSpaceInteg> VariableGraph::CreateSpaces() { return std::make_unique<VariableSpaceInteg>(true); }
std::unique_ptr<VariableInteg> VariableGraph::CreateVariables() { return std::make_unique<VariableInteg>(*this); }
std::unique_ptr<VariableArgumentInteg> VariableGraph::CreateArguments() {
    return std::make_unique<VariableArgumentInteg>(true);
}

// Finds or creates the space of the item. A new one is flagged before AddSpace, so the hooks
// already see it as allocated.
VariableSpace& VariableGraph::AllocateSpace(INameSpace& item) {
    if (VariableSpace* s = Spaces().Item(&item)) {
        s->SetAllocated(true);
        return *s;
    }
    ChangeScope scope(System());
    std::unique_ptr<VariableSpace> s = CreateSpace(item);
    s->SetAllocated(true);
    return AddSpace(std::move(s));
}

// Takes ownership of a space made for this graph and finishes its second construction phase if
// that has not run yet.
VariableSpace& VariableGraph::AddSpace(std::unique_ptr<VariableSpace> space) {
    Check(space && &space->Graph() == this);
    if (!space->IsConstructed()) space->Construct();
    ChangeScope scope(System());
    VariableSpace* s = &owned_.Adopt(std::move(space));
    ActivateMembers<VariableSpace>({&s, 1}, [&] { OnSpaceAdding(*s); }, [&] { OnSpaceAdded(*s); });
    return *s;
}

// Every space is constructed and owned before the first hook runs, and the batch gets one pair of
// range hooks instead of a pair per space. An empty batch raises nothing.
std::vector<VariableSpace*> VariableGraph::AddSpaceRange(std::vector<std::unique_ptr<VariableSpace>> spaces) {
    std::vector<VariableSpace*> range;
    if (spaces.empty()) return range;
    ChangeScope scope(System());
    range.reserve(spaces.size());
    for (auto& s : spaces) {
        Check(s && &s->Graph() == this);
        if (!s->IsConstructed()) s->Construct();
        range.push_back(&owned_.Adopt(std::move(s)));
    }
    ActivateMembers<VariableSpace>(range, [&] { OnSpaceRangeAdding(range); }, [&] { OnSpaceRangeAdded(range); });
    return range;
}

void VariableGraph::RemoveSpace(VariableSpace& s) {
    Check(owned_.Contains(s));
    ChangeScope scope(System());
    VariableSpace* one = &s;
    DeactivateMembers<VariableSpace>({&one, 1}, [&] { OnSpaceRemoving(s); }, [&] { OnSpaceRemoved(s); });
    // The scope above keeps the change depth at 1 or more, so Retire stores the space instead of
    // deleting it, and s stays valid until the outermost change ends.
    System().Retire(owned_.Release(s));
}

void VariableGraph::RemoveSpaceRange(VariableSpaceRange spaces) {
    if (spaces.empty()) return;
    // A copy of the pointers, so the list stays the same even if the hooks alter the storage
    // behind the caller's range.
    const std::vector<VariableSpace*> range(spaces.begin(), spaces.end());
    for (VariableSpace* s : range) Check(owned_.Contains(*s));
    ChangeScope scope(System());
    DeactivateMembers<VariableSpace>(range, [&] { OnSpaceRangeRemoving(range); },
                                     [&] { OnSpaceRangeRemoved(range); });
    for (VariableSpace* s : range) System().Retire(owned_.Release(*s));
}

// With reference counts 0, 2 and 0, all three spaces lose the flag, and the first and third are
// then removed as one range.
void VariableGraph::DeallocateSpaceRange(VariableSpaceRange spaces) {
    ChangeScope scope(System());
    std::vector<VariableSpace*> unreferenced;
    for (VariableSpace* s : spaces) {
        s->SetAllocated(false);
        if (s->ReferenceCount() == 0) unreferenced.push_back(s);
    }
    RemoveSpaceRange(unreferenced);
}

// These hooks are the link to the listeners of spaces_: an override that does not call the base
// version keeps the collection from hearing of the change.
void VariableGraph::OnSpaceResolvedChanged(VariableSpace& s) { spaces_->Raise(MemberEvent::ResolvedChanged, s); }
void VariableGraph::OnSpaceDefinedChanged(VariableSpace& s) { spaces_->Raise(MemberEvent::DefinedChanged, s); }
void VariableGraph::OnSpaceReferencedChanged(VariableSpace& s) { spaces_->Raise(MemberEvent::ReferencedChanged, s); }
void VariableGraph::OnSpaceCompleteChanged(VariableSpace& s) { spaces_->Raise(MemberEvent::CompleteChanged, s); }
void VariableGraph::OnSpaceDegeneratedChanged(VariableSpace& s) { spaces_->Raise(MemberEvent::DegeneratedChanged, s); }
void VariableGraph::OnSpaceRenamed(VariableSpace& s) { spaces_->Raise(MemberEvent::Renamed, s); }
void VariableGraph::OnSpaceAdding(VariableSpace& s) { spaces_->CallAdding(s); }
void VariableGraph::OnSpaceAdded(VariableSpace& s) { spaces_->Raise(MemberEvent::Added, s); }
void VariableGraph::OnSpaceRemoving(VariableSpace& s) { spaces_->Raise(MemberEvent::Removing, s); }
void VariableGraph::OnSpaceRemoved(VariableSpace& s) { spaces_->CallRemoved(s); }
void VariableGraph::OnSpaceRangeAdding(VariableSpaceRange r) { spaces_->CallRangeAdding(r); }
void VariableGraph::OnSpaceRangeAdded(VariableSpaceRange r) { spaces_->Raise(MemberRangeEvent::RangeAdded, r); }
void VariableGraph::OnSpaceRangeRemoving(VariableSpaceRange r) { spaces_->Raise(MemberRangeEvent::RangeRemoving, r); }
void VariableGraph::OnSpaceRangeRemoved(VariableSpaceRange r) { spaces_->CallRangeRemoved(r); }
void VariableGraph::OnSpaceIncluding(VariableSpace& s) { spaces_->Raise(MemberEvent::Including, s); }
void VariableGraph::OnSpaceIncluded(VariableSpace& s) { spaces_->Raise(MemberEvent::Included, s); }
void VariableGraph::OnSpaceExcluding(VariableSpace& s) { spaces_->Raise(MemberEvent::Excluding, s); }
void VariableGraph::OnSpaceExcluded(VariableSpace& s) { spaces_->Raise(MemberEvent::Excluded, s); }
void VariableGraph::OnSpaceRangeIncluding(VariableSpaceRange r) { spaces_->Raise(MemberRangeEvent::RangeIncluding, r); }
void VariableGraph::OnSpaceRangeIncluded(VariableSpaceRange r) { spaces_->Raise(MemberRangeEvent::RangeIncluded, r); }
void VariableGraph::OnSpaceRangeExcluding(VariableSpaceRange r) { spaces_->Raise(MemberRangeEvent::RangeExcluding, r); }
void VariableGraph::OnSpaceRangeExcluded(VariableSpaceRange r) { spaces_->Raise(MemberRangeEvent::RangeExcluded, r); }

}  // namespace Tarnwell::Names::Variables
