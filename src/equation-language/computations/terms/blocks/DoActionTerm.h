#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// "do! action": the action performed once per run, in a hidden unit "(value)" of a space
// (do-action-N); its initial form performs the action over its operand's initial value.
class DoActionTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    DoActionTerm(Key, CompTermPtr action) : action_(std::move(action)) {}
    static std::shared_ptr<const DoActionTerm> Make(CompTermPtr action) { return New<DoActionTerm>(std::move(action)); }

    const CompTermPtr& Action() const { return action_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "do! " + TextOf(action_); }

private:
    CompTermPtr action_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
