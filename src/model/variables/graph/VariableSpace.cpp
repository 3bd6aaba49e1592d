/*
 * Sorts named items into two kinds: name spaces, which become spaces of the graph, and all others,
 * which become variables of this space. Creating, looking up and allocating follow that split,
 * singly or in ranges. Variables pass through the same steps as spaces do in the graph: check,
 * ownership, hooks, and retirement by the system on removal. State changes of the space itself go
 * to the base class and then, while it is registered, to the graph.
 */
#include "model/variables/graph/VariableSpace.h"

#include "model/names/NameSpaceOf.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names::Variables {

VariableSpace::VariableSpace(VariableGraph& graph, INameSpace& item)
    : VariableContainer(&graph.System(), &graph, 1), graph_(&graph), item_(&item) {}

// Defined where Variable is a full type, which destroying the owned variables needs.
VariableSpace::~VariableSpace() = default;

// Calls virtual factories, so it must wait until the constructor is done. The graph runs it on
// adding a space that is not yet constructed.
void VariableSpace::Construct() { SetCollections(CreateVariables(), CreateArguments()); }

std::unique_ptr<VariableInteg> VariableSpace::CreateVariables() {
    return std::make_unique<VariableInteg>(*graph_, *item_);
}

std::unique_ptr<VariableArgumentInteg> VariableSpace::CreateArguments() {
    return std::make_unique<VariableArgumentInteg>(false);
}

// The caller alone owns the result: it is neither registered nor flagged as allocated until it is
// added.
NewSpaceItem VariableSpace::CreateItem(INamed& item) {
    if (auto* ns = NameSpaceOf(&item)) return graph_->CreateSpace(*ns);
    return CreateVariable(item);
}

SpaceItem VariableSpace::GetItem(INamed& item) const {
    // Asked of every name of a space that leaves: most are no name space.
    if (auto* ns = NameSpaceOf(&item)) {
        if (VariableSpace* s = graph_->Spaces().Item(ns)) return s;
    } else if (Variable* v = Variables().Item(&item)) {
        return v;
    }
    // Reached when the lookup fails. An item that is a name space is not searched for among the
    // variables, even if the graph has no space for it.
    return std::monostate();
}

// Unlike GetItem, this does not return the empty alternative: what is missing is created and
// added.
SpaceItem VariableSpace::AllocateItem(INamed& item) {
    ChangeScope scope(System());
    if (auto* ns = dynamic_cast<INameSpace*>(&item)) return &graph_->AllocateSpace(*ns);
    if (Variable* v = Variables().Item(&item)) {
        v->SetAllocated(true);
        return v;
    }
    std::unique_ptr<Variable> v = CreateVariable(item);
    // Set before the variable is added, so the adding hooks already see it as allocated.
    v->SetAllocated(true);
    return &AddVariable(std::move(v));
}

// Order is kept within each list but not between them: variable a, space S, variable b gives
// Spaces {S} and Members {a, b}.
NewSpaceItems VariableSpace::CreateItemRange(std::span<INamed* const> items) {
    NewSpaceItems made;
    for (INamed* item : items) {
        if (auto* ns = NameSpaceOf(item)) made.Spaces.push_back(graph_->CreateSpace(*ns));
        else made.Members.push_back(CreateVariable(*item));
    }
    return made;
}

// Items without a counterpart are left out, so the results can be fewer than the items and cannot
// be matched to them by index.
SpaceItems VariableSpace::GetItemRange(std::span<INamed* const> items) const {
    SpaceItems found;
    for (INamed* item : items) {
        SpaceItem x = GetItem(*item);
        if (auto* s = std::get_if<VariableSpace*>(&x)) found.Spaces.push_back(*s);
        else if (auto* v = std::get_if<Variable*>(&x)) found.Members.push_back(*v);
    }
    return found;
}

