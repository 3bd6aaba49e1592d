#include "model/variables/graph/VariableSpace.h"

#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names::Variables {

VariableSpace::VariableSpace(VariableGraph& graph, INameSpace& item) : graph_(&graph), item_(&item) {}

VariableSpace::~VariableSpace() = default;

void VariableSpace::Construct() {
    Check(!IsConstructed());
    variables_ = CreateVariables();
    arguments_ = CreateArguments();
}

VariableSystem& VariableSpace::System() const { return graph_->System(); }

VariableInteg& VariableSpace::Variables() const { return *variables_; }

VariableArgumentInteg& VariableSpace::Arguments() const { return *arguments_; }

std::unique_ptr<VariableInteg> VariableSpace::CreateVariables() {
    return std::make_unique<VariableInteg>(*graph_, *item_);
}

std::unique_ptr<VariableArgumentInteg> VariableSpace::CreateArguments() {
    return std::make_unique<VariableArgumentInteg>(false);
}

void VariableSpace::IncReference() {
    ChangeScope scope(System());
    if (references_++ == 0) OnReferencedChanged();
}

void VariableSpace::DecReference() {
    Check(references_ > 0);
    ChangeScope scope(System());
    if (--references_ == 0) OnReferencedChanged();
}

void VariableSpace::UnsetComplete() {
    ChangeScope scope(System());
    if (incomplete_++ == 0) OnCompleteChanged();
}

void VariableSpace::SetComplete() {
    Check(incomplete_ > 0);
    ChangeScope scope(System());
    if (--incomplete_ == 0) OnCompleteChanged();
}

void VariableSpace::IncGeneration(std::int64_t count) {
    if (count <= 0) return;
    ChangeScope scope(System());
    const bool was = generation_ == 0;
    generation_ += count;
    if (was) OnDegeneratedChanged();
}

void VariableSpace::DecGeneration(std::int64_t count) {
    if (count <= 0) return;
    Check(generation_ >= count);
    ChangeScope scope(System());
    generation_ -= count;
    if (generation_ == 0) OnDegeneratedChanged();
}

NewSpaceItem VariableSpace::CreateItem(INamed& item) {
    if (auto* ns = dynamic_cast<INameSpace*>(&item)) return graph_->CreateSpace(*ns);
    return CreateVariable(item);
}

SpaceItem VariableSpace::GetItem(INamed& item) const {
    if (auto* ns = dynamic_cast<INameSpace*>(&item)) {
        if (VariableSpace* s = graph_->Spaces().Item(ns)) return s;
    } else if (Variable* v = Variables().Item(&item)) {
        return v;
    }
    return std::monostate();
}

SpaceItem VariableSpace::AllocateItem(INamed& item) {
    ChangeScope scope(System());
    if (auto* ns = dynamic_cast<INameSpace*>(&item)) return &graph_->AllocateSpace(*ns);
    if (Variable* v = Variables().Item(&item)) {
        v->SetAllocated(true);
        return v;
    }
    std::unique_ptr<Variable> v = CreateVariable(item);
    v->SetAllocated(true);
    return &AddVariable(std::move(v));
}

NewSpaceItems VariableSpace::CreateItemRange(std::span<INamed* const> items) {
    NewSpaceItems made;
    for (INamed* item : items) {
        if (auto* ns = dynamic_cast<INameSpace*>(item)) made.Spaces.push_back(graph_->CreateSpace(*ns));
        else made.Members.push_back(CreateVariable(*item));
    }
    return made;
}

SpaceItems VariableSpace::GetItemRange(std::span<INamed* const> items) const {
    SpaceItems found;
    for (INamed* item : items) {
        SpaceItem x = GetItem(*item);
        if (auto* s = std::get_if<VariableSpace*>(&x)) found.Spaces.push_back(*s);
        else if (auto* v = std::get_if<Variable*>(&x)) found.Members.push_back(*v);
    }
    return found;
}

SpaceItems VariableSpace::AllocateItemRange(std::span<INamed* const> items) {
    ChangeScope scope(System());
    SpaceItems allocated;
    NewSpaceItems made;
    for (INamed* item : items) {
        if (auto* ns = dynamic_cast<INameSpace*>(item)) {
            VariableSpace* s = graph_->Spaces().Item(ns);
            if (!s) {
                made.Spaces.push_back(graph_->CreateSpace(*ns));
                s = made.Spaces.back().get();
            }
            s->SetAllocated(true);
            allocated.Spaces.push_back(s);
        } else {
            Variable* v = Variables().Item(item);
            if (!v) {
                made.Members.push_back(CreateVariable(*item));
                v = made.Members.back().get();
            }
            v->SetAllocated(true);
            allocated.Members.push_back(v);
        }
    }
    if (!made.Members.empty()) AddVariableRange(std::move(made.Members));
    if (!made.Spaces.empty()) graph_->AddSpaceRange(std::move(made.Spaces));
    return allocated;
}

