#pragma once
#include "ComputationExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// An action to perform once per run, for example the processing of transacts by a chain.
class DoActionExpr final : public BoundTermExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    DoActionExpr(CompUnit* unit, CompTermPtr term) : BoundTermExpr(unit, std::move(term)) {}
    static std::shared_ptr<const DoActionExpr> Make(CompUnit* unit, CompTermPtr term) {
        return std::make_shared<const DoActionExpr>(unit, std::move(term));
    }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    // The do-action type for an action, else Error; the dimension is undefined.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
