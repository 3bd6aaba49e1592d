/*
 * Keeps a list of parameters in step with one shared entry and one activation count. A parameter
 * coming in is checked against the entry, activated if the list is, and then watched; one going
 * out loses its watch first and its activation second. The watches forward target changes to the
 * list's own handlers and object when a parameter's entry departs from the list's. Additions by
 * name go through the builder and receive the entry before insertion, while Reduce and Import wrap
 * many changes in one action group.
 */
#include "model/variables/parameters/ReferenceParameterList.h"

#include <functional>

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names::Parameters {

namespace {
const char* const InvalidOperation = "Operation is not valid due to the current state of the object.";
}

ReferenceParameterList::ReferenceParameterList(std::shared_ptr<IReferenceParameterBuilder> builder)
    : builder_(std::move(builder)) {
    // ParameterBuilder() and Create() dereference builder_ unchecked, so it must not stay null.
    if (!builder_) builder_ = std::make_shared<ReferenceParameterBuilder>();
}

// The watches go before the parameters they watch (the base's storage outlives them).
ReferenceParameterList::~ReferenceParameterList() { watches_.clear(); }

// The cast relies on Insert refusing other parameter types; a mismatch would throw std::bad_cast.
// A static_cast cannot go down through the virtual base.
ReferenceParameter& ReferenceParameterList::At(int index) const {
    return dynamic_cast<ReferenceParameter&>(*Item(index));
}

// Entries are compared by identity. A list without an entry therefore accepts just those
// parameters that have none either.
void ReferenceParameterList::CheckEntry(const ReferenceParameter& parameter) const {
    if (parameter.ParameterEntry() != entry_) throw InvalidOperationException(InvalidOperation);
}

void ReferenceParameterList::Insert(int index, IParameterPtr parameter) {
    // A null parameter also casts to null and is refused here. Both checks come before the move,
    // so the base list is not touched on failure.
    auto* reference = dynamic_cast<ReferenceParameter*>(parameter.get());
    if (!reference) throw InvalidOperationException(InvalidOperation);
    CheckEntry(*reference);
    ParameterList::Insert(index, std::move(parameter));
}

void ReferenceParameterList::SetActivated() {
    // The count rises before the hook runs, so OnActivating already sees IsActivated() as true.
    // Nested calls stop here, and the parameters get one activation from the list however high its
    // count goes.
    if (activation_++ != 0) return;
    OnActivating();
    for (int i = 0; i < Count(); ++i) At(i).SetActivated();
    OnActivated();
}

void ReferenceParameterList::UnsetActivated() {
    // Needs an earlier matching SetActivated. From 2, the first call leaves 1 and returns; the
    // second reaches 0 and releases the parameters.
    if (--activation_ != 0) return;
    OnDeactivating();
    for (int i = 0; i < Count(); ++i) At(i).UnsetActivated();
    OnDeactivated();
}

void ReferenceParameterList::OnParameterAdded(const IParameterPtr& parameter, int index) {
    auto& p = dynamic_cast<ReferenceParameter&>(*parameter);
    CheckEntry(p);
    // Activated before it is watched, so a target change raised during this call is not forwarded
    // to the list's handlers.
    if (IsActivated()) p.SetActivated();
    Watch w;
    w.reTargeted = Events::Subscribe(static_cast<IReferenceParameter&>(p), &IReferenceParameter::AddParameterReTargeted,
                                     &IReferenceParameter::RemoveParameterReTargeted,
                                     std::function<void(ParameterReTargetArgs&)>([this, &p](ParameterReTargetArgs& e) {
                                         OnParameterReTargeted(&p, e.OldTarget, e.NewTarget);
                                     }));
    // When the list itself changes entry, entry_ is already the new one and the check passes; a
    // parameter moved elsewhere on its own makes the handler throw.
    w.entryChanged = Events::Subscribe(static_cast<IReferenceParameter&>(p),
                                       &IReferenceParameter::AddParameterEntryChanged,
                                       &IReferenceParameter::RemoveParameterEntryChanged,
                                       std::function<void(ParameterEntryChangeArgs&)>(
                                           [this, &p](ParameterEntryChangeArgs&) { CheckEntry(p); }));
    // A multimap, since the same parameter may be held twice. Each occurrence has its own watch
    // and its own activation, and removal may erase either watch because they capture the same
    // objects.
    watches_.emplace(parameter.get(), std::move(w));
    ParameterList::OnParameterAdded(parameter, index);
}

void ReferenceParameterList::OnParameterRemoved(const IParameterPtr& parameter, int index) {
    auto& p = dynamic_cast<ReferenceParameter&>(*parameter);
    if (auto it = watches_.find(parameter.get()); it != watches_.end()) watches_.erase(it);
    if (IsActivated()) p.UnsetActivated();
    ParameterList::OnParameterRemoved(parameter, index);
}

void ReferenceParameterList::SetParameterEntry(INameSpace* entry) {
    if (entry == entry_) return;
    INameSpace* old = entry_;
    // Must precede the push to the parameters, whose watches compare against entry_ and would
    // otherwise throw. As a result OnParameterEntryChanging already reads the new entry from the
    // list and gets the old one as its argument.
    entry_ = entry;
    OnParameterEntryChanging(old, entry);
    SetParameterEntries(entry);
    OnParameterEntryChanged(old, entry);
}

void ReferenceParameterList::SetParameterEntries(INameSpace* entry) {
    // Iterates over a copy, so handlers may add or remove parameters meanwhile; the shared
    // pointers keep removed ones alive until the loop ends.
    std::vector<IParameterPtr> items = Items();
    for (const auto& p : items) dynamic_cast<ReferenceParameter&>(*p).SetParameterEntry(entry);
}

std::shared_ptr<ReferenceParameter> ReferenceParameterList::Create(const NamePathPtr& name) {
    auto p = builder_->CreateParameter();
    p->SetParameterName(name);
    // Without this the new parameter would fail CheckEntry on insertion whenever the list has an
    // entry.
    p->SetParameterEntry(entry_);
    return p;
}

int ReferenceParameterList::Add(const NamePathPtr& name) { return ParameterList::Add(Create(name)); }

void ReferenceParameterList::Insert(int index, const NamePathPtr& name) { Insert(index, IParameterPtr(Create(name))); }

void ReferenceParameterList::Reduce() {
    if (Count() == 0) return;
    ParameterActionScope<ParameterList> group(*this, "Reducing the reference parameter list");
    std::vector<IParameterPtr> items = Items();
    for (const auto& item : items) {
        auto& p = dynamic_cast<ReferenceParameter&>(*item);
        p.SetParameterName(NamePath::Reduce(p.ParameterName(), p.ParameterEntry()));
    }
    // Reached when all names have been set; an exception on the way leaves the group without
    // Complete().
    group.Complete();
}

void ReferenceParameterList::Import(const std::vector<IParameterPtr>& parameters) {
    if (parameters.empty()) return;
    ParameterActionScope<ParameterList> group(*this, "Importing the reference parameter list");
    for (const auto& item : parameters) {
        auto* p = dynamic_cast<const IReferenceParameter*>(item.get());
        INameSpace* entry = p ? p->ParameterEntry() : nullptr;
        // The source's own entry completes the name, because this list may have a different one. A
        // new parameter is created from the name; the source object itself is not adopted.
        Add(NamePath::Complement(item->ParameterName(), entry));
    }
    group.Complete();
}

void ReferenceParameterList::OnParameterReTargeted(ReferenceParameter* parameter, INamed* oldTarget,
                                                   INamed* newTarget) {
    // With no handlers the argument factory is not called at all, so an override of it cannot
    // count on running for each change.
    if (reTargeted_.IsEmpty()) return;
    reTargeted_.Invoke(*GetParameterReTargetArgs(parameter, oldTarget, newTarget));
}

void ReferenceParameterList::OnParameterEntryChanged(INameSpace* oldEntry, INameSpace* newEntry) {
    if (entryChanged_.IsEmpty()) return;
    entryChanged_.Invoke(*GetParameterEntryChangeArgs(oldEntry, newEntry));
}

std::unique_ptr<ParameterReTargetArgs> ReferenceParameterList::GetParameterReTargetArgs(ReferenceParameter* parameter,
                                                                                      INamed* oldTarget,
                                                                                      INamed* newTarget) {
    return std::make_unique<ParameterReTargetArgs>(parameter, oldTarget, newTarget);
}

std::unique_ptr<ParameterEntryChangeArgs> ReferenceParameterList::GetParameterEntryChangeArgs(INameSpace* oldEntry,
                                                                                            INameSpace* newEntry) {
    return std::make_unique<ParameterEntryChangeArgs>(oldEntry, newEntry);
}

}  // namespace Tarnwell::Names::Parameters