Variable& VariableSpace::AddVariable(std::unique_ptr<Variable> variable) {
    Check(variable && variable->Space() == this);
    ChangeScope scope(System());
    Variable& v = owned_.Adopt(std::move(variable));
    OnVariableAdding(v);
    v.OnActivating();
    v.SetActive(true);
    v.OnActivated();
    OnVariableAdded(v);
    return v;
}

std::vector<Variable*> VariableSpace::AddVariableRange(std::vector<std::unique_ptr<Variable>> variables) {
    std::vector<Variable*> range;
    if (variables.empty()) return range;
    ChangeScope scope(System());
    range.reserve(variables.size());
    for (auto& v : variables) {
        Check(v && v->Space() == this);
        range.push_back(&owned_.Adopt(std::move(v)));
    }
    OnVariableRangeAdding(range);
    for (Variable* v : range) v->OnActivating();
    for (Variable* v : range) v->SetActive(true);
    for (Variable* v : range) v->OnActivated();
    OnVariableRangeAdded(range);
    return range;
}

void VariableSpace::RemoveVariable(Variable& v) {
    Check(owned_.Contains(v));
    ChangeScope scope(System());
    OnVariableRemoving(v);
    v.OnDeactivating();
    v.SetActive(false);
    v.OnDeactivated();
    OnVariableRemoved(v);
    System().Retire(owned_.Release(v));
}

void VariableSpace::RemoveVariableRange(VariableRange variables) {
    if (variables.empty()) return;
    const std::vector<Variable*> range(variables.begin(), variables.end());
    for (Variable* v : range) Check(owned_.Contains(*v));
    ChangeScope scope(System());
    OnVariableRangeRemoving(range);
    for (Variable* v : range) v->OnDeactivating();
    for (Variable* v : range) v->SetActive(false);
    for (Variable* v : range) v->OnDeactivated();
    OnVariableRangeRemoved(range);
    for (Variable* v : range) System().Retire(owned_.Release(*v));
}

void VariableSpace::DeallocateVariableRange(VariableRange variables) {
    ChangeScope scope(System());
    std::vector<Variable*> unreferenced;
    for (Variable* v : variables) {
        v->SetAllocated(false);
        if (v->ReferenceCount() == 0) unreferenced.push_back(v);
    }
    RemoveVariableRange(unreferenced);
}

void VariableSpace::OnActivating() { Raise(ElementEvent::Activating); }
void VariableSpace::OnDeactivating() { Raise(ElementEvent::Deactivating); }
void VariableSpace::OnIncluding() { Raise(ElementEvent::Including); }
void VariableSpace::OnExcluding() { Raise(ElementEvent::Excluding); }
void VariableSpace::OnActivated() { Raise(ElementEvent::Activated); }
void VariableSpace::OnDeactivated() { Raise(ElementEvent::Deactivated); }
void VariableSpace::OnIncluded() { Raise(ElementEvent::Included); }
void VariableSpace::OnExcluded() { Raise(ElementEvent::Excluded); }
void VariableSpace::OnNameChanged() { Raise(ElementEvent::NameChanged); }

void VariableSpace::OnResolvedChanged() {
    Raise(ElementEvent::ResolvedChanged);
    if (registered_) graph_->OnSpaceResolvedChanged(*this);
}
void VariableSpace::OnDefinedChanged() {
    Raise(ElementEvent::DefinedChanged);
    if (registered_) graph_->OnSpaceDefinedChanged(*this);
}
void VariableSpace::OnReferencedChanged() {
    Raise(ElementEvent::ReferencedChanged);
    if (registered_) graph_->OnSpaceReferencedChanged(*this);
}
void VariableSpace::OnCompleteChanged() {
    Raise(ElementEvent::CompleteChanged);
    if (registered_) graph_->OnSpaceCompleteChanged(*this);
}
void VariableSpace::OnDegeneratedChanged() {
    Raise(ElementEvent::DegeneratedChanged);
    if (registered_) graph_->OnSpaceDegeneratedChanged(*this);
}

