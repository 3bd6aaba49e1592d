#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// const: its operand computed once per run: a hidden unit "(value)" of a space (const-N) fixed at
// the operand's initial value, or, in a constant unit, the operand itself.
class ConstantTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    ConstantTerm(Key, CompTermPtr operand) : operand_(std::move(operand)) {}
    static std::shared_ptr<const ConstantTerm> Make(CompTermPtr operand) { return New<ConstantTerm>(std::move(operand)); }

    const CompTermPtr& Operand() const { return operand_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "const (" + TextOf(operand_) + ")"; }

private:
    CompTermPtr operand_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
