#pragma once
#include <cstdint>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The operands of a delay or smoothing of order n (at least 1).
class DelayedTerm : public PrecompiledTerm {
public:
    const CompTermPtr& Input() const { return input_; }
    const CompTermPtr& DelayTime() const { return delay_; }
    const CompTermPtr& Initial() const { return initial_; }
    std::int32_t Order() const { return order_; }

    CompTermPtr GetInitial(CompUnit& u) const override { return InitialOf(initial_, u); }

protected:
    DelayedTerm(CompTermPtr input, CompTermPtr delay, CompTermPtr initial, std::int32_t order);
    // "name (" input ", " delay ", " n ", " initial ")".
    std::string Text(const char* name) const;

    CompTermPtr input_;
    CompTermPtr delay_;
    CompTermPtr initial_;
    std::int32_t order_;
};

// delayN (input, delay time, n, initial): the units "(delay)", "(entity)" and "(value)" of a space
// (delayN-N), "(input)" of (delayN-N).(diff) and "(synch)" of (delayN-N).(singular).
class DelayNTerm final : public DelayedTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    DelayNTerm(Key, CompTermPtr input, CompTermPtr delay, CompTermPtr initial, std::int32_t order)
        : DelayedTerm(std::move(input), std::move(delay), std::move(initial), order) {}
    static std::shared_ptr<const DelayNTerm> Make(CompTermPtr input, CompTermPtr delay, CompTermPtr initial,
                                                  std::int32_t order) {
        return New<DelayNTerm>(std::move(input), std::move(delay), std::move(initial), order);
    }

    static ExpansionClass& Expansion();
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return Text("delayN"); }
};

}  // namespace Tarnwell::Lang::Computations::Terms
