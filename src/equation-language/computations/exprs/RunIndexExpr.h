#pragma once
#include "ComputationExpr.h"

namespace Tarnwell::Lang::Computations {

// The two quantities of a run that equations read: its index in an experiment and the number of
// runs. Each is a parameter of the run.
struct RunIndexKind {
    static constexpr const char* Text = "runIndex";
    static constexpr const char* Prefix = "(run-index-";
};
struct RunCountKind {
    static constexpr const char* Text = "runCount";
    static constexpr const char* Prefix = "(run-count-";
};

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Exprs {

// A quantity of the current run (a discrete integer).
template <typename Kind>
class RunQuantityExpr final : public ComputationExpr {
public:
    explicit RunQuantityExpr(CompUnit* unit) : unit_(unit) {}
    static std::shared_ptr<const RunQuantityExpr> Make(CompUnit* unit = nullptr) {
        return std::make_shared<const RunQuantityExpr>(unit);
    }

    CompUnit* Unit() const { return unit_; }
    CompExprPtr GetInitial(CompUnit& u) const override { return Make(&u); }
    CompExprPtr GetResolvent(CompUnit& u) const override { return Make(&u); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return Kind::Text; }

private:
    CompUnit* unit_;
};

using RunIndexExpr = RunQuantityExpr<RunIndexKind>;
using RunCountExpr = RunQuantityExpr<RunCountKind>;
extern template class RunQuantityExpr<RunIndexKind>;
extern template class RunQuantityExpr<RunCountKind>;

}  // namespace Tarnwell::Lang::Computations::Exprs
