#pragma once
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A binary numeric operator: 0 +, 1 -, 2 *, 3 /, 4 ^, 5 mod, 6 log (a to base b), 7 arctan (a, b).
// +, -, * and mod keep integers integer; the rest give doubles.
class NumericDiTerm final : public NumericTerm {
public:
    NumericDiTerm(Key, CompTermPtr left, CompTermPtr right, std::int32_t code)
        : left_(std::move(left)), right_(std::move(right)), code_(code) {}
    static std::shared_ptr<const NumericDiTerm> Make(CompTermPtr left, CompTermPtr right, std::int32_t code) {
        return New<NumericDiTerm>(std::move(left), std::move(right), code);
    }

    const CompTermPtr& Left() const { return left_; }
    const CompTermPtr& Right() const { return right_; }
    std::int32_t Code() const { return code_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompTermPtr left_;
    CompTermPtr right_;
    std::int32_t code_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
