/*
 * One operand is negated as a truth value; the base class holds it and rebuilds the operator over
 * its forms.
 */
#pragma once
#include "OperatorTerm.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Terms {

// The negation (code 0) of any scalar operand.
class LogicalMonoTerm final : public UnaryOperatorTerm<LogicalMonoTerm, LogicalTerm> {
public:
    TARNWELL_LANG_ACCEPT_TERM
    LogicalMonoTerm(Key, CompTermPtr operand, std::int32_t code) : UnaryOperatorTerm(std::move(operand), code) {}
    using UnaryOperatorTerm::Make;
    // Fills in code 0, the one code the methods accept. The using declaration above keeps the
    // two-argument Make visible, which this overload would otherwise hide.
    static std::shared_ptr<const LogicalMonoTerm> Make(CompTermPtr operand) { return Make(std::move(operand), 0); }

    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;
};

}  // namespace Tarnwell::Lang::Computations::Terms
