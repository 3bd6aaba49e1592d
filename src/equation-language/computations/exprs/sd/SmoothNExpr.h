#pragma once
#include "DelayNExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// Exponential smoothing of order N: both the input and the smoothing time are read lazily.
class SmoothNExpr final : public DelayedValueExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    // "(synch)" depends on the value, the input, the smoothing time and the entity; "(entity)" on
    // the initial value.
    using Synch = AuxiliaryExpr<SmoothNExpr, SynchRole>;
    using Entity = AuxiliaryExpr<SmoothNExpr, EntityRole>;

    SmoothNExpr(CompUnit& value, CompUnit& input, CompUnit& delay, CompUnit& synch, CompUnit& entity,
                CompTermPtr initialTerm, std::int32_t order)
        : DelayedValueExpr(value, input, delay, synch, entity, std::move(initialTerm), order) {}
    static std::shared_ptr<const SmoothNExpr> Make(CompUnit& value, CompUnit& input, CompUnit& delay, CompUnit& synch,
                                                   CompUnit& entity, CompTermPtr initialTerm, std::int32_t order) {
        return std::make_shared<const SmoothNExpr>(value, input, delay, synch, entity, std::move(initialTerm), order);
    }

    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;

protected:
    const char* Keyword() const override { return "smooth"; }
};

extern template class AuxiliaryExpr<SmoothNExpr, SynchRole>;
extern template class AuxiliaryExpr<SmoothNExpr, EntityRole>;

}  // namespace Tarnwell::Lang::Computations::Exprs
