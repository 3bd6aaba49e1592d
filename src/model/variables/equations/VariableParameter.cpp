/*
 * Keeps a cached name, target and state for one computation unit and turns the unit's tag changes
 * into events when the cached value really differs. Activate subscribes two handlers on the unit
 * and Deactivate takes them off again. Tags that change while the parameter is inactive go
 * unnoticed, since activating does not read them afresh. The constructor's hold on the unit is
 * paired with the destructor's release, which is skipped once a tracked system has expired.
 */
#include "model/variables/equations/VariableParameter.h"

#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/units/CompUnit.h"
#include "model/variables/units/VariableTag.h"

namespace Tarnwell::Names::Variables {

// The initialiser of tracked_ reads system_, which is declared earlier and so is already set. If
// no shared_ptr owns the system, the weak pointer starts out expired; tracked_ is then false, and
// that expiry is not mistaken for the system's end.
VariableParameter::VariableParameter(CompUnit& unit)
    : unit_(&unit),
      system_(unit.System()->weak_from_this()),
      name_(GetParameterName(unit)),
      target_(GetParameterTarget(unit)),
      state_(static_cast<std::int32_t>(GetParameterState(unit))),
      tracked_(!system_.expired()) {
    unit_->Hold();
}

VariableParameter::~VariableParameter() {
    Deactivate();
    if (!tracked_ || !system_.expired()) unit_->Release();
}

Parameters::ParameterContext& VariableParameter::Context() {
    if (!context_) context_ = std::make_unique<Parameters::ParameterContext>();
    return *context_;
}

void VariableParameter::MarkImplicit() {
    if (implicit_) return;
    implicit_ = true;
    OnParameterImplicitChanged();
}

void VariableParameter::SetParameterName(const NamePathPtr& name) {
    if (NamePath::Equals(name, name_)) return;
    NamePathPtr old = std::move(name_);
    // The new name is stored before the hook runs, so a handler that asks for ParameterName
    // already gets it.
    name_ = name;
    OnParameterRenamed(old, name_);
}

void VariableParameter::Activate() {
    if (active_) return;
    // Built on first activation and kept, so that Deactivate passes the same handlers to the
    // remove calls. Both capture this, which is why the destructor deactivates first.
    if (!tagChanged_) {
        tagChanged_ = Lang::Computations::CompUnitTagger([this](Lang::Computations::CompUnitTagArgs& e) { TagChanged(e); });
        removed_ = Lang::Computations::CompUnitHandler([this](Lang::Computations::CompUnitArgs&) { Deactivate(); });
    }
    unit_->AddTagChanged(tagChanged_);
    unit_->AddRemoved(removed_);
    active_ = true;
}

void VariableParameter::Deactivate() {
    if (!active_) return;
    active_ = false;
    // The unit went with its system: nothing is left to unsubscribe from.
    if (tracked_ && system_.expired()) return;
    unit_->RemoveTagChanged(tagChanged_);
    unit_->RemoveRemoved(removed_);
}

void VariableParameter::TagChanged(Lang::Computations::CompUnitTagArgs& e) {
    // A handler down the line may drop this parameter from its list.
    std::shared_ptr<VariableParameter> keep = weak_from_this().lock();
    if (VariableTag::ParameterName->Is(e.Tag)) {
        SetParameterName(GetParameterName(*unit_));
    } else if (VariableTag::ParameterTarget->Is(e.Tag)) {
        // Targets are compared by address, whereas names go through NamePath::Equals in
        // SetParameterName.
        INamed* target = GetParameterTarget(*unit_);
        if (target == target_) return;
        INamed* old = target_;
        target_ = target;
        OnParameterReTargeted(old, target);
    } else if (VariableTag::ParameterState->Is(e.Tag)) {
        auto state = static_cast<std::int32_t>(GetParameterState(*unit_));
        if (state == state_) return;
        std::int32_t old = state_;
        state_ = state;
        OnParameterRestated(old, state);
    }
}

void VariableParameter::OnParameterRenamed(const NamePathPtr& oldName, const NamePathPtr& newName) {
    if (renamed_.IsEmpty()) return;
    Parameters::ParameterRenameArgs args(this, oldName, newName);
    renamed_.Invoke(args);
}

void VariableParameter::OnParameterReTargeted(INamed* oldTarget, INamed* newTarget) {
    if (reTargeted_.IsEmpty()) return;
    Parameters::ParameterReTargetArgs args(this, oldTarget, newTarget);
    reTargeted_.Invoke(args);
}

void VariableParameter::OnParameterRestated(std::int32_t oldState, std::int32_t newState) {
    if (restated_.IsEmpty()) return;
    ParameterReStateArgs args(this, oldState, newState);
    restated_.Invoke(args);
}

void VariableParameter::OnParameterImplicitChanged() {
    if (implicitChanged_.IsEmpty()) return;
    Parameters::ParameterEventArgs args(this);
    implicitChanged_.Invoke(args);
}

}  // namespace Tarnwell::Names::Variables
