#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/names/NamePartition.h"
#include "model/variables/whole/Computable.h"

// The partial line: a sub-model's copies of the whole model's spaces, variables and arguments.
// A copy shares its principal's projector, reports its activation to its principal, switches
// the sub-model's share of the principal's unit on and off as its name is included and
// excluded, and goes once it is neither included nor read by an equation.
namespace Tarnwell::Names::Variables {

class ResultantDomain;

class PartialArgument : public ProjectedArgument {
public:
    PartialArgument(Variable& variable, PrincipalArgument& principal, VariableDomain& domain);
    VariableArgument* Principal() override { return principal_; }
    ArgumentPart* Partial() override { return nullptr; }
    VariableDomain& Domain() const { return *domain_; }

    void OnActivating() override;
    void OnActivated() override;
    void OnDeactivating() override;
    void OnDeactivated() override;

private:
    PrincipalArgument* principal_;
    VariableDomain* domain_;
};

class CoherentArgument : public PartialArgument {
public:
    using PartialArgument::PartialArgument;
};

class DomainArgument : public CoherentArgument {
public:
    using CoherentArgument::CoherentArgument;
};

class PartialVariable : public ProjectedVariable {
public:
    PartialVariable(VariableSpace& space, INamed& item, PrincipalVariable& principal, VariableDomain& domain);
    Variable* Principal() override { return principal_; }
    VariablePart* Partial() override { return nullptr; }
    VariableDomain& Domain() const { return *domain_; }

    void OnActivating() override;
    void OnActivated() override;
    void OnDeactivating() override;
    void OnDeactivated() override;

protected:
    PrincipalVariable& PrincipalOf() const { return *principal_; }

private:
    PrincipalVariable* principal_;
    VariableDomain* domain_;
};

class CoherentVariable : public PartialVariable, public IUnitVariable, public UnitHolder {
public:
    using PartialVariable::PartialVariable;
    ~CoherentVariable() override;

    // The copy's share of the principal's unit, made on first request.
    Lang::Computations::CompUnit* CompUnit();
    Lang::Computations::CompUnit* GetCompUnit() override { return CompUnit(); }
    bool ContainsCompUnit() const override { return unit_ != nullptr; }
    bool HasFunctionParameter() const override;

    void OnActivating() override;
    void OnDeactivating() override;
    void OnNameChanged() override;
    void DetachUnits() override;

private:
    CoherentVariableSpace* space_ = nullptr;
    Lang::Computations::CompUnit* unit_ = nullptr;
};

class DomainVariable : public CoherentVariable {
public:
    using CoherentVariable::CoherentVariable;
    std::unique_ptr<VariableArgument> CreateArgument() override;
    // Goes when it is neither read nor held by the sub-model, and takes its space along when
    // that is left empty and unused.
    void OnReferencedChanged() override;
};

class PartialSpace : public ProjectedSpace {
public:
    PartialSpace(VariableDomain& domain, INameSpace& item, PrincipalSpace& principal);
    VariableSpace* Principal() override { return principal_; }
    VariableSpacePart* Partial() override { return nullptr; }
    VariableDomain& Domain() const { return *domain_; }

    void OnActivating() override;
    void OnActivated() override;
    void OnDeactivating() override;
    void OnDeactivated() override;

protected:
    PrincipalSpace& PrincipalOf() const { return *principal_; }

private:
    PrincipalSpace* principal_;
    VariableDomain* domain_;
};

class CoherentSpace : public PartialSpace, public IUnitSpace, public UnitHolder {
public:
    using PartialSpace::PartialSpace;
    ~CoherentSpace() override;

    // Made on first request under the root space of the sub-model's computation domain.
    CoherentDiagramSpace& CompSpace();
    Lang::Computations::CompSpace& GetCompSpace() override { return CompSpace(); }
    bool ContainsCompSpace() const { return space_ != nullptr; }

