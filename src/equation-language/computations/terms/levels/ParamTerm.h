#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// param: a unit expression computed once per run: a hidden unit "(value)" of a space (param-N)
// whose initial unit is a parameter.
class ParamTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    ParamTerm(Key, CompExprPtr expr) : expr_(std::move(expr)) {}
    static std::shared_ptr<const ParamTerm> Make(CompExprPtr expr) { return New<ParamTerm>(std::move(expr)); }

    const CompExprPtr& Expr() const { return expr_; }
    static ExpansionClass& Expansion();
    // The expansion of expr in u; other terms expand expressions of their own with it.
    static CompTermPtr GetParam(CompUnit& u, const CompExprPtr& expr);

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "param (" + (expr_ ? expr_->ToString() : std::string()) + ")"; }

private:
    CompExprPtr expr_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
