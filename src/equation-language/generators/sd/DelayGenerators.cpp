/*
 * Builds the expressions and statements by which a generated model computes N-th order delays and
 * smoothings as a chain of stages. The input feeds stage n, each lower stage is fed by the one
 * above it, and stage 1 supplies the value read by other units. The stage start values go to
 * IntegGenerator, while Synch writes the stage time and then the rates into the K fields that
 * IntegGenerator's step reads, so both sides must name the fields alike. The integral's start has
 * to run before Synch's, because the rates read the stage values.
 */
#include "equation-language/generators/sd/DelayGenerators.h"

#include "equation-language/computations/Invariant.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "equation-language/generators/random/GeneratorGenerators.h"
#include "equation-language/generators/sd/IntegGenerator.h"
#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Generators {

using Code::BinaryOp;
using Code::Expr;
using Evaluators::EvaluatorAs;
using Evaluators::ScalarEvaluator;
using Indices::IndexCode;
using Indices::LoopNest;

namespace {

// The double value of a unit, from its resolved expression's evaluator (at index when given).
const Expr* DoubleOf(CodeContext& c, const CompUnit& unit, const HeldIndexArguments& index) {
    const CompExprPtr& expr = unit.Resolvent();
    if (!expr) throw InvalidOperationException("A unit read by a delay has no resolved expression");
    const CompEvaluatorPtr e = index ? Computations::GetEvaluator(c, *expr, *index) : Computations::GetEvaluator(c, *expr);
    return EvaluatorAs<ScalarEvaluator>(e).EvaluateDouble();
}

// Stage 1's field "var"+N, at the arguments when given (the integral's own value field).
const Expr* FirstStage(CodeContext& c, const CompUnit& value, const HeldIndexArguments& arguments) {
    Code::CodeArena& a = c.Arena();
    const Expr* field = a.Field(a.This(), UnitName("var", value));
    // Without arguments the bare field is returned, which for an arrayed unit is the whole array;
    // arguments for a unit without a space index break the invariant below.
    if (!arguments) return field;
    const CompIndex* space = SpaceIndexOf(value);
    Invariant(space != nullptr, "an element of a delay that is not arrayed");
    return IndexCode(a, *space).ApplyIndex(*arguments, field);
}

// Copies the index expressions, so the result stays valid after the caller's sequence is gone; a
// scalar unit gets nullopt, whatever index holds.
HeldIndexArguments Held(IndexArguments index, bool arrayed) {
    if (!arrayed) return std::nullopt;
    return std::vector<const Expr*>(index.begin(), index.end());
}

// A field of the value unit: "var"+N+middle+ending, at index when arrayed.
const Expr* StageField(CodeContext& c, const CompUnit& value, std::string_view middle, std::int32_t k,
                       IndexArguments index) {
    Code::CodeArena& a = c.Arena();
    // An empty middle names the stage's value and "K2" its second rate: stage 3 with "K2" gives
    // the part "K2N3", stage 1 just "K2".
    std::string name(middle);
    name += DelayNGenerator::GetEnding(k);
    const Expr* field = a.Field(a.This(), UnitName("var", value, name));
    const CompIndex* space = SpaceIndexOf(value);
    return space ? IndexCode(a, *space).ApplyIndex(index, field) : field;
}

// The evaluator of a delay's or smoothing's value.
class ValueEvaluator final : public ScalarEvaluator {
public:
    ValueEvaluator(CodeContext& c, const Exprs::DelayedValueExpr& expr) : c_(c), expr_(expr) {}
    ValueEvaluator(CodeContext& c, const Exprs::DelayedValueExpr& expr, HeldIndexArguments arguments)
        : c_(c), expr_(expr), arguments_(std::move(arguments)) {}

    const Expr* EvaluateDouble() const override {
        // Arguments are dropped when the value unit has no space index, so a scalar delay can be
        // read from arrayed code without hitting FirstStage's invariant.
        const bool indexed = arguments_ && SpaceIndexOf(expr_.Value()) != nullptr;
        if (const auto* delay = dynamic_cast<const Exprs::DelayNExpr*>(&expr_))
            return indexed ? DelayNGenerator::EvaluateDouble(c_, *arguments_, *delay)
                           : DelayNGenerator::EvaluateDouble(c_, *delay);
        // A smoothing's stage already holds the smoothed value, so unlike a delay's it is read
        // without scaling.
        return FirstStage(c_, expr_.Value(), indexed ? arguments_ : std::nullopt);
    }
    const Expr* EvaluateInteger() const override {
        return Evaluators::ScalarConvert::ToInteger(c_.Arena(), EvaluateDouble());
    }
    const Expr* EvaluateBoolean() const override {
        return Evaluators::ScalarConvert::ToBoolean(c_.Arena(), EvaluateDouble());
    }

private:
    // Context and expression are held by reference and must outlive the evaluator; only the index
    // arguments are owned.
    CodeContext& c_;
    const Exprs::DelayedValueExpr& expr_;
    HeldIndexArguments arguments_;
};

// The start value of every stage of a delay: ((init * T) / n).
class InitEvaluator final : public ScalarEvaluator {
public:
    InitEvaluator(CodeContext& c, const Exprs::DelayNExpr& expr) : c_(c), expr_(expr) {}
    InitEvaluator(CodeContext& c, const Exprs::DelayNExpr& expr, HeldIndexArguments arguments)
        : c_(c), expr_(expr), arguments_(std::move(arguments)) {}

