#pragma once
#include "AuxiliaryExpr.h"
#include "SdValueExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// An integral: the value unit integrates the "(diff)" unit, read lazily so that feedback through
// the integral is allowed, from the initial value.
class IntegExpr final : public SdValueExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    // The "(synch)" unit depends on the derivative, the value and the entity; the "(entity)" unit on
    // the initial value.
    using Synch = AuxiliaryExpr<IntegExpr, SynchRole>;
    using Entity = AuxiliaryExpr<IntegExpr, EntityRole>;

    IntegExpr(CompUnit& value, CompUnit& diff, CompUnit& synch, CompUnit& entity, CompTermPtr initialTerm)
        : SdValueExpr(value, synch, entity, std::move(initialTerm)), diff_(&diff) {}
    static std::shared_ptr<const IntegExpr> Make(CompUnit& value, CompUnit& diff, CompUnit& synch, CompUnit& entity,
                                                 CompTermPtr initialTerm) {
        return std::make_shared<const IntegExpr>(value, diff, synch, entity, std::move(initialTerm));
    }

    CompUnit& Diff() const { return *diff_; }

    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;

protected:
    const char* Keyword() const override { return "integ"; }

private:
    CompUnit* diff_;
};

extern template class AuxiliaryExpr<IntegExpr, SynchRole>;
extern template class AuxiliaryExpr<IntegExpr, EntityRole>;

}  // namespace Tarnwell::Lang::Computations::Exprs
