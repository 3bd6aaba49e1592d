#pragma once
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The conjunction (code 0) or disjunction (code 1) of two scalars; the right operand is
// evaluated only where the left one does not decide.
class LogicalDiTerm final : public LogicalTerm {
public:
    LogicalDiTerm(Key, CompTermPtr left, CompTermPtr right, std::int32_t code)
        : left_(std::move(left)), right_(std::move(right)), code_(code) {}
    static std::shared_ptr<const LogicalDiTerm> Make(CompTermPtr left, CompTermPtr right, std::int32_t code) {
        return New<LogicalDiTerm>(std::move(left), std::move(right), code);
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
