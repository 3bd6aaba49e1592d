#pragma once
#include "OperatorTerm.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Terms {

// A unary numeric operator or function: 0 negation, 1 abs, 2 sqrt, 3 int, 4 round, 5 exp, 6 log,
// 7 sin, 8 cos, 9 tan, 10 arcsin, 11 arccos, 12 arctan, 13 sinh, 14 cosh, 15 tanh. Negation and
// abs keep integers integer; int gives an integer; the rest give doubles.
class NumericMonoTerm final : public UnaryOperatorTerm<NumericMonoTerm, NumericTerm> {
public:
    TARNWELL_LANG_ACCEPT_TERM
    NumericMonoTerm(Key, CompTermPtr operand, std::int32_t code) : UnaryOperatorTerm(std::move(operand), code) {}

    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;
};

}  // namespace Tarnwell::Lang::Computations::Terms
