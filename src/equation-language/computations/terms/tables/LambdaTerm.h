#pragma once
#include <vector>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A function-typed term (a table or a stepwise table) applied to arguments.
class LambdaTerm final : public NumericTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    LambdaTerm(Key, CompTermPtr function, std::vector<CompTermPtr> arguments)
        : function_(std::move(function)), arguments_(std::move(arguments)) {}
    static std::shared_ptr<const LambdaTerm> Make(CompTermPtr function, std::vector<CompTermPtr> arguments) {
        return New<LambdaTerm>(std::move(function), std::move(arguments));
    }

    const CompTermPtr& Function() const { return function_; }
    const std::vector<CompTermPtr>& Arguments() const { return arguments_; }

    // The arguments' forms first, in order, then the function's.
    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    // A double, discrete only when every argument is; Error for a non-function or a non-scalar argument.
    CompSignal GetSignal() const override;
    // The function's translation runs first, then the arguments' in order.
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompTermPtr function_;
    std::vector<CompTermPtr> arguments_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
