#pragma once
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A comparison of two scalars: 0 ==, 1 !=, 2 <, 3 <=, 4 >, 5 >=. Typing keeps the operands'
// latest signals.
class RelationTerm final : public LogicalTerm {
public:
    RelationTerm(Key, CompTermPtr left, CompTermPtr right, std::int32_t code);
    static std::shared_ptr<const RelationTerm> Make(CompTermPtr left, CompTermPtr right, std::int32_t code) {
        return New<RelationTerm>(std::move(left), std::move(right), code);
    }

    const CompTermPtr& Left() const { return left_; }
    const CompTermPtr& Right() const { return right_; }
    std::int32_t Code() const { return code_; }
    // The operands' signals as the last typing saw them.
    const CompSignal& LeftSignal() const { return leftSignal_; }
    const CompSignal& RightSignal() const { return rightSignal_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompTermPtr left_;
    CompTermPtr right_;
    std::int32_t code_;
    // Written on the editing thread only, by GetSignal.
    mutable CompSignal leftSignal_;
    mutable CompSignal rightSignal_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
