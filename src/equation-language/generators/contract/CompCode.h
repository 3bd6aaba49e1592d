#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CompMethod.h"
#include "Evaluators.h"
#include "equation-language/computations/CompExpr.h"

namespace Tarnwell::Lang::Computations {

namespace Exprs {
class TermExpr;
}

// One generation: the arena that holds its code nodes. Hooks and evaluators keep nothing else.
class CodeContext {
public:
    explicit CodeContext(Code::CodeArena& arena) : arena_(arena) {}
    Code::CodeArena& Arena() const { return arena_; }

private:
    Code::CodeArena& arena_;
};

// The members of a process class and the statements of one of its methods, as hooks append them.
using MemberList = std::vector<const Code::Member*>;
using StatementList = std::vector<const Code::Stmt*>;

// What hands out evaluators: a unit expression, a term, or a generator's own source of values.
class CompEvaluable {
public:
    virtual ~CompEvaluable() = default;
    virtual CompEvaluatorPtr GetEvaluator(CodeContext& context) const = 0;
    virtual CompEvaluatorPtr GetEvaluator(CodeContext& context, IndexArguments arguments) const = 0;
};

// The code-generation members of every unit expression, dispatched on its class.
// GetEvaluator: the whole value (an arrayed unit's whole array), or the element at the index
// arguments (a unit that is not arrayed answers as without them).
CompEvaluatorPtr GetEvaluator(CodeContext& context, const CompExpr& expr);
CompEvaluatorPtr GetEvaluator(CodeContext& context, const CompExpr& expr, IndexArguments arguments);
// The fields and other members the unit needs in the process class of method.
void AddDeclaratorTo(CodeContext& context, const CompExpr& expr, MemberList& members, CompMethod method);
// Initialize: the start values of the unit's fields.
void AddInitiatorTo(CodeContext& context, const CompExpr& expr, StatementList& statements, CompMethod method);
// Iterate: the unit's update in one phase of the step.
void AddIteratorTo(CodeContext& context, const CompExpr& expr, StatementList& statements, CompMethod method,
                   std::int32_t phase);
// Correct: the recomputation after the parameters changed.
void AddCorrectorTo(CodeContext& context, const CompExpr& expr, StatementList& statements, CompMethod method);
// Correct: checks that the unit's generated state still fits the model.
void AddValidatorTo(CodeContext& context, const CompExpr& expr, StatementList& statements, CompMethod method);

// The evaluators of every term, dispatched on its class; a reference to a unit answers with its
// expression's evaluator at the same index arguments.
CompEvaluatorPtr GetEvaluator(CodeContext& context, const CompTerm& term);
CompEvaluatorPtr GetEvaluator(CodeContext& context, const CompTerm& term, IndexArguments arguments);

// A plain formula's own members: its term's evaluator, and setting the unit's field from a model
// parameter's value (in Initialize and in Correct) in place of the equation.
CompEvaluatorPtr GetInnerEvaluator(CodeContext& context, const Exprs::TermExpr& expr);
CompEvaluatorPtr GetInnerEvaluator(CodeContext& context, const Exprs::TermExpr& expr, IndexArguments arguments);
void AddInitiatorTo(CodeContext& context, const Exprs::TermExpr& expr, StatementList& statements,
                    const Code::Expr* parameterValue);
void AddCorrectorTo(CodeContext& context, const Exprs::TermExpr& expr, StatementList& statements,
                    const Code::Expr* parameterValue);

// A unit expression or a term as a source of values, kept by reference.
template <class T>
class EvaluableOf final : public CompEvaluable {
public:
    explicit EvaluableOf(const T& source) : source_(source) {}
    CompEvaluatorPtr GetEvaluator(CodeContext& c) const override { return Computations::GetEvaluator(c, source_); }
    CompEvaluatorPtr GetEvaluator(CodeContext& c, IndexArguments a) const override {
        return Computations::GetEvaluator(c, source_, a);
    }

private:
    const T& source_;
};
using ExprEvaluable = EvaluableOf<CompExpr>;
using TermEvaluable = EvaluableOf<CompTerm>;

// A generated name: prefix, the unit's creation number in decimal, ending ("var12", "var12K1").
std::string UnitName(std::string_view prefix, const CompUnit& unit, std::string_view ending = {});

}  // namespace Tarnwell::Lang::Computations
