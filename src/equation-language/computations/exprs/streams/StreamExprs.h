/*
 * Expresses the empty stream and the taking of a number of arrivals from another stream. Both
 * expressions are immutable and are rebuilt with the unit at hand whenever they are resolved. A
 * take resolves its two operand terms in that unit, derives its signal from their types and
 * translates them together. Its initial form is the empty stream, so a run starts without looking
 * at the source or the count.
 */
#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The stream without arrivals: the value of every stream at the start of a run.
class EmptyStreamExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    explicit EmptyStreamExpr(CompUnit* unit) : unit_(unit) {}
    // The unit may be left out when the expression is made for an expansion; GetInitial and
    // GetResolvent fill it in.
    static std::shared_ptr<const EmptyStreamExpr> Make(CompUnit* unit = nullptr) {
        return std::make_shared<const EmptyStreamExpr>(unit);
    }

    CompUnit* Unit() const { return unit_; }
    CompExprPtr GetInitial(CompUnit& u) const override { return Make(&u); }
    // Returns a new object and not itself, since the stored unit must be u.
    CompExprPtr GetResolvent(CompUnit& u) const override { return Make(&u); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return "Stream.empty"; }

private:
    // Not owned, and null until the expression has been resolved in a unit.
    CompUnit* unit_;
};

// The first Count arrivals of the stream Source.
class TakeStreamExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    TakeStreamExpr(CompUnit* unit, CompTermPtr source, CompTermPtr count)
        : unit_(unit), source_(std::move(source)), count_(std::move(count)) {}
    static std::shared_ptr<const TakeStreamExpr> Make(CompUnit* unit, CompTermPtr source, CompTermPtr count) {
        return std::make_shared<const TakeStreamExpr>(unit, std::move(source), std::move(count));
    }

    CompUnit* Unit() const { return unit_; }
    const CompTermPtr& Source() const { return source_; }
    const CompTermPtr& Count() const { return count_; }

    // The count is not checked here, so even a take with a wrongly typed count has an initial
    // form.
    CompExprPtr GetInitial(CompUnit& u) const override { return EmptyStreamExpr::Make(&u); }
    CompExprPtr GetResolvent(CompUnit& u) const override;
    // The source's stream type when the count is a scalar, else Error.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return "Stream.take(" + TextOf(source_) + ", " + TextOf(count_) + ")"; }

private:
    // Decides in ToTerm whether the expression stands for an empty stream or a take.
    CompUnit* unit_;
    CompTermPtr source_;
    CompTermPtr count_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
