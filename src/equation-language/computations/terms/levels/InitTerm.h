#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// init: the value of its operand at the initial point of a run: both forms are the operand's
// initial form.
class InitTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    InitTerm(Key, CompTermPtr operand) : operand_(std::move(operand)) {}
    static std::shared_ptr<const InitTerm> Make(CompTermPtr operand) { return New<InitTerm>(std::move(operand)); }

    const CompTermPtr& Operand() const { return operand_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "init (" + TextOf(operand_) + ")"; }

private:
    CompTermPtr operand_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
