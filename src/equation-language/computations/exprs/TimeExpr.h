#pragma once
#include "ComputationExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The modelling time; at the start of a run it is the value of the built-in unit starttime.
class TimeExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    explicit TimeExpr(CompUnit* unit) : unit_(unit) {}
    static std::shared_ptr<const TimeExpr> Make(CompUnit* unit = nullptr) { return std::make_shared<const TimeExpr>(unit); }

    CompUnit* Unit() const { return unit_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override { return Make(&u); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return "time"; }

private:
    CompUnit* unit_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
