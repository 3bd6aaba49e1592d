/*
 * Implements a parameter that binds a name to a target through an owned reference, which exists
 * only while an entry is set. The reference carries the name as its path only while the parameter
 * is activated; otherwise the name is just stored. Path and target changes in the reference come
 * back through callbacks that update the cached name and target and raise events. These callbacks
 * are held off while a reference is being set up or taken down, so that such internal steps do not
 * look like renames.
 */
#include "model/variables/parameters/ReferenceParameter.h"

namespace Tarnwell::Names::Parameters {

ReferenceParameter::ReferenceParameter() = default;

ReferenceParameter::~ReferenceParameter() {
    // Unbinding first keeps the reference from calling back into a parameter that is being
    // destroyed.
    if (reference_) reference_->bound_ = false;
}

ParameterContext& ReferenceParameter::Context() {
    // Created on first use, so parameters that never carry extra data cost no allocation.
    if (!context_) context_ = std::make_unique<ParameterContext>();
    return *context_;
}

INameSpace* ReferenceParameter::ParameterEntry() const { return reference_ ? reference_->Context() : nullptr; }

NameReference* ReferenceParameter::Reference() const { return reference_.get(); }

void ReferenceParameter::SetActivated() {
    // Activation is counted, and only the step from 0 to 1 has an effect. Setting the path then
    // resolves the stored name; since it equals name_, no rename is reported, only a possible new
    // target.
    if (activation_++ != 0) return;
    OnActivating();
    if (reference_) reference_->SetPath(name_);
    OnActivated();
}

void ReferenceParameter::UnsetActivated() {
    // Calls must pair with SetActivated; only the last one, bringing the count to 0, deactivates.
    if (--activation_ != 0) return;
    OnDeactivating();
    // The count is zero already, so the cleared path leaves name and target as they are.
    if (reference_) reference_->SetPath(nullptr);
    OnDeactivated();
}

void ReferenceParameter::SetParameterName(const NamePathPtr& name) {
    if (NamePath::Equals(name, name_)) return;
    NamePathPtr old = name_;
    OnParameterAssigning(old, name);
    if (!IsActivated() || !reference_) {
        name_ = name;
        OnParameterRenamed(old, name);
    } else {
        // Here name_ is not assigned directly: the path change comes back through
        // ReferencePathChanged, which stores the name and raises the rename event once.
        reference_->SetPath(name);
    }
    OnParameterAssigned(old, name);
}

void ReferenceParameter::SetParameterEntry(INameSpace* entry) {
    INameSpace* old = ParameterEntry();
    if (entry == old) return;
    OnParameterEntryChanging(old, entry);
    if (reference_) {
        // Unbound first, so that clearing the path does not wipe name_, which the next reference
        // needs.
        reference_->bound_ = false;
        reference_->SetPath(nullptr);
        reference_.reset();
    }
    if (entry) {
        auto reference = std::make_unique<SubReference>(entry, *this);
        // An inactive parameter gets an empty path, so nothing is resolved until activation.
        // Binding comes after the path is set, to keep this first assignment silent.
        reference->SetPath(IsActivated() ? name_ : nullptr);
        reference->bound_ = true;
        reference_ = std::move(reference);
    }
    // The target is compared once, after the swap. Going from target X to Y raises a single event
    // from X to Y, with no step through null, and none if both entries lead to the same target.
    Retarget(reference_ ? reference_->Target() : nullptr);
    OnParameterEntryChanged(old, entry);
}

void ReferenceParameter::Retarget(INamed* target) {
    if (target == target_) return;
    INamed* old = target_;
    target_ = target;
    OnParameterReTargeted(old, target);
}

void ReferenceParameter::ReferencePathChanged() {
    NamePathPtr path = reference_->Path();
    // An equal path means activation has just handed over the stored name, which is no rename.
    if (NamePath::Equals(path, name_)) return;
    NamePathPtr old = name_;
    name_ = path;
    OnParameterRenamed(old, path);
}

void ReferenceParameter::ReferenceTargetChanged() { Retarget(reference_->Target()); }

void ReferenceParameter::OnParameterRenamed(const NamePathPtr& oldName, const NamePathPtr& newName) {
    // The arguments are built only when someone listens, so an override of the factory method is
    // not called otherwise.
    if (renamed_.IsEmpty()) return;
    renamed_.Invoke(*GetParameterRenameArgs(oldName, newName));
}

void ReferenceParameter::OnParameterReTargeted(INamed* oldTarget, INamed* newTarget) {
    if (reTargeted_.IsEmpty()) return;
    reTargeted_.Invoke(*GetParameterReTargetArgs(oldTarget, newTarget));
}

void ReferenceParameter::OnParameterEntryChanged(INameSpace* oldEntry, INameSpace* newEntry) {
    if (entryChanged_.IsEmpty()) return;
    entryChanged_.Invoke(*GetParameterEntryChangeArgs(oldEntry, newEntry));
}

void ReferenceParameter::OnParameterReactivated() {
    if (reactivated_.IsEmpty()) return;
    reactivated_.Invoke(*GetParameterEventArgs());
}

void ReferenceParameter::OnParameterInactivated() {
    if (inactivated_.IsEmpty()) return;
    inactivated_.Invoke(*GetParameterEventArgs());
}

std::unique_ptr<ParameterEventArgs> ReferenceParameter::GetParameterEventArgs() {
    return std::make_unique<ParameterEventArgs>(this);
}

std::unique_ptr<ParameterRenameArgs> ReferenceParameter::GetParameterRenameArgs(const NamePathPtr& oldName,
                                                                              const NamePathPtr& newName) {
    return std::make_unique<ParameterRenameArgs>(this, oldName, newName);
}

std::unique_ptr<ParameterReTargetArgs> ReferenceParameter::GetParameterReTargetArgs(INamed* oldTarget,
                                                                                  INamed* newTarget) {
    return std::make_unique<ParameterReTargetArgs>(this, oldTarget, newTarget);
}

std::unique_ptr<ParameterEntryChangeArgs> ReferenceParameter::GetParameterEntryChangeArgs(INameSpace* oldEntry,
                                                                                        INameSpace* newEntry) {
    return std::make_unique<ParameterEntryChangeArgs>(oldEntry, newEntry);
}

void ReferenceParameter::SubReference::OnPathChanged(EventArgs& e) {
    // The base class runs first, so the parameter and its listeners see the reference after its
    // own handling is done.
    NameReference::OnPathChanged(e);
    if (Passes()) parameter_.ReferencePathChanged();
}

void ReferenceParameter::SubReference::OnTargetChanged(EventArgs& e) {
    NameReference::OnTargetChanged(e);
    if (Passes()) parameter_.ReferenceTargetChanged();
}

void ReferenceParameter::SubReference::SimulateReactivation() {
    // The decision is left to the parameter: ProtoReferenceParameter overrides this hook to wait
    // for its counterpart instead.
    if (Passes()) parameter_.SimulateParameterReactivated();
}

void ReferenceParameter::SubReference::SimulateInactivation() {
    if (Passes()) parameter_.SimulateParameterInactivated(Target());
}

void ReferenceParameter::SubReference::Reactivate() {
    NameReference::Reactivate();
    // Raised after the reference has reactivated; prototype parameters following this one
    // subscribe to this event and reactivate in turn.
    if (Passes()) parameter_.OnParameterReactivated();
}

void ReferenceParameter::SubReference::Inactivate() {
    NameReference::Inactivate();
    if (Passes()) parameter_.OnParameterInactivated();
}

}  // namespace Tarnwell::Names::Parameters
