#pragma once
#include "equation-language/computations/CompExpr.h"

namespace Tarnwell::Lang::Computations::Descriptors {

// How the array and range descriptors use their hidden units: in initial mode each unit is used
// through its initial unit.
struct DescriptorUnits {
    bool initialMode;

    // The unit as the descriptor uses it.
    CompUnit& Map(CompUnit& unit) const;
    // Sets e on unit: in initial mode as a reference to unit's initial unit that computes e.
    void SetExpr(CompUnit& unit, const CompExprPtr& e) const;
    // The term of the mapped unit's resolved expression, or none.
    CompTermPtr ToTerm(CompUnit& unit) const;
};

// The unit whose initial unit u is, or u itself.
CompUnit& OwnerOf(CompUnit& u);

// Internal consistency check of the descriptors' expressions.
void Require(bool holds);

}  // namespace Tarnwell::Lang::Computations::Descriptors
