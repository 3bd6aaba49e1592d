#pragma once
#include "ComputationExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// An expression that reads another unit, the target. With a start expression, set on a unit
// whose target is its own initial unit, the unit holds for the whole run the start value that
// the start expression computes.
class TargetExpr : public ComputationExpr {
public:
    CompUnit& Target() const { return *target_; }
    const CompExprPtr& StartExpr() const { return startExpr_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    std::string ToString() const override;

protected:
    TargetExpr(CompUnit& target, CompExprPtr startExpr) : target_(&target), startExpr_(std::move(startExpr)) {}
    // "instance" or "reference".
    virtual const char* Keyword() const = 0;
    virtual const char* IndexMessage() const = 0;
    // An expression of the same class over target, without start expression.
    virtual CompExprPtr Over(CompUnit& target) const = 0;

private:
    // The checks before u reads the target: the same system, and an index that contains u's.
    void Check(CompUnit& u) const;

    CompUnit* target_;
    CompExprPtr startExpr_;
};

// The expression of a unit that reads another unit; the hidden units pinned at their start
// values are made with it.
class ReferenceExpr : public TargetExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    ReferenceExpr(CompUnit& target, CompExprPtr startExpr) : TargetExpr(target, std::move(startExpr)) {}
    static std::shared_ptr<const ReferenceExpr> Make(CompUnit& target, CompExprPtr startExpr = nullptr) {
        return std::make_shared<const ReferenceExpr>(target, std::move(startExpr));
    }
    CompTermPtr ToTerm() const override;

protected:
    const char* Keyword() const override { return "reference"; }
    const char* IndexMessage() const override { return "The reference index is invalid"; }
    CompExprPtr Over(CompUnit& target) const override { return Make(target); }
};

}  // namespace Tarnwell::Lang::Computations::Exprs
