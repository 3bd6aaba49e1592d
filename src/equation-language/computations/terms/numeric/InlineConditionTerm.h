/*
 * Three operand terms are held as one conditional: the initial and resolvent forms convert the
 * operands and build a new term, while the signal folds their types into one and the translation
 * picks a branch once the condition's value is known.
 */
#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// "inline if c then a else b": the common type of both branches; only the chosen branch runs.
class InlineConditionTerm final : public NumericTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    InlineConditionTerm(Key, CompTermPtr condition, CompTermPtr thenTerm, CompTermPtr elseTerm)
        : condition_(std::move(condition)), then_(std::move(thenTerm)), else_(std::move(elseTerm)) {}
    static std::shared_ptr<const InlineConditionTerm> Make(CompTermPtr condition, CompTermPtr thenTerm, CompTermPtr elseTerm) {
        return New<InlineConditionTerm>(std::move(condition), std::move(thenTerm), std::move(elseTerm));
    }

    // The accessors return references into this term, so they are valid only while it lives.
    const CompTermPtr& Condition() const { return condition_; }
    const CompTermPtr& Then() const { return then_; }
    const CompTermPtr& Else() const { return else_; }

    // The forms are new terms, as the operands here are never reassigned.
    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompTermPtr condition_;
    CompTermPtr then_;
    CompTermPtr else_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
