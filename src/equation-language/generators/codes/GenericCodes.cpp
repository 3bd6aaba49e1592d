/*
 * Builds the evaluators of discrete formulas and of expressions and terms that take their value
 * from another unit. A reference or instance produces nothing for the link itself: ValueSource
 * walks the chain to the expression the value comes from, and the general GetEvaluator then picks
 * the code for that expression's type. A discrete formula first gets its plain formula's
 * evaluator, which is then wrapped in a DiscreteEvaluator that passes calls on and differs only in
 * the default for range bounds. No state is kept between calls.
 */
#include "GenericCodes.h"

#include <typeinfo>

#include "equation-language/computations/units/CompUnit.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using namespace Evaluators;

// Longer than any chain of units a system can hold; a longer walk can only be a cycle.
constexpr int MaxChain = 1 << 20;

// The evaluator of a discrete formula: its plain formula's evaluator, except that the bounds of a
// range without a stated form are read from their generated fields.
class DiscreteEvaluator final : public ScalarEvaluator,
                                public FunctionEvaluator,
                                public TableEvaluator,
                                public PipeEvaluator,
                                public RangeEvaluator,
                                public SubscriptEvaluator,
                                public ConveyerEvaluator,
                                public BlockEvaluator,
                                public GeneratorBlockEvaluator,
                                public StreamEvaluator,
                                public SignalEvaluator,
                                public ActionEvaluator,
                                public DoActionEvaluator,
                                public UnitEvaluator,
                                public QueueEvaluator,
                                public FacilityEvaluator,
                                public StorageEvaluator,
                                public IntegerSamplingStatsEvaluator,
                                public DoubleSamplingStatsEvaluator,
                                public IntegerTimingStatsEvaluator,
                                public DoubleTimingStatsEvaluator,
                                public MatchChainEvaluator {
public:
    // Keeps a share of the inner evaluator, so the wrapper can be handed out on its own without
    // the inner one being held elsewhere.
    explicit DiscreteEvaluator(CompEvaluatorPtr inner) : inner_(std::move(inner)) {}

    // The wrapper offers this interface whatever the inner evaluator supports, so a successful
    // cast of the wrapper says nothing about the inner one. That is settled only when the call
    // reaches As.
    const Expr* EvaluateDouble() const override { return As<ScalarEvaluator>().EvaluateDouble(); }
    const Expr* EvaluateInteger() const override { return As<ScalarEvaluator>().EvaluateInteger(); }
    const Expr* EvaluateBoolean() const override { return As<ScalarEvaluator>().EvaluateBoolean(); }
    const Expr* EvaluateFunction(std::span<const ScalarEvaluator* const> arguments) const override {
        return As<FunctionEvaluator>().EvaluateFunction(arguments);
    }
    const Expr* EvaluateTableX() const override { return As<TableEvaluator>().EvaluateTableX(); }
    const Expr* EvaluateTableY() const override { return As<TableEvaluator>().EvaluateTableY(); }
    // The call without an argument asks the inner evaluator for the field, while the overload
    // below keeps the caller's choice: EvaluateStart() becomes EvaluateStart(true), but
    // EvaluateStart(false) stays false.
    const Expr* EvaluateStart() const override { return As<RangeEvaluator>().EvaluateStart(true); }
    const Expr* EvaluateStart(bool field) const override { return As<RangeEvaluator>().EvaluateStart(field); }
    // Must use the same default as EvaluateStart, or one range would take one bound from a field
    // and the other from its formula.
    const Expr* EvaluateLast() const override { return As<RangeEvaluator>().EvaluateLast(true); }
    const Expr* EvaluateLast(bool field) const override { return As<RangeEvaluator>().EvaluateLast(field); }
    // The selected element is wrapped again. Returned bare, it would answer EvaluateStart() and
    // EvaluateLast() with its own default instead of the generated fields.
    CompEvaluatorPtr EvaluateSubscript(IndexArguments arguments) const override {
        return std::make_shared<DiscreteEvaluator>(As<SubscriptEvaluator>().EvaluateSubscript(arguments));
    }
    const Expr* EvaluateMaxInflow() const override { return As<ConveyerEvaluator>().EvaluateMaxInflow(); }
    const Expr* EvaluateOutflow() const override { return As<ConveyerEvaluator>().EvaluateOutflow(); }
    const Expr* EvaluateOverflow() const override { return As<ConveyerEvaluator>().EvaluateOverflow(); }
    const Expr* EvaluateLeakageFlow() const override { return As<ConveyerEvaluator>().EvaluateLeakageFlow(); }
    const Expr* EvaluateBlock() const override { return As<BlockEvaluator>().EvaluateBlock(); }
    const Expr* EvaluateGeneratorBlock() const override {
        return As<GeneratorBlockEvaluator>().EvaluateGeneratorBlock();
    }
    const Expr* EvaluateStream() const override { return As<StreamEvaluator>().EvaluateStream(); }
    const Expr* EvaluateSignal() const override { return As<SignalEvaluator>().EvaluateSignal(); }
    const Expr* EvaluateAction() const override { return As<ActionEvaluator>().EvaluateAction(); }
    const Expr* EvaluateDoAction() const override { return As<DoActionEvaluator>().EvaluateDoAction(); }
    const Expr* EvaluateUnit() const override { return As<UnitEvaluator>().EvaluateUnit(); }
    const Expr* EvaluateQueueRef() const override { return As<QueueEvaluator>().EvaluateQueueRef(); }
    const Expr* EvaluateFacilityRef() const override { return As<FacilityEvaluator>().EvaluateFacilityRef(); }
    const Expr* EvaluateFacilityInitialCount() const override {
        return As<FacilityEvaluator>().EvaluateFacilityInitialCount();
    }
    const Expr* EvaluateStorageRef() const override { return As<StorageEvaluator>().EvaluateStorageRef(); }
    const Expr* EvaluateStorageCapacity() const override { return As<StorageEvaluator>().EvaluateStorageCapacity(); }
    const Expr* EvaluateIntegerSamplingStats() const override {
        return As<IntegerSamplingStatsEvaluator>().EvaluateIntegerSamplingStats();
    }
    const Expr* EvaluateDoubleSamplingStats() const override {
        return As<DoubleSamplingStatsEvaluator>().EvaluateDoubleSamplingStats();
    }
    const Expr* EvaluateIntegerTimingStats() const override {
        return As<IntegerTimingStatsEvaluator>().EvaluateIntegerTimingStats();
    }
    const Expr* EvaluateDoubleTimingStats() const override {
        return As<DoubleTimingStatsEvaluator>().EvaluateDoubleTimingStats();
    }
    const Expr* EvaluateMatchChainRef() const override { return As<MatchChainEvaluator>().EvaluateMatchChainRef(); }

private:
    template <class I>
    const I& As() const {
        // The interface is looked up at each call and not in the constructor, so the inner
        // evaluator needs to support only what is really asked of it.
        return EvaluatorAs<I>(inner_);
    }

    CompEvaluatorPtr inner_;
};

