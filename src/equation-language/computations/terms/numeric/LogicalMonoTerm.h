#pragma once
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The negation (code 0) of any scalar operand.
class LogicalMonoTerm final : public LogicalTerm {
public:
    LogicalMonoTerm(Key, CompTermPtr operand, std::int32_t code) : operand_(std::move(operand)), code_(code) {}
    static std::shared_ptr<const LogicalMonoTerm> Make(CompTermPtr operand, std::int32_t code = 0) {
        return New<LogicalMonoTerm>(std::move(operand), code);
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
