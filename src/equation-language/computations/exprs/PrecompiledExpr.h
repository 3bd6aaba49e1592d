#pragma once
#include "equation-language/computations/CompExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// An expression that never stays as a unit's resolved expression: it has no parameter, signal or
// translation of its own (each throws NotSupportedException).
class PrecompiledExpr : public CompExpr {
public:
    std::optional<CompParameter> GetParameter() const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
