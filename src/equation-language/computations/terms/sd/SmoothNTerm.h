#pragma once
#include "DelayNTerm.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Terms {

// smoothN (input, smoothing time, n, initial): the units "(entity)" and "(value)" of a space
// (smoothN-N), "(input)" and "(value)" (the smoothing time) of (smoothN-N).(delay) and "(synch)" of
// (smoothN-N).(singular).
class SmoothNTerm final : public DelayedTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    SmoothNTerm(Key, CompTermPtr input, CompTermPtr delay, CompTermPtr initial, std::int32_t order)
        : DelayedTerm(std::move(input), std::move(delay), std::move(initial), order) {}
    static std::shared_ptr<const SmoothNTerm> Make(CompTermPtr input, CompTermPtr delay, CompTermPtr initial,
                                                   std::int32_t order) {
        return New<SmoothNTerm>(std::move(input), std::move(delay), std::move(initial), order);
    }

    static ExpansionClass& Expansion();
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return Text("smoothN"); }
};

}  // namespace Tarnwell::Lang::Computations::Terms
