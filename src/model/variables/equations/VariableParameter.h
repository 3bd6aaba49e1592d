#pragma once
#include <cstdint>
#include <memory>

#include "equation-language/computations/units/CompUnitChannel.h"
#include "model/events/Event.h"
#include "model/variables/parameters/IParameter.h"

namespace Tarnwell::Lang::Computations {
class CompUnit;
class CompSystem;
}

namespace Tarnwell::Names::Variables {

struct ParameterReStateArgs : Parameters::ParameterEventArgs {
    ParameterReStateArgs(Parameters::IParameter* parameter, std::int32_t oldState, std::int32_t newState)
        : ParameterEventArgs(parameter), OldState(oldState), NewState(newState) {}
    std::int32_t OldState;
    std::int32_t NewState;
};

// One name that an equation resolves to a name unit. It watches the unit's tags while active:
// the name, the named item and the state of the referenced variable, and announces each change,
// so that the equation follows renames of what it reads. Parameters are shared (the lists hold
// them by shared_ptr); one that outlives the computation system of its unit only lets go of it.
class VariableParameter : public virtual Parameters::IFunctionalParameter,
                          public std::enable_shared_from_this<VariableParameter> {
public:
    using CompUnit = Lang::Computations::CompUnit;

    explicit VariableParameter(CompUnit& unit);
    VariableParameter(const VariableParameter&) = delete;
    VariableParameter& operator=(const VariableParameter&) = delete;
    ~VariableParameter() override;

    CompUnit& Unit() const { return *unit_; }
    Parameters::ParameterContext& Context() override;
    NamePathPtr ParameterName() const override { return name_; }
    INamed* ParameterTarget() const override { return target_; }
    std::int32_t ParameterState() const { return state_; }
    bool IsParameterImplicit() const override { return implicit_; }
    // Marks the parameter implicit; the first time raises the implicit-changed notification.
    void MarkImplicit();
    // Stores a different name and announces the rename.
    void SetParameterName(const NamePathPtr& name);

    void AddParameterRenamed(const Parameters::ParameterRenameHandler& h) override { renamed_ += h; }
    void RemoveParameterRenamed(const Parameters::ParameterRenameHandler& h) override { renamed_ -= h; }
    void AddParameterReTargeted(const Parameters::ParameterReTargetHandler& h) { reTargeted_ += h; }
    void RemoveParameterReTargeted(const Parameters::ParameterReTargetHandler& h) { reTargeted_ -= h; }
    void AddParameterRestated(const Events::Handler<ParameterReStateArgs>& h) { restated_ += h; }
    void RemoveParameterRestated(const Events::Handler<ParameterReStateArgs>& h) { restated_ -= h; }
    void AddParameterImplicitChanged(const Parameters::ParameterEventHandler& h) { implicitChanged_ += h; }
    void RemoveParameterImplicitChanged(const Parameters::ParameterEventHandler& h) { implicitChanged_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

    bool IsActive() const { return active_; }
    void Activate();
    void Deactivate();

protected:
    virtual void OnParameterRenamed(const NamePathPtr& oldName, const NamePathPtr& newName);
    virtual void OnParameterReTargeted(INamed* oldTarget, INamed* newTarget);
    virtual void OnParameterRestated(std::int32_t oldState, std::int32_t newState);
    virtual void OnParameterImplicitChanged();

private:
    void TagChanged(Lang::Computations::CompUnitTagArgs& e);

    CompUnit* unit_;
    std::weak_ptr<const Lang::Computations::CompSystem> system_;
    NamePathPtr name_;
    INamed* target_;
    std::int32_t state_;
    bool implicit_ = false;
    bool active_ = false;
    bool tracked_;  // the system is shared, so its end can be seen
    std::unique_ptr<Parameters::ParameterContext> context_;
    Lang::Computations::CompUnitTagger tagChanged_;
    Lang::Computations::CompUnitHandler removed_;
    Events::Multicast<Parameters::ParameterRenameArgs> renamed_;
    Events::Multicast<Parameters::ParameterReTargetArgs> reTargeted_;
    Events::Multicast<ParameterReStateArgs> restated_;
    Events::Multicast<Parameters::ParameterEventArgs> implicitChanged_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Names::Variables
