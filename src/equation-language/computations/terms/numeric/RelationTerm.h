#pragma once
#include "OperatorTerm.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Terms {

// A comparison of two scalars: 0 ==, 1 !=, 2 <, 3 <=, 4 >, 5 >=. Typing keeps the operands'
// latest signals.
class RelationTerm final : public BinaryOperatorTerm<RelationTerm, LogicalTerm> {
public:
    TARNWELL_LANG_ACCEPT_TERM
    RelationTerm(Key, CompTermPtr left, CompTermPtr right, std::int32_t code)
        : BinaryOperatorTerm(std::move(left), std::move(right), code) {}

    // The operands' signals as the last typing saw them.
    const CompSignal& LeftSignal() const { return leftSignal_; }
    const CompSignal& RightSignal() const { return rightSignal_; }

    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    // Written on the editing thread only, by GetSignal.
    mutable CompSignal leftSignal_ = CompSignal::None();
    mutable CompSignal rightSignal_ = CompSignal::None();
};

}  // namespace Tarnwell::Lang::Computations::Terms
