#pragma once
#include <memory>

#include "model/variables/units/DiagramUnitSpace.h"
#include "model/variables/units/UnitVariable.h"
#include "model/variables/units/VariableUnitSpace.h"
#include "model/variables/whole/Principal.h"

namespace Tarnwell::Lang::Computations {
class CompDomain;
class CompSystem;
}  // namespace Tarnwell::Lang::Computations

// The whole model on the computation graph: the system owns the computation system, each
// domain a computation domain, each space a diagram space with its name units, each variable a
// variable space with its unit.
namespace Tarnwell::Names::Variables {

class ComputableArgument : public PrincipalArgument {
public:
    using PrincipalArgument::PrincipalArgument;
};

class ComputableVariable : public PrincipalVariable, public IUnitVariable, public UnitHolder {
public:
    ComputableVariable(VariableSpace& space, INamed& item);
    ~ComputableVariable() override;

    // The variable's unit: made at the first activation and kept; null before.
    Lang::Computations::CompUnit* CompUnit() const { return unit_; }
    Lang::Computations::CompUnit* GetCompUnit() override { return unit_; }
    bool ContainsCompUnit() const override { return unit_ != nullptr; }
    ComputableVariableSpace* CompSpace() const { return space_; }
    bool HasFunctionParameter() const override;

    // Makes the unit on the first activation; every activation raises its counter by one and
    // every deactivation lowers it again, so an active variable's unit is never collected.
    void OnActivating() override;
    void OnActivated() override;
    void OnDeactivating() override;
    void OnNameChanged() override;
    void DetachUnits() override;

private:
    ComputableVariableSpace* space_ = nullptr;
    Lang::Computations::CompUnit* unit_ = nullptr;
    bool counted_ = false;
};

class ComputableSpace : public PrincipalSpace, public IUnitSpace, public UnitHolder {
public:
    ComputableSpace(VariableGraph& graph, INameSpace& item);
    ~ComputableSpace() override;

    // The diagram space, made on first request under the root space of the computation system.
    ComputableDiagramSpace& CompSpace();
    Lang::Computations::CompSpace& GetCompSpace() override { return CompSpace(); }
    bool ContainsCompSpace() const { return space_ != nullptr; }

    void OnNameChanged() override;
    void OnDeactivated() override;
    void DetachUnits() override;

protected:
    // The name units of the diagram space, if made, let go of their names and variables.
    void ReleaseUnits();

private:
    ComputableDiagramSpace* space_ = nullptr;
};

class ComputableDomain : public PrincipalDomain, public UnitHolder {
public:
    ComputableDomain(VariableSystem& system, INameDomain& item);
    ~ComputableDomain() override;
    Lang::Computations::CompDomain& CompDomain() const;
    bool ContainsCompDomain() const { return domain_ != nullptr; }
    bool IsResolved() const override;
    void DetachUnits() override;

private:
    class SubDomain;
    SubDomain* domain_;
    Events::Subscription resolved_;
};

class ComputableSystem : public PrincipalSystem {
public:
    explicit ComputableSystem(INameSystem& item);
    ~ComputableSystem() override;

    Lang::Computations::CompSystem& CompSystem() const { return *system_; }
    // Shared with the snapshots of runs, which may keep it after the model is gone.
    const std::shared_ptr<Lang::Computations::CompSystem>& CompSystemPtr() const { return system_; }
    bool IsResolved() const override;
    // While the model is incomplete the computation system collects nothing.
    void OnCompleteChanged() override;

    NameUnitWaiters& Waiters() { return waiters_; }
    UnitHolders& Holders() { return holders_; }

private:
    std::shared_ptr<Lang::Computations::CompSystem> system_;
    NameUnitWaiters waiters_;
    UnitHolders holders_;
    Events::Subscription resolved_;
    bool gcSuspended_ = false;
};

// A variable leaves the model: the links its units recorded on it are undone, new ones are no
// longer recorded, and every name unit that stands for it lets go of it.
void LeaveUnits(DependentVariable& variable, VariableUnitSpace* space, IUnitVariable& holder);

// The computation system of the system that element belongs to, or null.
ComputableSystem* ComputableSystemOf(VariableSystem* system);

}  // namespace Tarnwell::Names::Variables
