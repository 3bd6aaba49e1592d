#pragma once
#include "ReferenceExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The expression of a unit that stands for another variable's unit and takes its value.
class InstanceExpr final : public TargetExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    InstanceExpr(CompUnit& target, CompExprPtr startExpr) : TargetExpr(target, std::move(startExpr)) {}
    static std::shared_ptr<const InstanceExpr> Make(CompUnit& target, CompExprPtr startExpr = nullptr) {
        return std::make_shared<const InstanceExpr>(target, std::move(startExpr));
    }
    CompTermPtr ToTerm() const override;

protected:
    const char* Keyword() const override { return "instance"; }
    const char* IndexMessage() const override { return "The instance index is invalid"; }
    CompExprPtr Over(CompUnit& target) const override { return Make(target); }
};

}  // namespace Tarnwell::Lang::Computations::Exprs
