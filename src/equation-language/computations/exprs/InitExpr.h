#pragma once
#include "PrecompiledExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The start value of an expression: a unit whose raw expression is init (e) resolves to the
// initial form of e.
class InitExpr final : public PrecompiledExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    explicit InitExpr(CompExprPtr expr) : expr_(std::move(expr)) {}

    const CompExprPtr& Expr() const { return expr_; }
    CompExprPtr GetInitial(CompUnit& unit) const override { return expr_->GetInitial(unit); }
    CompExprPtr GetResolvent(CompUnit& unit) const override { return expr_->GetInitial(unit); }
    // The init term over the expression's term; it comes with the terms.
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return "init (" + expr_->ToString() + ")"; }

private:
    CompExprPtr expr_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