// Existing elements are only flagged. New ones are gathered in made and added at the end, so each
// kind gets one pair of range hooks.
SpaceItems VariableSpace::AllocateItemRange(std::span<INamed* const> items) {
    ChangeScope scope(System());
    SpaceItems allocated;
    NewSpaceItems made;
    for (INamed* item : items) {
        if (auto* ns = NameSpaceOf(item)) {
            VariableSpace* s = graph_->Spaces().Item(ns);
            if (!s) {
                made.Spaces.push_back(graph_->CreateSpace(*ns));
                // The raw pointer stays good when made.Spaces grows or is moved, because only the
                // unique_ptr moves, not the space it owns.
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
    // The new variables are added before the new nested spaces, whatever the order of the items.
    if (!made.Members.empty()) AddVariableRange(std::move(made.Members));
    if (!made.Spaces.empty()) graph_->AddSpaceRange(std::move(made.Spaces));
    return allocated;
}

// The variable must have been created for this space. Ownership passes to owned_ before the hooks
// run.
Variable& VariableSpace::AddVariable(std::unique_ptr<Variable> variable) {
    Check(variable && variable->Space() == this);
    ChangeScope scope(System());
    Variable* v = &owned_.Adopt(std::move(variable));
    ActivateMembers<Variable>({&v, 1}, [&] { OnVariableAdding(*v); }, [&] { OnVariableAdded(*v); });
    return *v;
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
    // By now the whole range is owned, so a hook can reach any variable of it.
    ActivateMembers<Variable>(range, [&] { OnVariableRangeAdding(range); }, [&] { OnVariableRangeAdded(range); });
    return range;
}

void VariableSpace::RemoveVariable(Variable& v) {
    Check(owned_.Contains(v));
    ChangeScope scope(System());
    Variable* one = &v;
    DeactivateMembers<Variable>({&one, 1}, [&] { OnVariableRemoving(v); }, [&] { OnVariableRemoved(v); });
    // Released only after both hooks, and then kept by the system until the outermost change ends,
    // so v can still be used by callers further up.
    System().Retire(owned_.Release(v));
}

void VariableSpace::RemoveVariableRange(VariableRange variables) {
    if (variables.empty()) return;
    // Copied so that hooks which change the caller's storage cannot change the list being removed.
    const std::vector<Variable*> range(variables.begin(), variables.end());
    for (Variable* v : range) Check(owned_.Contains(*v));
    ChangeScope scope(System());
    DeactivateMembers<Variable>(range, [&] { OnVariableRangeRemoving(range); }, [&] { OnVariableRangeRemoved(range); });
    for (Variable* v : range) System().Retire(owned_.Release(*v));
}

// Unreferenced variables are collected first and removed together, so the caller's range is not
// walked while members leave. Variables still referenced stay, without the flag.
void VariableSpace::DeallocateVariableRange(VariableRange variables) {
    ChangeScope scope(System());
    std::vector<Variable*> unreferenced;
    for (Variable* v : variables) {
        v->SetAllocated(false);
        if (v->ReferenceCount() == 0) unreferenced.push_back(v);
    }
    RemoveVariableRange(unreferenced);
}

// These five raise the event on the space itself and do not involve the graph.
void VariableSpace::OnIncluding() { Raise(ElementEvent::Including); }
void VariableSpace::OnExcluding() { Raise(ElementEvent::Excluding); }
void VariableSpace::OnIncluded() { Raise(ElementEvent::Included); }
void VariableSpace::OnExcluded() { Raise(ElementEvent::Excluded); }
void VariableSpace::OnNameChanged() { Raise(ElementEvent::NameChanged); }

// The base class handles the change before the graph hears of it. An unregistered space keeps the
// change to itself, and the four overrides below follow the same pattern.
void VariableSpace::OnResolvedChanged() {
    VariableContainer::OnResolvedChanged();
    if (IsRegistered()) graph_->OnSpaceResolvedChanged(*this);
}
void VariableSpace::OnDefinedChanged() {
    VariableContainer::OnDefinedChanged();
    if (IsRegistered()) graph_->OnSpaceDefinedChanged(*this);
}
void VariableSpace::OnReferencedChanged() {
    VariableContainer::OnReferencedChanged();
    if (IsRegistered()) graph_->OnSpaceReferencedChanged(*this);
}
void VariableSpace::OnCompleteChanged() {
    VariableContainer::OnCompleteChanged();
    if (IsRegistered()) graph_->OnSpaceCompleteChanged(*this);
}
void VariableSpace::OnDegeneratedChanged() {
    VariableContainer::OnDegeneratedChanged();
    if (IsRegistered()) graph_->OnSpaceDegeneratedChanged(*this);
}

}  // namespace Tarnwell::Names::Variables
