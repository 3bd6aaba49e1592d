#pragma once
#include "ComputationExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// A term evaluated inside its unit: the unit's formula. Unit is the unit it was resolved for
// (none in a raw expression). It resolves to a constant expression on a unit of level Constant.
class TermExpr : public BoundTermExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    TermExpr(CompUnit* unit, CompTermPtr term) : BoundTermExpr(unit, std::move(term)) {}
    static std::shared_ptr<const TermExpr> Make(CompUnit* unit, CompTermPtr term) {
        return std::make_shared<const TermExpr>(unit, std::move(term));
    }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    std::optional<CompParameter> GetParameter() const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override { return term_; }
    std::string ToString() const override;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
