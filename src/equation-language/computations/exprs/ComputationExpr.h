#pragma once
#include "equation-language/computations/CompExpr.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The base of the expressions that stay as a unit's resolved expression: no constant parameter
// unless a subclass has one.
class ComputationExpr : public CompExpr {
public:
    std::optional<CompParameter> GetParameter() const override { return std::nullopt; }
};

// An expression over one term, for the unit it was resolved for (none in a raw expression).
class BoundTermExpr : public ComputationExpr {
public:
    CompUnit* Unit() const { return unit_; }
    const CompTermPtr& Term() const { return term_; }
    void PrefetchParts() const override { PrefetchLines(term_.get(), 128); }

protected:
    BoundTermExpr(CompUnit* unit, CompTermPtr term) : unit_(unit), term_(std::move(term)) {}

    CompUnit* unit_;
    CompTermPtr term_;
};

// Whether unit is set and is its own initial unit: the expressions of initial units turn back
// into initial-value terms.
bool IsInitialUnit(const CompUnit* unit);

}  // namespace Tarnwell::Lang::Computations::Exprs
