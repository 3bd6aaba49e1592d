#pragma once
#include "OperatorTerm.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Terms {

// A binary numeric operator: 0 +, 1 -, 2 *, 3 /, 4 ^, 5 mod, 6 log (a to base b), 7 arctan (a, b).
// +, -, * and mod keep integers integer; the rest give doubles.
class NumericDiTerm final : public BinaryOperatorTerm<NumericDiTerm, NumericTerm> {
public:
    TARNWELL_LANG_ACCEPT_TERM
    NumericDiTerm(Key, CompTermPtr left, CompTermPtr right, std::int32_t code)
        : BinaryOperatorTerm(std::move(left), std::move(right), code) {}

    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;
};

}  // namespace Tarnwell::Lang::Computations::Terms
