#pragma once
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A unary numeric operator or function: 0 negation, 1 abs, 2 sqrt, 3 int, 4 round, 5 exp, 6 log,
// 7 sin, 8 cos, 9 tan, 10 arcsin, 11 arccos, 12 arctan, 13 sinh, 14 cosh, 15 tanh. Negation and
// abs keep integers integer; int gives an integer; the rest give doubles.
class NumericMonoTerm final : public NumericTerm {
public:
    NumericMonoTerm(Key, CompTermPtr operand, std::int32_t code) : operand_(std::move(operand)), code_(code) {}
    static std::shared_ptr<const NumericMonoTerm> Make(CompTermPtr operand, std::int32_t code) {
        return New<NumericMonoTerm>(std::move(operand), code);
    }

    const CompTermPtr& Operand() const { return operand_; }
    std::int32_t Code() const { return code_; }

    CompTermPtr GetInitial(CompUnit& u) const override { return Make(InitialOf(operand_, u), code_); }
    CompTermPtr GetResolvent(CompUnit& u) const override { return Make(ResolventOf(operand_, u), code_); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompTermPtr operand_;
    std::int32_t code_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
