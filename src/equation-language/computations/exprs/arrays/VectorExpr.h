/*
 * Lets a vector term serve as the expression of a unit and passes its text straight through.
 * Resolving the expression or taking its initial form gives a new expression bound to the unit
 * passed in, with the term converted for that unit. The stored unit later decides which form
 * ToTerm returns.
 */
#pragma once
#include <memory>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ComputationExpr.h"
#include "equation-language/computations/terms/arrays/VectorTerm.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The expression of a vector literal's hidden unit: the vector term's own operations.
class VectorExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    VectorExpr(CompUnit* unit, std::shared_ptr<const Terms::VectorTerm> term) : unit_(unit), term_(std::move(term)) {}
    static std::shared_ptr<const VectorExpr> Make(CompUnit* unit, std::shared_ptr<const Terms::VectorTerm> term) {
        return std::make_shared<const VectorExpr>(unit, std::move(term));
    }

    CompUnit* Unit() const { return unit_; }
    const Terms::VectorTerm& Term() const { return *term_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return term_->ToString(); }

private:
    // Not owned. It is null while the literal is being expanded, before the expression is resolved
    // in a unit.
    CompUnit* unit_;
    std::shared_ptr<const Terms::VectorTerm> term_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