    // The sub-model's share of each variable's principal unit follows its inclusion.
    void OnVariableIncluding(Variable& v) override;
    void OnVariableIncluded(Variable& v) override;
    void OnVariableExcluding(Variable& v) override;
    void OnVariableExcluded(Variable& v) override;
    void OnVariableRangeIncluding(VariableRange r) override;
    void OnVariableRangeIncluded(VariableRange r) override;
    void OnVariableRangeExcluding(VariableRange r) override;
    void OnVariableRangeExcluded(VariableRange r) override;
    void OnNameChanged() override;
    void OnDeactivated() override;
    void DetachUnits() override;

private:
    enum class Share { Activating, Activated, Deactivating, Deactivated };
    void SetShare(Variable& v, Share share);
    CoherentDiagramSpace* space_ = nullptr;
};

class DomainSpace : public CoherentSpace {
public:
    using CoherentSpace::CoherentSpace;
    std::unique_ptr<Variable> CreateVariable(INamed& item) override;
    void OnReferencedChanged() override;
    // Removes the space when it is neither referenced nor allocated and holds no variables.
    void RemoveIfUnused();
};

// The variable domain of one sub-model: it mirrors the names its partition includes.
class ResultantDomain : public ComputableDomain {
public:
    class IncludingTracer;
    class IncludeTracer;
    class ExcludingTracer;
    class ExcludeTracer;

    ResultantDomain(VariableSystem& system, INameDomain& item);
    ~ResultantDomain() override;
    std::unique_ptr<VariableSpace> CreateSpace(INameSpace& item) override;

    // Switches the sub-model's share of the built-in units, follows the partition and replays
    // what it already includes; deactivation undoes it in the same two phases.
    void OnActivating() override;
    void OnDeactivating() override;

    // A top-level name.
    void SubIncluding(INamed& name);
    void SubInclude(INamed& name);
    void SubExcluding(INamed& name);
    void SubExclude(INamed& name);
    // A name inside a name space.
    void SubIncluding(INameSpace& parent, INamed& name);
    void SubInclude(INameSpace& parent, INamed& name);
    void SubExcluding(INameSpace& parent, INamed& name);
    void SubExclude(INameSpace& parent, INamed& name);
    void SubIncludingRange(INameSpace& parent, std::span<INamed* const> range);
    void SubIncludeRange(INameSpace& parent, std::span<INamed* const> range);
    void SubExcludingRange(INameSpace& parent, std::span<INamed* const> range);
    void SubExcludeRange(INameSpace& parent, std::span<INamed* const> range);
    // One exclusion is over; the last forces a collection of unreferenced units.
    void DecCounter();
    std::int32_t ExclusionCount() const { return exclusions_; }

private:
    void SpaceIncluding(VariableSpace& s);
    void SpaceIncluded(VariableSpace& s);
    void SpaceExcluding(VariableSpace& s);
    void SpaceExcluded(VariableSpace& s);
    VariableSpace* CopyOf(INameSpace& space) const;
    void Follow();
    void Unfollow();

    std::int32_t exclusions_ = 0;
    std::vector<std::function<void()>> unfollow_;
};

// A replay of a partition into a domain: each visited name, or range of subnames, becomes one
// phase of including or excluding it.
template <void (ResultantDomain::*Name)(INamed&),
          void (ResultantDomain::*Range)(INameSpace&, std::span<INamed* const>)>
class DomainTracer : public INameTracer {
public:
    explicit DomainTracer(ResultantDomain& domain) : domain_(&domain) {}
    void NameTraced(NamePartition&, NameEventArgs& e) override { (domain_->*Name)(*e.Item); }
    void SubrangeTraced(NamePartition&, SubnameRangeEventArgs& e) override {
        (domain_->*Range)(*e.NameSpace, e.Range);
    }

private:
    ResultantDomain* domain_;
};

class ResultantDomain::IncludingTracer final
    : public DomainTracer<&ResultantDomain::SubIncluding, &ResultantDomain::SubIncludingRange> {
public:
    using DomainTracer::DomainTracer;
};

class ResultantDomain::IncludeTracer final
    : public DomainTracer<&ResultantDomain::SubInclude, &ResultantDomain::SubIncludeRange> {
public:
    using DomainTracer::DomainTracer;
};

class ResultantDomain::ExcludingTracer final
    : public DomainTracer<&ResultantDomain::SubExcluding, &ResultantDomain::SubExcludingRange> {
public:
    using DomainTracer::DomainTracer;
};

class ResultantDomain::ExcludeTracer final
    : public DomainTracer<&ResultantDomain::SubExclude, &ResultantDomain::SubExcludeRange> {
public:
    using DomainTracer::DomainTracer;
};

}  // namespace Tarnwell::Names::Variables
