#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// discrete: its operand evaluated only at the integration grid points, in a hidden unit "(value)"
// of a discrete space (discrete-N); inside a discrete space the operand itself.
class DiscreteTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    DiscreteTerm(Key, CompTermPtr operand) : operand_(std::move(operand)) {}
    static std::shared_ptr<const DiscreteTerm> Make(CompTermPtr operand) { return New<DiscreteTerm>(std::move(operand)); }

    const CompTermPtr& Operand() const { return operand_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "discrete (" + TextOf(operand_) + ")"; }

private:
    CompTermPtr operand_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
