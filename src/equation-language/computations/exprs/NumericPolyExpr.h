#pragma once
#include <cstdint>
#include <vector>

#include "ComputationExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// An aggregate of its arguments: 0 min, 1 max, 2 mean, 3 sum, 4 prod. The argument list is
// never empty.
class NumericPolyExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    // std::invalid_argument when arguments is empty.
    NumericPolyExpr(CompUnit* unit, std::int32_t op, std::vector<CompTermPtr> arguments);
    static std::shared_ptr<const NumericPolyExpr> Make(CompUnit* unit, std::int32_t op, std::vector<CompTermPtr> arguments) {
        return std::make_shared<const NumericPolyExpr>(unit, op, std::move(arguments));
    }

    CompUnit* Unit() const { return unit_; }
    std::int32_t Op() const { return op_; }
    const std::vector<CompTermPtr>& Arguments() const { return arguments_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    // Each argument's type reduced into the start type of the operation (a lone array argument
    // gives its element type); anything not scalar gives Error. An unknown op is invalid.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override;

private:
    CompUnit* unit_;
    std::int32_t op_;
    std::vector<CompTermPtr> arguments_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
