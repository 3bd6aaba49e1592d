#pragma once
#include "TermExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// A term evaluated only at the integration grid points.
class DiscreteExpr final : public TermExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    using TermExpr::TermExpr;
    static std::shared_ptr<const DiscreteExpr> Make(CompUnit* unit, CompTermPtr term) {
        return std::make_shared<const DiscreteExpr>(unit, std::move(term));
    }

    CompExprPtr GetResolvent(CompUnit& u) const override;
    // The term's signal made discrete; an array gives the type Error.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
