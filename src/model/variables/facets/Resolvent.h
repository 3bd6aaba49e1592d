#pragma once
#include <array>

#include "model/variables/facets/Signed.h"

// The resolution facet: whether the units of a variable (in all, and per period) and of a
// space have been resolved by the computation graph, and whether a variable has units in a
// period. The unit layer sets the flags; the setters announce each change.
namespace Tarnwell::Names::Variables {

class ResolventArgument : public SignedArgument {
public:
    using SignedArgument::SignedArgument;
};

class ResolventVariable : public SignedVariable {
public:
    using SignedVariable::SignedVariable;

    bool IsResolved() const override { return resolved_; }
    // Indexed by period index (DependentVariable::GetPeriodIndex).
    bool IsPeriodResolved(int index) const { return periodResolved_.at(static_cast<std::size_t>(index)); }
    bool IsPeriodDefined(int index) const { return periodDefined_.at(static_cast<std::size_t>(index)); }
    void SetResolved(bool value);
    void SetPeriodResolved(int index, bool value);
    void SetPeriodDefined(int index, bool value);

private:
    bool resolved_ = true;
    std::array<bool, 4> periodResolved_{true, true, true, true};
    std::array<bool, 4> periodDefined_{false, false, false, false};
};

class ResolventSpace : public SignedSpace {
public:
    using SignedSpace::SignedSpace;
    bool IsResolved() const override { return resolved_; }
    void SetResolved(bool value);

private:
    bool resolved_ = true;
};

// A domain and the system are resolved when their computation graph is; the unit layer adds it.
class ResolventDomain : public SignedDomain {
public:
    using SignedDomain::SignedDomain;
};

class ResolventSystem : public SignedSystem {
public:
    using SignedSystem::SignedSystem;
};

}  // namespace Tarnwell::Names::Variables
