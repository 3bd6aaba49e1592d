#pragma once
#include "OperatorTerm.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Terms {

// The conjunction (code 0) or disjunction (code 1) of two scalars; the right operand is
// evaluated only where the left one does not decide.
class LogicalDiTerm final : public BinaryOperatorTerm<LogicalDiTerm, LogicalTerm> {
public:
    TARNWELL_LANG_ACCEPT_TERM
    LogicalDiTerm(Key, CompTermPtr left, CompTermPtr right, std::int32_t code)
        : BinaryOperatorTerm(std::move(left), std::move(right), code) {}

    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;
};

}  // namespace Tarnwell::Lang::Computations::Terms