    const Expr* EvaluateDouble() const override {
        Code::CodeArena& a = c_.Arena();
        const Expr* init = DoubleOf(c_, expr_.ValueInitial(), arguments_);
        const Expr* lag = DoubleOf(c_, expr_.Delay(), arguments_);
        // With init 10, T 6 and n 3 each stage starts at 20. Its outflow 20 / (6 / 3) is then 10,
        // the same as init, so a delay whose input equals init starts in balance.
        return a.Binary(a.Binary(init, BinaryOp::Multiply, lag), BinaryOp::Divide, a.Int(expr_.Order()));
    }
    const Expr* EvaluateInteger() const override {
        throw InvalidOperationException("The start value of a delay's stages is a double");
    }
    const Expr* EvaluateBoolean() const override {
        throw InvalidOperationException("The start value of a delay's stages is a double");
    }

private:
    CodeContext& c_;
    const Exprs::DelayNExpr& expr_;
    HeldIndexArguments arguments_;
};

}  // namespace

// Must give the same text as IntegGenerator::Ending, which names the fields declared for each
// stage; otherwise the rates would go to undeclared fields.
std::string DelayNGenerator::GetEnding(std::int32_t k) {
    if (k == 1) return {};
    std::string ending(1, 'N');
    ending += std::to_string(k);
    return ending;
}

// Turns the content of stage 1 back into a flow: content 20, order 3 and T 6 give 10. The delay
// time is read from its unit, not from the stage-time field.
const Expr* DelayNGenerator::EvaluateDouble(CodeContext& c, const Exprs::DelayNExpr& expr) {
    Code::CodeArena& a = c.Arena();
    const Expr* stage = FirstStage(c, expr.Value(), std::nullopt);
    return a.Binary(a.Binary(stage, BinaryOp::Multiply, a.Int(expr.Order())), BinaryOp::Divide,
                    DoubleOf(c, expr.Delay(), std::nullopt));
}

const Expr* DelayNGenerator::EvaluateDouble(CodeContext& c, IndexArguments arguments, const Exprs::DelayNExpr& expr) {
    Code::CodeArena& a = c.Arena();
    const Expr* stage = FirstStage(c, expr.Value(), Held(arguments, true));
    return a.Binary(a.Binary(stage, BinaryOp::Multiply, a.Int(expr.Order())), BinaryOp::Divide,
                    DoubleOf(c, expr.Delay(), Held(arguments, true)));
}

void DelayNGenerator::AddInitiatorTo(CodeContext& c, StatementList& statements, CompMethod method,
                                     const Exprs::DelayNExpr& expr) {
    const Init init(expr);
    IntegGenerator::AddInitiatorTo(c, statements, method, expr.Value(), expr.Order(), init);
}

void SmoothNGenerator::AddInitiatorTo(CodeContext& c, StatementList& statements, CompMethod method,
                                      const Exprs::SmoothNExpr& expr) {
    // The stages take the initial value unscaled, because a smoothing's rate (input - stage) / D
    // vanishes when the stage equals the input.
    const CompExprPtr& initial = expr.ValueInitial().Resolvent();
    if (!initial) throw InvalidOperationException("A smoothing's initial unit has no resolved expression");
    IntegGenerator::AddInitiatorTo(c, statements, method, expr.Value(), expr.Order(), ExprEvaluable(*initial));
}

CompEvaluatorPtr DelayNGenerator::Init::GetEvaluator(CodeContext& c) const {
    return std::make_shared<InitEvaluator>(c, expr_);
}

CompEvaluatorPtr DelayNGenerator::Init::GetEvaluator(CodeContext& c, IndexArguments arguments) const {
    return std::make_shared<InitEvaluator>(c, expr_, std::vector<const Expr*>(arguments.begin(), arguments.end()));
}

const Expr* DelayNGenerator::Synch::InnerField(CodeContext& c, const CompUnit& value) {
    Code::CodeArena& a = c.Arena();
    return a.Field(a.This(), UnitName("var", value, "D"));
}

void DelayNGenerator::Synch::InnerDeclarator(CodeContext& c, MemberList& members, CompMethod,
                                             const Exprs::DelayedValueExpr& expr) {
    Code::CodeArena& a = c.Arena();
    const Code::TypeRef* type = a.Type(TypeNames::Double);
    // Must be an array exactly when the value unit has a space index, since InnerEvaluator then
    // indexes it.
    if (const CompIndex* space = SpaceIndexOf(expr.Value())) type = IndexCode(a, *space).ArrayType(type);
    members.push_back(a.Field(Code::Access::Private, type, UnitName("var", expr.Value(), "D")));
}

