#pragma once
#include "ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The index of the current run of an experiment, a parameter of the run.
class RunIndexExpr final : public ComputationExpr {
public:
    explicit RunIndexExpr(CompUnit* unit) : unit_(unit) {}
    static std::shared_ptr<const RunIndexExpr> Make(CompUnit* unit = nullptr) {
        return std::make_shared<const RunIndexExpr>(unit);
    }

    CompUnit* Unit() const { return unit_; }
    CompExprPtr GetInitial(CompUnit& u) const override { return Make(&u); }
    CompExprPtr GetResolvent(CompUnit& u) const override { return Make(&u); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return "runIndex"; }

private:
    CompUnit* unit_;
};

// The number of runs of an experiment, a parameter of the run.
class RunCountExpr final : public ComputationExpr {
public:
    explicit RunCountExpr(CompUnit* unit) : unit_(unit) {}
    static std::shared_ptr<const RunCountExpr> Make(CompUnit* unit = nullptr) {
        return std::make_shared<const RunCountExpr>(unit);
    }

    CompUnit* Unit() const { return unit_; }
    CompExprPtr GetInitial(CompUnit& u) const override { return Make(&u); }
    CompExprPtr GetResolvent(CompUnit& u) const override { return Make(&u); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return "runCount"; }

private:
    CompUnit* unit_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
