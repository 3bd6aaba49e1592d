#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// iterant: a unit expression evaluated at every iteration: a hidden unit "(value)" of level
// Iterant in a space (iterant-N); its initial form is the finite form of the expression's start
// value.
class IterantTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    IterantTerm(Key, CompExprPtr expr) : expr_(std::move(expr)) {}
    static std::shared_ptr<const IterantTerm> Make(CompExprPtr expr) { return New<IterantTerm>(std::move(expr)); }

    const CompExprPtr& Expr() const { return expr_; }
    static ExpansionClass& Expansion();
    // The expansion of expr in u; other terms expand expressions of their own with it.
    static CompTermPtr GetIterant(CompUnit& u, const CompExprPtr& expr);

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "iterant (" + (expr_ ? expr_->ToString() : std::string()) + ")"; }

private:
    CompExprPtr expr_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
