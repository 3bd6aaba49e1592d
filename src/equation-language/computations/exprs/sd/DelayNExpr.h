#pragma once
#include <cstdint>

#include "AuxiliaryExpr.h"
#include "SdValueExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The fields of a delay or smoothing of order N: the input and delay-time units beside the common
// ones.
class DelayedValueExpr : public SdValueExpr {
public:
    CompUnit& Input() const { return *input_; }
    CompUnit& Delay() const { return *delay_; }
    std::int32_t Order() const { return order_; }

    // Adds Input, Delay, Synch and Entity to u's children and Entity to its inputs.
    CompExprPtr GetResolvent(CompUnit& u) const override;

protected:
    DelayedValueExpr(CompUnit& value, CompUnit& input, CompUnit& delay, CompUnit& synch, CompUnit& entity,
                     CompTermPtr initialTerm, std::int32_t order)
        : SdValueExpr(value, synch, entity, std::move(initialTerm)), input_(&input), delay_(&delay), order_(order) {}

    CompUnit* input_;
    CompUnit* delay_;
    std::int32_t order_;
};

// An exponential delay of order N: the delay time is read when the delay is made, the input lazily.
class DelayNExpr final : public DelayedValueExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    // "(synch)" depends on the value, the input, the delay time and the entity; "(entity)" on the
    // initial value and the delay time.
    using Synch = AuxiliaryExpr<DelayNExpr, SynchRole>;
    using Entity = AuxiliaryExpr<DelayNExpr, EntityRole>;

    DelayNExpr(CompUnit& value, CompUnit& input, CompUnit& delay, CompUnit& synch, CompUnit& entity,
               CompTermPtr initialTerm, std::int32_t order)
        : DelayedValueExpr(value, input, delay, synch, entity, std::move(initialTerm), order) {}
    static std::shared_ptr<const DelayNExpr> Make(CompUnit& value, CompUnit& input, CompUnit& delay, CompUnit& synch,
                                                  CompUnit& entity, CompTermPtr initialTerm, std::int32_t order) {
        return std::make_shared<const DelayNExpr>(value, input, delay, synch, entity, std::move(initialTerm), order);
    }

    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;

protected:
    const char* Keyword() const override { return "delay"; }
};

extern template class AuxiliaryExpr<DelayNExpr, SynchRole>;
extern template class AuxiliaryExpr<DelayNExpr, EntityRole>;

}  // namespace Tarnwell::Lang::Computations::Exprs
