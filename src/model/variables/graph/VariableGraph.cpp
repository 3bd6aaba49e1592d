#include "model/variables/graph/VariableGraph.h"

#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names::Variables {

VariableGraph::VariableGraph(VariableSystem* system, INamed& item) : system_(system), item_(&item) {}

VariableGraph::~VariableGraph() = default;

void VariableGraph::Construct() {
    Check(!IsConstructed());
    spaces_ = CreateSpaces();
    variables_ = CreateVariables();
    arguments_ = CreateArguments();
}

VariableSpaceInteg& VariableGraph::Spaces() const { return *spaces_; }
VariableInteg& VariableGraph::Variables() const { return *variables_; }
VariableArgumentInteg& VariableGraph::Arguments() const { return *arguments_; }

std::unique_ptr<VariableSpaceInteg> VariableGraph::CreateSpaces() { return std::make_unique<VariableSpaceInteg>(true); }
std::unique_ptr<VariableInteg> VariableGraph::CreateVariables() { return std::make_unique<VariableInteg>(*this); }
std::unique_ptr<VariableArgumentInteg> VariableGraph::CreateArguments() {
    return std::make_unique<VariableArgumentInteg>(true);
}

void VariableGraph::IncReference() {
    ChangeScope scope(system_);
    if (references_++ == 0) OnReferencedChanged();
}

void VariableGraph::DecReference() {
    Check(references_ > 0);
    ChangeScope scope(system_);
    if (--references_ == 0) OnReferencedChanged();
}

void VariableGraph::UnsetComplete() {
    ChangeScope scope(system_);
    if (incomplete_++ == 0) OnCompleteChanged();
}

void VariableGraph::SetComplete() {
    Check(incomplete_ > 0);
    ChangeScope scope(system_);
    if (--incomplete_ == 0) OnCompleteChanged();
}

void VariableGraph::IncGeneration(std::int64_t count) {
    if (count <= 0) return;
    ChangeScope scope(system_);
    const bool was = generation_ == 0;
    generation_ += count;
    if (was) OnDegeneratedChanged();
}

void VariableGraph::DecGeneration(std::int64_t count) {
    if (count <= 0) return;
    Check(generation_ >= count);
    ChangeScope scope(system_);
    generation_ -= count;
    if (generation_ == 0) OnDegeneratedChanged();
}

VariableSpace& VariableGraph::AllocateSpace(INameSpace& item) {
    if (VariableSpace* s = Spaces().Item(&item)) {
        s->SetAllocated(true);
        return *s;
    }
    ChangeScope scope(system_);
    std::unique_ptr<VariableSpace> s = CreateSpace(item);
    s->SetAllocated(true);
    return AddSpace(std::move(s));
}

VariableSpace& VariableGraph::AddSpace(std::unique_ptr<VariableSpace> space) {
    Check(space && &space->Graph() == this);
    if (!space->IsConstructed()) space->Construct();
    ChangeScope scope(system_);
    VariableSpace& s = owned_.Adopt(std::move(space));
    OnSpaceAdding(s);
    s.OnActivating();
    s.SetActive(true);
    s.OnActivated();
    OnSpaceAdded(s);
    return s;
}

std::vector<VariableSpace*> VariableGraph::AddSpaceRange(std::vector<std::unique_ptr<VariableSpace>> spaces) {
    std::vector<VariableSpace*> range;
    if (spaces.empty()) return range;
    ChangeScope scope(system_);
    range.reserve(spaces.size());
    for (auto& s : spaces) {
        Check(s && &s->Graph() == this);
        if (!s->IsConstructed()) s->Construct();
        range.push_back(&owned_.Adopt(std::move(s)));
    }
    OnSpaceRangeAdding(range);
    for (VariableSpace* s : range) s->OnActivating();
    for (VariableSpace* s : range) s->SetActive(true);
    for (VariableSpace* s : range) s->OnActivated();
    OnSpaceRangeAdded(range);
    return range;
}

void VariableGraph::RemoveSpace(VariableSpace& s) {
    Check(owned_.Contains(s));
    ChangeScope scope(system_);
    OnSpaceRemoving(s);
    s.OnDeactivating();
    s.SetActive(false);
    s.OnDeactivated();
    OnSpaceRemoved(s);
    system_->Retire(owned_.Release(s));
}

void VariableGraph::RemoveSpaceRange(VariableSpaceRange spaces) {
    if (spaces.empty()) return;
    const std::vector<VariableSpace*> range(spaces.begin(), spaces.end());
    for (VariableSpace* s : range) Check(owned_.Contains(*s));
    ChangeScope scope(system_);
    OnSpaceRangeRemoving(range);
    for (VariableSpace* s : range) s->OnDeactivating();
    for (VariableSpace* s : range) s->SetActive(false);
    for (VariableSpace* s : range) s->OnDeactivated();
    OnSpaceRangeRemoved(range);
    for (VariableSpace* s : range) system_->Retire(owned_.Release(*s));
}

void VariableGraph::DeallocateSpaceRange(VariableSpaceRange spaces) {
    ChangeScope scope(system_);
    std::vector<VariableSpace*> unreferenced;
    for (VariableSpace* s : spaces) {
        s->SetAllocated(false);
        if (s->ReferenceCount() == 0) unreferenced.push_back(s);
    }
    RemoveSpaceRange(unreferenced);
}