// With n 3 and phase 0 a delay writes D, then K1N3 := input - S3 / D, K1N2 := (S3 - S2) / D and K1
// := (S2 - S1) / D. The rates read only stage values, the input and D, so the order of the stages
// does not change the result.
void DelayNGenerator::Synch::InnerEvaluator(CodeContext& c, StatementList& statements, std::int32_t phase,
                                            const Exprs::DelayedValueExpr& expr, IndexArguments index) {
    Code::CodeArena& a = c.Arena();
    const CompUnit& value = expr.Value();
    const CompIndex* space = SpaceIndexOf(value);
    const HeldIndexArguments held = Held(index, space != nullptr);
    const std::int32_t n = expr.Order();
    const bool smoothing = dynamic_cast<const Exprs::SmoothNExpr*>(&expr) != nullptr;
    const auto time = [&] {
        const Expr* field = InnerField(c, value);
        return space ? IndexCode(a, *space).ApplyIndex(index, field) : field;
    };

    const Expr* input = DoubleOf(c, expr.Input(), held);
    const Expr* lag = DoubleOf(c, expr.Delay(), held);
    // The rates below divide by this field, so it is set first; as it is recomputed in every
    // phase, a delay time that changes during the run takes effect.
    statements.push_back(a.Assign(time(), a.Binary(lag, BinaryOp::Divide, a.Int(n))));
    std::string coefficient(1, 'K');
    // Phase 0 yields K1 and phase 3 yields K4, the numbers by which IntegGenerator's step reads
    // the rates.
    coefficient += std::to_string(phase + 1);
    for (std::int32_t k = n; k >= 1; --k) {
        const Expr* stage = StageField(c, value, {}, k, index);
        const Expr* rate;
        // Stage n alone takes the input, and with n 1 it is the single stage. A smoothing pulls
        // that stage toward the input, whereas a delay adds the input as a flow and drains stage /
        // D.
        if (k < n)
            rate = a.Binary(a.Binary(StageField(c, value, {}, k + 1, index), BinaryOp::Subtract, stage),
                            BinaryOp::Divide, time());
        else if (smoothing)
            rate = a.Binary(a.Binary(input, BinaryOp::Subtract, stage), BinaryOp::Divide, time());
        else
            rate = a.Binary(input, BinaryOp::Subtract, a.Binary(stage, BinaryOp::Divide, time()));
        statements.push_back(a.Assign(StageField(c, value, coefficient, k, index), rate));
    }
}

void DelayNGenerator::Synch::AddInitiatorTo(CodeContext& c, StatementList& statements, CompMethod,
                                            const Exprs::DelayedValueExpr& expr) {
    const CompIndex* space = SpaceIndexOf(expr.Value());
    if (!space) {
        InnerEvaluator(c, statements, 0, expr, {});
        return;
    }
    // LoopInitiator receives the stage-time field so that its array is created in the same loops;
    // the stage and K arrays must already exist from the integral's initiator.
    LoopNest nest = IndexCode(c.Arena(), *space).LoopInitiator(InnerField(c, expr.Value()),
                                                               c.Arena().Type(TypeNames::Double));
    InnerEvaluator(c, nest.Body, 0, expr, nest.Index);
    nest.AppendTo(c.Arena(), statements);
}

void DelayNGenerator::Synch::AddIteratorTo(CodeContext& c, StatementList& statements, CompMethod,
                                           std::int32_t phase, const Exprs::DelayedValueExpr& expr) {
    const CompIndex* space = SpaceIndexOf(expr.Value());
    if (!space) {
        InnerEvaluator(c, statements, phase, expr, {});
        return;
    }
    LoopNest nest = IndexCode(c.Arena(), *space).LoopIterator();
    InnerEvaluator(c, nest.Body, phase, expr, nest.Index);
    nest.AppendTo(c.Arena(), statements);
}

void DelayNGenerator::Synch::AddCorrectorTo(CodeContext&, StatementList&, CompMethod, const Exprs::DelayedValueExpr&) {
    throw NotSupportedException();
}

void DelayNGenerator::Synch::InnerValidator(CodeContext& c, StatementList& statements, CompMethod,
                                            const Exprs::DelayedValueExpr& expr) {
    // Checks the stage-time array only; the stage and K arrays are covered by IntegGenerator's
    // validator, and a scalar has no index to check.
    const CompIndex* space = SpaceIndexOf(expr.Value());
    if (!space) return;
    const StatementList checks = IndexCode(c.Arena(), *space).ValidateIndex(InnerField(c, expr.Value()));
    statements.insert(statements.end(), checks.begin(), checks.end());
}

CompEvaluatorPtr DelayValueEvaluator(CodeContext& c, const Exprs::DelayedValueExpr& expr, HeldIndexArguments arguments) {
    return std::make_shared<ValueEvaluator>(c, expr, std::move(arguments));
}

}  // namespace Tarnwell::Lang::Computations::Generators
