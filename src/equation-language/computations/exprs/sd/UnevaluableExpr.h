#pragma once
#include "equation-language/computations/exprs/ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The expression of an auxiliary unit that carries dependencies only: it translates to
// NoneTranslation, has no initial form and stands for no term.
class UnevaluableExpr : public ComputationExpr {
public:
    // Invalid operation: no initial unit is made for these units.
    CompExprPtr GetInitial(CompUnit& u) const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    // Not supported.
    CompTermPtr ToTerm() const override;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