// Compares the exact dynamic type, so a class derived from InstanceExpr or ReferenceExpr does not
// count as a link. ValueSource relies on this test for its cast; a type added here must therefore
// derive from TargetExpr.
bool IsPlainTarget(const CompExpr& expr) {
    return typeid(expr) == typeid(Exprs::InstanceExpr) || typeid(expr) == typeid(Exprs::ReferenceExpr);
}

}  // namespace

// If A refers to B, B is an instance of C and C holds a formula, the first pass moves to B, the
// second to C, and the third returns C's formula. The caller gets a reference without ownership,
// so the units must outlive its use.
const CompExpr& ValueSource(const CompUnit& unit) {
    const CompUnit* u = &unit;
    // The bound is 1,048,576 passes. A source found on the last pass is still returned; one link
    // more throws. Without the bound, a unit that refers to itself would keep the generator here
    // forever.
    for (int steps = 0; steps < MaxChain; ++steps) {
        const CompExprPtr& expr = u->Resolvent();
        // Tested on each unit of the chain, not just the first, and before the expression is
        // dereferenced below.
        if (!expr) throw InvalidOperationException("A unit read by the model has no resolved expression");
        if (!IsPlainTarget(*expr)) return *expr;
        // The static cast is valid only because IsPlainTarget has let through nothing but the two
        // target types.
        u = &static_cast<const Exprs::TargetExpr&>(*expr).Target();
    }
    throw InvalidOperationException("A chain of unit references does not end");
}

// Names the TermExpr code explicitly; a plain GetEvaluator call would choose this same function
// again and never return.
CompEvaluatorPtr ExprCode<Exprs::DiscreteExpr>::GetEvaluator(CodeContext& context, const Exprs::DiscreteExpr& expr) {
    return std::make_shared<DiscreteEvaluator>(ExprCode<Exprs::TermExpr>::GetEvaluator(context, expr));
}

// The index arguments go to the plain formula before wrapping, as the wrapper holds none itself.
CompEvaluatorPtr ExprCode<Exprs::DiscreteExpr>::GetEvaluator(CodeContext& context, const Exprs::DiscreteExpr& expr,
                                                              IndexArguments arguments) {
    return std::make_shared<DiscreteEvaluator>(ExprCode<Exprs::TermExpr>::GetEvaluator(context, expr, arguments));
}

// The walk starts at the target, one link past the expression given. The call is qualified because
// the bare name would find this struct's own overloads, which take a TargetExpr and not a general
// CompExpr.
CompEvaluatorPtr TargetExprCode::GetEvaluator(CodeContext& context, const Exprs::TargetExpr& expr) {
    return Computations::GetEvaluator(context, ValueSource(expr.Target()));
}

// The arguments pass unchanged to the expression at the end of the chain; the links between
// neither use nor alter them.
CompEvaluatorPtr TargetExprCode::GetEvaluator(CodeContext& context, const Exprs::TargetExpr& expr,
                                              IndexArguments arguments) {
    return Computations::GetEvaluator(context, ValueSource(expr.Target()), arguments);
}

// Starts at the unit the term names, so a unit with a formula of its own is its own source and is
// found on the first pass.
CompEvaluatorPtr TermCode<Terms::ReferenceTerm>::GetEvaluator(CodeContext& context, const Terms::ReferenceTerm& term) {
    return Computations::GetEvaluator(context, ValueSource(term.Unit()));
}

// As for target expressions, the indices written at the reference select the element of the final
// source, however many links lie between.
CompEvaluatorPtr TermCode<Terms::ReferenceTerm>::GetEvaluator(CodeContext& context, const Terms::ReferenceTerm& term,
                                                              IndexArguments arguments) {
    return Computations::GetEvaluator(context, ValueSource(term.Unit()), arguments);
}

}  // namespace Tarnwell::Lang::Computations::Generators