// Member hooks: the space's own collection and the graph's. Events before a change reach the
// space first, events after it the graph first.
void VariableSpace::OnVariableResolvedChanged(Variable& v) {
    graph_->OnVariableResolvedChanged(v);
    variables_->Raise(MemberEvent::ResolvedChanged, v);
}
void VariableSpace::OnVariableDefinedChanged(Variable& v) {
    graph_->OnVariableDefinedChanged(v);
    variables_->Raise(MemberEvent::DefinedChanged, v);
}
void VariableSpace::OnVariableConnectedChanged(Variable& v) {
    graph_->OnVariableConnectedChanged(v);
    variables_->Raise(MemberEvent::ConnectedChanged, v);
}
void VariableSpace::OnVariableReferencedChanged(Variable& v) {
    graph_->OnVariableReferencedChanged(v);
    variables_->Raise(MemberEvent::ReferencedChanged, v);
}
void VariableSpace::OnVariableCompleteChanged(Variable& v) {
    graph_->OnVariableCompleteChanged(v);
    variables_->Raise(MemberEvent::CompleteChanged, v);
}
void VariableSpace::OnVariableRenamed(Variable& v) {
    graph_->OnVariableRenamed(v);
    variables_->Raise(MemberEvent::Renamed, v);
}
void VariableSpace::OnVariableArgumentChanged(Variable& v) {
    graph_->OnVariableArgumentChanged(v);
    variables_->Raise(MemberEvent::ArgumentChanged, v);
}
void VariableSpace::OnVariableAdding(Variable& v) {
    variables_->CallVariableAdding(v);
    graph_->OnVariableAdding(v);
}
void VariableSpace::OnVariableAdded(Variable& v) {
    graph_->OnVariableAdded(v);
    variables_->Raise(MemberEvent::Added, v);
}
void VariableSpace::OnVariableRemoving(Variable& v) {
    variables_->Raise(MemberEvent::Removing, v);
    graph_->OnVariableRemoving(v);
}
void VariableSpace::OnVariableRemoved(Variable& v) {
    graph_->OnVariableRemoved(v);
    variables_->CallVariableRemoved(v);
}
void VariableSpace::OnVariableRangeAdding(VariableRange r) {
    variables_->CallVariableRangeAdding(r);
    graph_->OnVariableRangeAdding(r);
}
void VariableSpace::OnVariableRangeAdded(VariableRange r) {
    graph_->OnVariableRangeAdded(r);
    variables_->Raise(MemberRangeEvent::RangeAdded, r);
}
void VariableSpace::OnVariableRangeRemoving(VariableRange r) {
    variables_->Raise(MemberRangeEvent::RangeRemoving, r);
    graph_->OnVariableRangeRemoving(r);
}
void VariableSpace::OnVariableRangeRemoved(VariableRange r) {
    graph_->OnVariableRangeRemoved(r);
    variables_->CallVariableRangeRemoved(r);
}
void VariableSpace::OnVariableIncluding(Variable& v) {
    variables_->Raise(MemberEvent::Including, v);
    graph_->OnVariableIncluding(v);
}
void VariableSpace::OnVariableIncluded(Variable& v) {
    graph_->OnVariableIncluded(v);
    variables_->Raise(MemberEvent::Included, v);
}
void VariableSpace::OnVariableExcluding(Variable& v) {
    variables_->Raise(MemberEvent::Excluding, v);
    graph_->OnVariableExcluding(v);
}
void VariableSpace::OnVariableExcluded(Variable& v) {
    graph_->OnVariableExcluded(v);
    variables_->Raise(MemberEvent::Excluded, v);
}
void VariableSpace::OnVariableRangeIncluding(VariableRange r) {
    variables_->Raise(MemberRangeEvent::RangeIncluding, r);
    graph_->OnVariableRangeIncluding(r);
}
void VariableSpace::OnVariableRangeIncluded(VariableRange r) {
    graph_->OnVariableRangeIncluded(r);
    variables_->Raise(MemberRangeEvent::RangeIncluded, r);
}
void VariableSpace::OnVariableRangeExcluding(VariableRange r) {
    variables_->Raise(MemberRangeEvent::RangeExcluding, r);
    graph_->OnVariableRangeExcluding(r);
}
void VariableSpace::OnVariableRangeExcluded(VariableRange r) {
    graph_->OnVariableRangeExcluded(r);
    variables_->Raise(MemberRangeEvent::RangeExcluded, r);
}
void VariableSpace::OnArgumentCompleteChanged(VariableArgument& a) {
    graph_->OnArgumentCompleteChanged(a);
    arguments_->Raise(MemberEvent::CompleteChanged, a);
}
void VariableSpace::OnArgumentRenamed(VariableArgument& a) {
    graph_->OnArgumentRenamed(a);
    arguments_->Raise(MemberEvent::Renamed, a);
}
void VariableSpace::OnArgumentAdding(VariableArgument& a) {
    arguments_->CallAdding(a);
    graph_->OnArgumentAdding(a);
}
void VariableSpace::OnArgumentAdded(VariableArgument& a) {
    graph_->OnArgumentAdded(a);
    arguments_->Raise(MemberEvent::Added, a);
}
void VariableSpace::OnArgumentRemoving(VariableArgument& a) {
    arguments_->Raise(MemberEvent::Removing, a);
    graph_->OnArgumentRemoving(a);
}
void VariableSpace::OnArgumentRemoved(VariableArgument& a) {
    graph_->OnArgumentRemoved(a);
    arguments_->CallRemoved(a);
}
void VariableSpace::OnArgumentIncluding(VariableArgument& a) {
    arguments_->Raise(MemberEvent::Including, a);
    graph_->OnArgumentIncluding(a);
}
void VariableSpace::OnArgumentIncluded(VariableArgument& a) {
    graph_->OnArgumentIncluded(a);
    arguments_->Raise(MemberEvent::Included, a);
}
void VariableSpace::OnArgumentExcluding(VariableArgument& a) {
    arguments_->Raise(MemberEvent::Excluding, a);
    graph_->OnArgumentExcluding(a);
}
void VariableSpace::OnArgumentExcluded(VariableArgument& a) {
    graph_->OnArgumentExcluded(a);
    arguments_->Raise(MemberEvent::Excluded, a);
}

}  // namespace Tarnwell::Names::Variables