void VariableGraph::OnActivating() { Raise(ElementEvent::Activating); }
void VariableGraph::OnDeactivating() { Raise(ElementEvent::Deactivating); }
void VariableGraph::OnActivated() { Raise(ElementEvent::Activated); }
void VariableGraph::OnDeactivated() { Raise(ElementEvent::Deactivated); }
void VariableGraph::OnDefinedChanged() { Raise(ElementEvent::DefinedChanged); }
void VariableGraph::OnResolvedChanged() { Raise(ElementEvent::ResolvedChanged); }
void VariableGraph::OnReferencedChanged() { Raise(ElementEvent::ReferencedChanged); }
void VariableGraph::OnCompleteChanged() { Raise(ElementEvent::CompleteChanged); }
void VariableGraph::OnDegeneratedChanged() { Raise(ElementEvent::DegeneratedChanged); }

void VariableGraph::OnVariableResolvedChanged(Variable& v) { variables_->Raise(MemberEvent::ResolvedChanged, v); }
void VariableGraph::OnVariableDefinedChanged(Variable& v) { variables_->Raise(MemberEvent::DefinedChanged, v); }
void VariableGraph::OnVariableConnectedChanged(Variable& v) { variables_->Raise(MemberEvent::ConnectedChanged, v); }
void VariableGraph::OnVariableReferencedChanged(Variable& v) { variables_->Raise(MemberEvent::ReferencedChanged, v); }
void VariableGraph::OnVariableCompleteChanged(Variable& v) { variables_->Raise(MemberEvent::CompleteChanged, v); }
void VariableGraph::OnVariableRenamed(Variable& v) { variables_->Raise(MemberEvent::Renamed, v); }
void VariableGraph::OnVariableArgumentChanged(Variable& v) { variables_->Raise(MemberEvent::ArgumentChanged, v); }
void VariableGraph::OnVariableAdding(Variable& v) { variables_->CallVariableAdding(v); }
void VariableGraph::OnVariableAdded(Variable& v) { variables_->Raise(MemberEvent::Added, v); }
void VariableGraph::OnVariableRemoving(Variable& v) { variables_->Raise(MemberEvent::Removing, v); }
void VariableGraph::OnVariableRemoved(Variable& v) { variables_->CallVariableRemoved(v); }
void VariableGraph::OnVariableRangeAdding(VariableRange r) { variables_->CallVariableRangeAdding(r); }
void VariableGraph::OnVariableRangeAdded(VariableRange r) { variables_->Raise(MemberRangeEvent::RangeAdded, r); }
void VariableGraph::OnVariableRangeRemoving(VariableRange r) { variables_->Raise(MemberRangeEvent::RangeRemoving, r); }
void VariableGraph::OnVariableRangeRemoved(VariableRange r) { variables_->CallVariableRangeRemoved(r); }
void VariableGraph::OnVariableIncluding(Variable& v) { variables_->Raise(MemberEvent::Including, v); }
void VariableGraph::OnVariableIncluded(Variable& v) { variables_->Raise(MemberEvent::Included, v); }
void VariableGraph::OnVariableExcluding(Variable& v) { variables_->Raise(MemberEvent::Excluding, v); }
void VariableGraph::OnVariableExcluded(Variable& v) { variables_->Raise(MemberEvent::Excluded, v); }
void VariableGraph::OnVariableRangeIncluding(VariableRange r) { variables_->Raise(MemberRangeEvent::RangeIncluding, r); }
void VariableGraph::OnVariableRangeIncluded(VariableRange r) { variables_->Raise(MemberRangeEvent::RangeIncluded, r); }
void VariableGraph::OnVariableRangeExcluding(VariableRange r) { variables_->Raise(MemberRangeEvent::RangeExcluding, r); }
void VariableGraph::OnVariableRangeExcluded(VariableRange r) { variables_->Raise(MemberRangeEvent::RangeExcluded, r); }

void VariableGraph::OnArgumentCompleteChanged(VariableArgument& a) { arguments_->Raise(MemberEvent::CompleteChanged, a); }
void VariableGraph::OnArgumentRenamed(VariableArgument& a) { arguments_->Raise(MemberEvent::Renamed, a); }
void VariableGraph::OnArgumentAdding(VariableArgument& a) { arguments_->CallAdding(a); }
void VariableGraph::OnArgumentAdded(VariableArgument& a) { arguments_->Raise(MemberEvent::Added, a); }
void VariableGraph::OnArgumentRemoving(VariableArgument& a) { arguments_->Raise(MemberEvent::Removing, a); }
void VariableGraph::OnArgumentRemoved(VariableArgument& a) { arguments_->CallRemoved(a); }
void VariableGraph::OnArgumentIncluding(VariableArgument& a) { arguments_->Raise(MemberEvent::Including, a); }
void VariableGraph::OnArgumentIncluded(VariableArgument& a) { arguments_->Raise(MemberEvent::Included, a); }
void VariableGraph::OnArgumentExcluding(VariableArgument& a) { arguments_->Raise(MemberEvent::Excluding, a); }
void VariableGraph::OnArgumentExcluded(VariableArgument& a) { arguments_->Raise(MemberEvent::Excluded, a); }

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
