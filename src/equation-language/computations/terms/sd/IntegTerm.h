#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// integ (derivative, initial): the units "(value)" and "(entity)" of a space (integ-N), "(diff)" of
// (integ-N).(delay) and "(synch)" of (integ-N).(singular). Before a run starts it is its initial value.
class IntegTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    IntegTerm(Key, CompTermPtr derivative, CompTermPtr initial)
        : derivative_(std::move(derivative)), initial_(std::move(initial)) {}
    static std::shared_ptr<const IntegTerm> Make(CompTermPtr derivative, CompTermPtr initial) {
        return New<IntegTerm>(std::move(derivative), std::move(initial));
    }

    const CompTermPtr& Derivative() const { return derivative_; }
    const CompTermPtr& Initial() const { return initial_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override { return InitialOf(initial_, u); }
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override {
        return Cat({"integ (", TextOf(derivative_), ", ", TextOf(initial_), ")"});
    }

private:
    CompTermPtr derivative_;
    CompTermPtr initial_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
