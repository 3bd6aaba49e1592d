#pragma once
#include "ComputationExpr.h"
#include "Simulation.Quendel/Computation.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// An expression without operands, bound to the unit it was resolved for (none in a raw
// expression); both its forms are a new one over the unit. Kind gives its signal, its translation
// (which reads nothing of the run's map), its term and its text.
template <typename Kind>
class NullaryExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    explicit NullaryExpr(CompUnit* unit) : unit_(unit) {}
    static std::shared_ptr<const NullaryExpr> Make(CompUnit* unit = nullptr) {
        return std::make_shared<const NullaryExpr>(unit);
    }

    CompUnit* Unit() const { return unit_; }
    CompExprPtr GetInitial(CompUnit& u) const override { return Make(&u); }
    CompExprPtr GetResolvent(CompUnit& u) const override { return Make(&u); }
    CompSignal GetSignal() const override { return Kind::Signal(); }
    CompTranslation GetTranslation(const CompTranslationMap&) const override { return Kind::Translation(); }
    CompTermPtr ToTerm() const override { return Kind::Term(); }
    std::string ToString() const override { return Kind::Text; }

private:
    CompUnit* unit_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
