#pragma once
#include "equation-language/computations/CompExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The base of the expressions that stay as a unit's resolved expression: no constant parameter
// unless a subclass has one.
class ComputationExpr : public CompExpr {
public:
    std::optional<CompParameter> GetParameter() const override { return std::nullopt; }
};

// Whether unit is set and is its own initial unit: the expressions of initial units turn back
// into initial-value terms.
bool IsInitialUnit(const CompUnit* unit);

}  // namespace Tarnwell::Lang::Computations::Exprs
