#pragma once
#include <vector>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Terms {
class TableTerm;
}

namespace Tarnwell::Lang::Computations::Exprs {

// A lookup table held by a unit: the same table at the start and during a run. Its points are
// the term's.
class TableExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    TableExpr(CompUnit* unit, std::shared_ptr<const Terms::TableTerm> term) : unit_(unit), term_(std::move(term)) {}
    static std::shared_ptr<const TableExpr> Make(CompUnit* unit, std::shared_ptr<const Terms::TableTerm> term) {
        return std::make_shared<const TableExpr>(unit, std::move(term));
    }

    CompUnit* Unit() const { return unit_; }
    const Terms::TableTerm& Term() const { return *term_; }
    const std::vector<double>& Xs() const;
    const std::vector<double>& Ys() const;
    const std::vector<double>& Slopes() const;

    CompExprPtr GetInitial(CompUnit& u) const override { return GetResolvent(u); }
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    // A constant table of the points; the slopes are not passed.
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    // The table's text, as init (...) on an initial unit.
    std::string ToString() const override;

private:
    CompUnit* unit_;
    std::shared_ptr<const Terms::TableTerm> term_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
