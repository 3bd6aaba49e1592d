#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// finite: a unit expression fixed at its initial value: a hidden unit "(value)" of a space
// (finite-N) that refers to its own initial unit, which computes the expression.
class FiniteTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    FiniteTerm(Key, CompExprPtr expr) : expr_(std::move(expr)) {}
    static std::shared_ptr<const FiniteTerm> Make(CompExprPtr expr) { return New<FiniteTerm>(std::move(expr)); }

    const CompExprPtr& Expr() const { return expr_; }
    static ExpansionClass& Expansion();
    // The expansion of expr in u; other terms expand expressions of their own with it.
    static CompTermPtr GetFinite(CompUnit& u, const CompExprPtr& expr);

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "finite (" + (expr_ ? expr_->ToString() : std::string()) + ")"; }

private:
    CompExprPtr expr_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
