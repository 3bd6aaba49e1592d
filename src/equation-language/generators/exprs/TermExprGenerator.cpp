/*
 * Generates the field and the statements that a plain formula unit puts into a process class, and
 * the evaluators through which its value is read. The unit's type gives a kind, and kind and
 * caching together decide which hooks emit anything. An assigning hook takes an evaluator from the
 * term or the start value, reads it in the unit's own kind and stores the result, inside loops
 * when the unit is arrayed. Scalar reads pass from formula to formula until a field or another
 * sort of evaluator answers. Arrays are created by the start code, so step and correction code
 * relies on it having run.
 */
#include "equation-language/generators/exprs/TermExprGenerator.h"

#include "equation-language/generators/codes/FormulaCodes.h"

#include <type_traits>

#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/GenerationChecks.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "equation-language/generators/exprs/ScalarGenerator.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "equation-language/generators/terms/TermEvaluators.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using Evaluators::ConveyerEvaluator;
using Evaluators::EvaluatorAs;
using Evaluators::FacilityEvaluator;
using Evaluators::FunctionEvaluator;
using Evaluators::RangeEvaluator;
using Evaluators::ScalarEvaluator;
using Evaluators::StorageEvaluator;
using Evaluators::SubscriptEvaluator;
using Evaluators::TableEvaluator;
using Exprs::TermExpr;

// What a unit's type makes of it in a process class, tested in this order.
enum class UnitKind { Scalar, Valueless, Entity, Statistics };

// The hooks below choose by this kind whether a unit gets a field and when that field is assigned
// again, so a new type has to be placed in one of these lists before a formula can have it.
UnitKind KindOf(const CompType* t) {
    if (CompType::IsScalar(t)) return UnitKind::Scalar;
    // These types get no field and no statements: the hooks return early for them, and requests
    // such as EvaluateTableX are answered by the formula's term.
    if (CompType::IsTable(t) || CompType::IsFunction(t) || CompType::IsRange(t) || CompType::IsArray(t))
        return UnitKind::Valueless;
    // An entity gets a field that is assigned once by the start code. The iterator and the
    // corrector skip this kind, so the object made at the start is kept instead of being replaced
    // at each step.
    if (CompType::IsBlock(t) || CompType::IsBlockChain(t) || CompType::IsGeneratorBlock(t) || CompType::IsStream(t) ||
        CompType::IsSignal(t) || CompType::IsAction(t) || CompType::IsDoAction(t) || CompType::IsUnit(t) ||
        CompType::IsQueue(t) || CompType::IsFacility(t) || CompType::IsStorage(t) || CompType::IsMatchChain(t))
        return UnitKind::Entity;
    // Statistics are reassigned by the iterator and the corrector like scalars, but their start
    // value comes from the term and not from an initial companion.
    if (CompType::IsIntegerSamplingStats(t) || CompType::IsDoubleSamplingStats(t) ||
        CompType::IsIntegerTimingStats(t) || CompType::IsDoubleTimingStats(t))
        return UnitKind::Statistics;
    // A type in none of the lists stops the generation, so it can't pass silently as a unit
    // without code.
    ThrowInvalidOperation();
}

// The check comes before the dereference, so an expression that has not been given its unit is
// reported as an inconsistency.
CompUnit& UnitOf(const TermExpr& expr) {
    CheckConsistency(expr.Unit() != nullptr, "a formula without its unit");
    return *expr.Unit();
}

const CompType* TypeOf(const TermExpr& expr) { return UnitType(UnitOf(expr)); }

// The unit's type, as a whole value (not arrayed) or per element (arrayed).
const CompType* GetType(const TermExpr& expr) {
    // Asking for the whole value of an arrayed unit is an error. An evaluator made without index
    // arguments for an arrayed unit therefore fails as soon as its type is needed.
    if (IsArrayed(UnitOf(expr))) ThrowInvalidOperation();
    return TypeOf(expr);
}
const CompType* GetIndexType(const TermExpr& expr) {
    // The opposite guard: an element type exists only for an arrayed unit.
    if (!IsArrayed(UnitOf(expr))) ThrowInvalidOperation();
    return TypeOf(expr);
}

// The kind a forwarded request needs of every unit it passes.
using Requirement = bool (*)(const CompType*);
// These wrappers have the exact signature of Requirement, so their addresses can be handed to Via
// and Field as the test to apply.
bool IsFunction(const CompType* t) { return CompType::IsFunction(t); }
bool IsTable(const CompType* t) { return CompType::IsTable(t); }
bool IsRange(const CompType* t) { return CompType::IsRange(t); }
bool IsArray(const CompType* t) { return CompType::IsArray(t); }
bool IsFacility(const CompType* t) { return CompType::IsFacility(t); }
bool IsGeneratorBlock(const CompType* t) { return CompType::IsGeneratorBlock(t); }
bool IsStream(const CompType* t) { return CompType::IsStream(t); }
bool IsSignal(const CompType* t) { return CompType::IsSignal(t); }
bool IsAction(const CompType* t) { return CompType::IsAction(t); }
bool IsDoAction(const CompType* t) { return CompType::IsDoAction(t); }
bool IsUnit(const CompType* t) { return CompType::IsUnit(t); }
bool IsQueue(const CompType* t) { return CompType::IsQueue(t); }
bool IsMatchChain(const CompType* t) { return CompType::IsMatchChain(t); }
bool IsIntegerSamplingStats(const CompType* t) { return CompType::IsIntegerSamplingStats(t); }
bool IsDoubleSamplingStats(const CompType* t) { return CompType::IsDoubleSamplingStats(t); }
bool IsIntegerTimingStats(const CompType* t) { return CompType::IsIntegerTimingStats(t); }
bool IsDoubleTimingStats(const CompType* t) { return CompType::IsDoubleTimingStats(t); }

bool IsStorage(const CompType* t) { return CompType::IsStorage(t); }

// The value read from an evaluator in the unit's own kind.
const Code::Expr* EvaluateReference(const TermExpr& expr, const CompEvaluatorPtr& evaluator) {
    // The kind is taken from the unit, not from the evaluator, so the value agrees with the field
    // type that GetTypeReference declares: a boolean formula is read with EvaluateBoolean and
    // stored in a Boolean field.
    return TermExprGenerator::EvaluateReference(evaluator, TypeOf(expr));
}

using Source = CompEvaluatorPtr (*)(CodeContext&, const TermExpr&, IndexArguments);

// The field assigned from the source's value; arrays are filled by the index's loops, created
// first when create is set.
void Assign(CodeContext& ctx, const TermExpr& expr, StatementList& statements, Source source, bool create) {
    // A space without an index means one plain field and a single assignment, with an empty index
    // list given to the source.
    const CompIndex* index = UnitOf(expr).Space()->Index();
    if (!index) {
        const Code::Expr* value = EvaluateReference(expr, source(ctx, expr, {}));
        statements.push_back(ctx.Arena().Assign(TermExprGenerator::GetReference(ctx, expr), value));
        return;
    }
    const Indices::IndexCode code(ctx.Arena(), *index);
    // Creating the array needs both the whole field and its element type. Without create the loops
    // run over an array that must already exist, which holds when the code from AddInitiatorTo has
    // run earlier.
    Indices::LoopNest nest = create ? code.LoopInitiator(TermExprGenerator::GetReference(ctx, expr),
                                                         TermExprGenerator::GetTypeReference(ctx, expr))
                                    : code.LoopIterator();
    // The source receives the loops' own index expressions, the same ones that select the target
    // below, so element i is computed from the formula at i.
    const Code::Expr* value = EvaluateReference(expr, source(ctx, expr, nest.Index));
    nest.Body.push_back(ctx.Arena().Assign(TermExprGenerator::GetReference(ctx, expr, nest.Index), value));
    // The nest is appended after its body is filled, so the emitted loops contain the assignment.
    nest.AppendTo(ctx.Arena(), statements);
}

// Conveyers are recognised by their class. The cast gives null for another type, and also for a
// null type, so both answer false.
bool IsConveyer(const CompType* t) { return dynamic_cast<const Types::ConveyerType*>(t) != nullptr; }
// Blocks and block chains share the one request EvaluateBlock, so either type has to be accepted
// for it.
bool IsBlockOrChain(const CompType* t) { return CompType::IsBlock(t) || CompType::IsBlockChain(t); }

// The evaluator of a formula unit. Requests for a value read the field of a cached unit; the
// others, and every request on a unit without a field, go to the formula's term. Chains of such
// forwards are followed in a loop, never by recursion.
class TermExprEvaluator final : public Evaluators::ScalarEvaluator,
                                public Evaluators::FunctionEvaluator,
                                public Evaluators::TableEvaluator,
                                public Evaluators::PipeEvaluator,
                                public Evaluators::RangeEvaluator,
                                public Evaluators::SubscriptEvaluator,
                                public Evaluators::ConveyerEvaluator,
                                public Evaluators::BlockEvaluator,
                                public Evaluators::GeneratorBlockEvaluator,
                                public Evaluators::StreamEvaluator,
                                public Evaluators::SignalEvaluator,
                                public Evaluators::ActionEvaluator,
                                public Evaluators::DoActionEvaluator,
                                public Evaluators::UnitEvaluator,
                                public Evaluators::QueueEvaluator,
                                public Evaluators::FacilityEvaluator,
                                public Evaluators::StorageEvaluator,
                                public Evaluators::IntegerSamplingStatsEvaluator,
                                public Evaluators::DoubleSamplingStatsEvaluator,
                                public Evaluators::IntegerTimingStatsEvaluator,
                                public Evaluators::DoubleTimingStatsEvaluator,
                                public Evaluators::MatchChainEvaluator {
public:
    // The index arguments are copied into the generation's arena, which outlives the evaluator.
    TermExprEvaluator(CodeContext& ctx, const TermExpr& expr, IndexArguments index)
        : ctx_(ctx), expr_(expr), index_(ctx.Arena().List<Code::Expr>(index)) {}

    const Code::Expr* EvaluateDouble() const override { return Scalar(Read::Double); }
    const Code::Expr* EvaluateInteger() const override { return Scalar(Read::Integer); }
    const Code::Expr* EvaluateBoolean() const override { return Scalar(Read::Boolean); }

    const Code::Expr* EvaluateFunction(std::span<const ScalarEvaluator* const> arguments) const override {
        // The lambda captures the arguments by reference. That holds because Via calls it before
        // returning and keeps no copy.
        return Via<FunctionEvaluator>(&IsFunction,
                                      [&](const FunctionEvaluator& i) { return i.EvaluateFunction(arguments); });
    }
    const Code::Expr* EvaluateTableX() const override {
        return Via<TableEvaluator>(&IsTable, [&](const TableEvaluator& i) { return i.EvaluateTableX(); });
    }
    const Code::Expr* EvaluateTableY() const override {
        return Via<TableEvaluator>(&IsTable, [&](const TableEvaluator& i) { return i.EvaluateTableY(); });
    }
    const Code::Expr* EvaluateStart() const override {
        return Via<RangeEvaluator>(&IsRange, [&](const RangeEvaluator& i) { return i.EvaluateStart(); });
    }
    const Code::Expr* EvaluateStart(bool field) const override {
        // The flag is passed on unchanged to the evaluator that ends the chain; the formula units
        // on the way don't interpret it.
        return Via<RangeEvaluator>(&IsRange, [&](const RangeEvaluator& i) { return i.EvaluateStart(field); });
    }
    const Code::Expr* EvaluateLast() const override {
        return Via<RangeEvaluator>(&IsRange, [&](const RangeEvaluator& i) { return i.EvaluateLast(); });
    }
    const Code::Expr* EvaluateLast(bool field) const override {
        return Via<RangeEvaluator>(&IsRange, [&](const RangeEvaluator& i) { return i.EvaluateLast(field); });
    }
    CompEvaluatorPtr EvaluateSubscript(IndexArguments index) const override {
        // Two index lists are in play here. The one given to this call subscripts the array value,
        // while the evaluator's own held list selects the element of an arrayed formula unit on
        // the way to its term.
        return Via<SubscriptEvaluator>(&IsArray,
                                       [&](const SubscriptEvaluator& i) { return i.EvaluateSubscript(index); });
    }
    // No evaluator builds a conveyer's flows: these end in an error of the chain's last unit.
    const Code::Expr* EvaluateMaxInflow() const override {
        return Via<ConveyerEvaluator>(&IsConveyer, [&](const ConveyerEvaluator& i) { return i.EvaluateMaxInflow(); });
    }
    const Code::Expr* EvaluateOutflow() const override {
        return Via<ConveyerEvaluator>(&IsConveyer, [&](const ConveyerEvaluator& i) { return i.EvaluateOutflow(); });
    }
    const Code::Expr* EvaluateOverflow() const override {
        return Via<ConveyerEvaluator>(&IsConveyer, [&](const ConveyerEvaluator& i) { return i.EvaluateOverflow(); });
    }
    const Code::Expr* EvaluateLeakageFlow() const override {
        return Via<ConveyerEvaluator>(&IsConveyer, [&](const ConveyerEvaluator& i) { return i.EvaluateLeakageFlow(); });
    }
    const Code::Expr* EvaluateBlock() const override { return Field(&IsBlockOrChain); }
    const Code::Expr* EvaluateGeneratorBlock() const override { return Field(&IsGeneratorBlock); }
    const Code::Expr* EvaluateStream() const override { return Field(&IsStream); }
    const Code::Expr* EvaluateSignal() const override { return Field(&IsSignal); }
    const Code::Expr* EvaluateAction() const override { return Field(&IsAction); }
    const Code::Expr* EvaluateDoAction() const override { return Field(&IsDoAction); }
    const Code::Expr* EvaluateUnit() const override { return Field(&IsUnit); }
    const Code::Expr* EvaluateQueueRef() const override { return Field(&IsQueue); }
    const Code::Expr* EvaluateFacilityRef() const override { return Field(&IsFacility); }
    const Code::Expr* EvaluateFacilityInitialCount() const override {
        // The initial count is not part of what the facility field refers to, so it is asked of
        // the term even when the unit is cached, unlike EvaluateFacilityRef, which gives the
        // field.
        return Via<FacilityEvaluator>(&IsFacility,
                                      [&](const FacilityEvaluator& i) { return i.EvaluateFacilityInitialCount(); });
    }
    const Code::Expr* EvaluateStorageRef() const override { return Field(&IsStorage); }
    const Code::Expr* EvaluateStorageCapacity() const override {
        // The capacity follows the same path as a facility's initial count: along the chain to the
        // term that defines the storage.
        return Via<StorageEvaluator>(&IsStorage,
                                     [&](const StorageEvaluator& i) { return i.EvaluateStorageCapacity(); });
    }
    const Code::Expr* EvaluateIntegerSamplingStats() const override { return Field(&IsIntegerSamplingStats); }
    const Code::Expr* EvaluateDoubleSamplingStats() const override { return Field(&IsDoubleSamplingStats); }
    const Code::Expr* EvaluateIntegerTimingStats() const override { return Field(&IsIntegerTimingStats); }
    const Code::Expr* EvaluateDoubleTimingStats() const override { return Field(&IsDoubleTimingStats); }
    const Code::Expr* EvaluateMatchChainRef() const override { return Field(&IsMatchChain); }

private:
    enum class Read { Double, Integer, Boolean };

    bool Indexed() const { return !index_.empty() && IsArrayed(UnitOf(expr_)); }
    const CompType* Type() const { return Indexed() ? GetIndexType(expr_) : GetType(expr_); }
    IndexArguments Held() const { return Indexed() ? index_ : IndexArguments{}; }
    const Code::Expr* Reference() const {
        // Index arguments count only for an arrayed unit. With arguments [i] on a unit that is not
        // arrayed, Indexed is false, the plain field is returned and Held passes an empty list on
        // to the term.
        return Indexed() ? TermExprGenerator::GetReference(ctx_, expr_, index_)
                         : TermExprGenerator::GetReference(ctx_, expr_);
    }
    CompEvaluatorPtr Inner() const { return TermExprGenerator::GetInnerEvaluator(ctx_, expr_, Held()); }

    // The unit's own field, for a request of its own kind.
    const Code::Expr* Field(Requirement need) const {
        if (!need(Type())) ThrowInvalidOperation();
        return Reference();
    }

    // A cached unit's field read in the asked kind.
    const Code::Expr* ReadField(Read read) const {
        const CompType* t = Type();
        // Boolean and integer are tested first and double takes the rest, in the same order as in
        // GetTypeReference, so this is the kind in which the field was declared.
        const Read own = CompType::IsBoolean(t) ? Read::Boolean : CompType::IsInteger(t) ? Read::Integer : Read::Double;
        const Code::Expr* r = Reference();
        if (own == read) return r;
        switch (read) {
        case Read::Double: return Evaluators::ScalarConvert::ToDouble(ctx_.Arena(), r);
        case Read::Integer: return Evaluators::ScalarConvert::ToInteger(ctx_.Arena(), r);
        case Read::Boolean: return Evaluators::ScalarConvert::ToBoolean(ctx_.Arena(), r);
        }
        // Reached only if read holds none of the three enumerators; it also closes the path on
        // which the function would end without a value.
        ThrowInvalidOperation();
    }

    const Code::Expr* Scalar(Read read) const {
        // The walk uses a raw pointer for the current unit, while hold owns the evaluator it
        // points into after the first step. The first one, this, is owned by the caller. Long
        // chains of formulas therefore cost no stack depth.
        const TermExprEvaluator* at = this;
        CompEvaluatorPtr hold;
        for (;;) {
            // The test is repeated for each unit of the chain, so a scalar request can't slip
            // through a unit of another type. Type also throws here when an arrayed unit has been
            // reached without index arguments.
            if (!CompType::IsScalar(at->Type())) ThrowInvalidOperation();
            if (TermExprGenerator::IsCaching(at->expr_)) return at->ReadField(read);
            // Inner is evaluated while the old evaluator still lives, then the assignment may
            // release it. From here until at is set to next, at must not be used. The held index
            // list survives, because it was copied into the arena.
            hold = at->Inner();
            const auto* next = dynamic_cast<const TermExprEvaluator*>(hold.get());
            if (!next) break;
            at = next;
        }
        // The loop left hold with the first evaluator that is not a formula unit's. The reference
        // s points into it, so hold has to stay in scope until the switch has returned.
        const ScalarEvaluator& s = EvaluatorAs<ScalarEvaluator>(hold);
        switch (read) {
        case Read::Double: return s.EvaluateDouble();
        case Read::Integer: return s.EvaluateInteger();
        case Read::Boolean: return s.EvaluateBoolean();
        }
        ThrowInvalidOperation();
    }

    // The first evaluator along the chain of formula units that is not one of them, given to f
    // as interface I; every unit on the way must be of the request's kind.
    template <class I, class F>
    std::invoke_result_t<F, const I&> Via(Requirement need, F f) const {
        // This is the same walk as in Scalar but without the stop at a cached unit, because the
        // requests sent here ask for parts that a formula's field does not give, such as a table's
        // points or a storage's capacity.
        const TermExprEvaluator* at = this;
        CompEvaluatorPtr hold;
        for (;;) {
            // The requirement is checked before the term is asked, so a mismatch is reported at
            // the unit where it occurs and not at the end of the chain.
            if (!need(at->Type())) ThrowInvalidOperation();
            hold = at->Inner();
            const auto* next = dynamic_cast<const TermExprEvaluator*>(hold.get());
            // The request is made while hold still owns the target, and its result is handed
            // straight back to the caller.
            if (!next) return f(EvaluatorAs<I>(hold));
            at = next;
        }
    }

    CodeContext& ctx_;
    const TermExpr& expr_;
    IndexArguments index_;
};

}  // namespace

CompEvaluatorPtr ExprCode<TermExpr>::GetEvaluator(CodeContext& ctx, const TermExpr& expr) {
    // With no index arguments this evaluator suits a unit that is not arrayed. For an arrayed one
    // it can be created, but its requests for a value throw.
    return std::make_shared<TermExprEvaluator>(ctx, expr, IndexArguments{});
}

CompEvaluatorPtr ExprCode<TermExpr>::GetEvaluator(CodeContext& ctx, const TermExpr& expr, IndexArguments arguments) {
    return std::make_shared<TermExprEvaluator>(ctx, expr, arguments);
}

CompEvaluatorPtr ExprCode<TermExpr>::GetInnerEvaluator(CodeContext& ctx, const TermExpr& expr) {
    return TermExprGenerator::GetInnerEvaluator(ctx, expr, {});
}

CompEvaluatorPtr ExprCode<TermExpr>::GetInnerEvaluator(CodeContext& ctx, const TermExpr& expr,
                                                       IndexArguments arguments) {
    return TermExprGenerator::GetInnerEvaluator(ctx, expr, arguments);
}

CompEvaluatorPtr TermExprGenerator::GetInnerEvaluator(CodeContext& ctx, const TermExpr& expr, IndexArguments index) {
    // The term is dereferenced without a test, so the expression must have its term by now. The
    // index goes along, so an arrayed formula's term is built for the same element.
    return TermEvaluators::EvaluatorOf(ctx, *expr.Term(), index);
}

CompEvaluatorPtr TermExprGenerator::GetInitialEvaluator(CodeContext& ctx, const TermExpr& expr, IndexArguments index) {
    CompUnit* initial = UnitOf(expr).InitialField();
    // A unit may name itself as its initial field, and then it has no separate start value.
    // Without the second test the code would look for a resolvent of the unit itself instead of
    // using the term below.
    if (initial && initial != expr.Unit()) {
        const CompExprPtr& e = initial->Resolvent();
        // A companion of its own that has no resolvent is an error; the term is not used as a
        // silent substitute for the missing start value.
        if (!e) ThrowInvalidOperation();
        return TermEvaluators::EvaluatorOf(ctx, *e, index);
    }
    return TermExprGenerator::GetInnerEvaluator(ctx, expr, index);
}

const Code::Expr* TermExprGenerator::GetReference(CodeContext& ctx, const TermExpr& expr) {
    // For an arrayed unit this is the whole array, which is what the creating loops and the index
    // validation need.
    return ScalarGenerator::GetField(ctx.Arena(), UnitOf(expr));
}

const Code::Expr* TermExprGenerator::GetReference(CodeContext& ctx, const TermExpr& expr, IndexArguments index) {
    // Indexing a plain field would give code that treats a single value as an array, so callers
    // have to make sure that the unit is arrayed first.
    CheckConsistency(IsArrayed(UnitOf(expr)), "an element of a unit that is not arrayed");
    return ScalarGenerator::EvaluateReference(ctx.Arena(), index, UnitOf(expr));
}

const Code::TypeRef* TermExprGenerator::GetTypeReference(CodeContext& ctx, const TermExpr& expr) {
    namespace N = TypeNames;
    Code::CodeArena& a = ctx.Arena();
    // For an arrayed unit the result is the type of one element. AddDeclaratorTo wraps it into the
    // array type, and Assign hands it over as it is to create the array.
    const CompType* t = TypeOf(expr);
    // The shared type arguments are lambdas, so their nodes are built in the arena only for the
    // branch that uses them.
    auto map = [&] { return a.Type(N::FSharpMap, {a.Type(N::String), a.Type(N::Object)}); };
    auto transact = [&] { return a.Type(N::Transact, {map()}); };
    auto unit = [&] { return a.Type(N::FSharpUnit); };
    auto arrival = [&] { return a.Type(N::Arrival, {map()}); };
    auto cell = [&](const Code::TypeRef* content) { return a.Type(N::FSharpRef, {content}); };
    // Double is the case for the remaining scalars, so boolean and integer have to be tested
    // before it; the other way round they could be declared as doubles.
    if (CompType::IsBoolean(t)) return a.Type(N::Boolean);
    if (CompType::IsInteger(t)) return a.Type(N::Int32);
    if (CompType::IsScalar(t)) return a.Type(N::Double);
    // A block leads from transact to transact, while a chain ends in the unit type because nothing
    // leaves it.
    if (CompType::IsBlock(t)) return a.Type(N::Block, {transact(), transact()});
    if (CompType::IsBlockChain(t)) return a.Type(N::Block, {transact(), unit()});
    if (CompType::IsGeneratorBlock(t)) return a.Type(N::GeneratorBlock, {transact()});
    if (CompType::IsStream(t)) return a.Type(N::Stream, {arrival()});
    if (CompType::IsSignal(t)) return a.Type(N::Signal, {arrival()});
    if (CompType::IsAction(t)) return a.Type(N::Simulation, {unit()});
    if (CompType::IsDoAction(t)) return unit();
    // Queues, facilities, storages and match chains are kept in a reference cell, so the field's
    // type is the cell and not the object inside. EvaluateReference fetches them through the
    // matching Ref requests.
    if (CompType::IsQueue(t)) return cell(a.Type(N::Queue));
    if (CompType::IsFacility(t)) return cell(a.Type(N::Facility, {map()}));
    if (CompType::IsStorage(t)) return cell(a.Type(N::Storage));
    if (CompType::IsMatchChain(t)) return cell(a.Type(N::MatchChain));
    if (CompType::IsIntegerSamplingStats(t)) return a.Type(N::SamplingStats, {a.Type(N::Int32)});
    if (CompType::IsDoubleSamplingStats(t)) return a.Type(N::SamplingStats, {a.Type(N::Double)});
    if (CompType::IsIntegerTimingStats(t)) return a.Type(N::TimingStats, {a.Type(N::Int32)});
    if (CompType::IsDoubleTimingStats(t)) return a.Type(N::TimingStats, {a.Type(N::Double)});
    if (CompType::IsUnit(t)) return unit();
    // Tables, functions, ranges and arrays have no field type here. The hooks turn them away as
    // valueless before they ask for one.
    ThrowInvalidOperation();
}

// The branches must cover the same types as GetTypeReference: one declares the field and the other
// supplies the value stored in it, so a type added to one needs its counterpart in the other.
const Code::Expr* TermExprGenerator::EvaluateReference(const CompEvaluatorPtr& evaluator, const CompType* t) {
    using namespace Evaluators;
    if (CompType::IsScalar(t)) {
        const ScalarEvaluator& s = EvaluatorAs<ScalarEvaluator>(evaluator);
        if (CompType::IsBoolean(t)) return s.EvaluateBoolean();
        if (CompType::IsInteger(t)) return s.EvaluateInteger();
        return s.EvaluateDouble();
    }
    if (CompType::IsBlock(t) || CompType::IsBlockChain(t))
        return EvaluatorAs<BlockEvaluator>(evaluator).EvaluateBlock();
    if (CompType::IsGeneratorBlock(t)) return EvaluatorAs<GeneratorBlockEvaluator>(evaluator).EvaluateGeneratorBlock();
    if (CompType::IsStream(t)) return EvaluatorAs<StreamEvaluator>(evaluator).EvaluateStream();
    if (CompType::IsSignal(t)) return EvaluatorAs<SignalEvaluator>(evaluator).EvaluateSignal();
    if (CompType::IsAction(t)) return EvaluatorAs<ActionEvaluator>(evaluator).EvaluateAction();
    if (CompType::IsDoAction(t)) return EvaluatorAs<DoActionEvaluator>(evaluator).EvaluateDoAction();
    if (CompType::IsUnit(t)) return EvaluatorAs<UnitEvaluator>(evaluator).EvaluateUnit();
    if (CompType::IsQueue(t)) return EvaluatorAs<QueueEvaluator>(evaluator).EvaluateQueueRef();
    if (CompType::IsFacility(t)) return EvaluatorAs<FacilityEvaluator>(evaluator).EvaluateFacilityRef();
    if (CompType::IsStorage(t)) return EvaluatorAs<StorageEvaluator>(evaluator).EvaluateStorageRef();
    if (CompType::IsMatchChain(t)) return EvaluatorAs<MatchChainEvaluator>(evaluator).EvaluateMatchChainRef();
    if (CompType::IsIntegerSamplingStats(t))
        return EvaluatorAs<IntegerSamplingStatsEvaluator>(evaluator).EvaluateIntegerSamplingStats();
    if (CompType::IsDoubleSamplingStats(t))
        return EvaluatorAs<DoubleSamplingStatsEvaluator>(evaluator).EvaluateDoubleSamplingStats();
    if (CompType::IsIntegerTimingStats(t))
        return EvaluatorAs<IntegerTimingStatsEvaluator>(evaluator).EvaluateIntegerTimingStats();
    if (CompType::IsDoubleTimingStats(t))
        return EvaluatorAs<DoubleTimingStatsEvaluator>(evaluator).EvaluateDoubleTimingStats();
    // A type without a value of its own ends here, for instance a table, which can only be asked
    // for its points.
    ThrowInvalidOperation();
}

// Exactly 1 means that the unit has a field. For any other value the hooks emit nothing and scalar
// reads go on to the term.
bool TermExprGenerator::IsCaching(const TermExpr& expr) { return UnitOf(expr).Space()->Caching() == 1; }

void ExprCode<TermExpr>::AddDeclaratorTo(CodeContext& ctx, const TermExpr& expr, MemberList& members, CompMethod) {
    // The kind is worked out before caching is looked at, so an unsupported type throws even for a
    // unit that would have had no field.
    if (KindOf(TypeOf(expr)) == UnitKind::Valueless || !TermExprGenerator::IsCaching(expr)) return;
    const Code::TypeRef* type = TermExprGenerator::GetTypeReference(ctx, expr);
    // With an index the element type becomes an array type; without one the field holds the single
    // value.
    if (const CompIndex* index = UnitOf(expr).Space()->Index()) type = Indices::IndexCode(ctx.Arena(), *index).ArrayType(type);
    members.push_back(ctx.Arena().Field(Code::Access::Private, type, ScalarGenerator::GetName(UnitOf(expr))));
}

void ExprCode<TermExpr>::AddInitiatorTo(CodeContext& ctx, const TermExpr& expr, StatementList& statements, CompMethod) {
    const UnitKind kind = KindOf(TypeOf(expr));
    if (kind == UnitKind::Valueless || !TermExprGenerator::IsCaching(expr)) return;
    // Only a scalar can start from its initial companion; entities and statistics start from the
    // term. The final true makes arrays be created here, before the loops that fill them.
    Assign(ctx, expr, statements,
           kind == UnitKind::Scalar ? &TermExprGenerator::GetInitialEvaluator : &TermExprGenerator::GetInnerEvaluator,
           true);
}

void ExprCode<TermExpr>::AddIteratorTo(CodeContext& ctx, const TermExpr& expr, StatementList& statements, CompMethod,
                                       std::int32_t phase) {
    const UnitKind kind = KindOf(TypeOf(expr));
    // Entities drop out here, as building them again would replace the object that the start code
    // has put into the field.
    if (kind == UnitKind::Valueless || kind == UnitKind::Entity || !TermExprGenerator::IsCaching(expr)) return;
    // Discrete values change once per step, in its last pass.
    if (phase != 0 && CompType::IsDiscrete(TypeOf(expr))) return;
    // The value comes from the term and not from the start value, and create is false because the
    // array already exists and is only refilled.
    Assign(ctx, expr, statements, &TermExprGenerator::GetInnerEvaluator, false);
}

void ExprCode<TermExpr>::AddCorrectorTo(CodeContext& ctx, const TermExpr& expr, StatementList& statements, CompMethod) {
    const UnitKind kind = KindOf(TypeOf(expr));
    if (kind == UnitKind::Valueless || kind == UnitKind::Entity || !TermExprGenerator::IsCaching(expr)) return;
    // Correction computes the term anew and overwrites the elements in place, again without
    // creating the array.
    Assign(ctx, expr, statements, &TermExprGenerator::GetInnerEvaluator, false);
}

void ExprCode<TermExpr>::AddValidatorTo(CodeContext& ctx, const TermExpr& expr, StatementList& statements, CompMethod) {
    if (KindOf(TypeOf(expr)) == UnitKind::Valueless || !TermExprGenerator::IsCaching(expr)) return;
    const CompIndex* index = UnitOf(expr).Space()->Index();
    // A single field has no bounds to check, so the validator emits code for cached arrayed units
    // alone.
    if (!index) return;
    const StatementList checks =
        Indices::IndexCode(ctx.Arena(), *index).ValidateIndex(TermExprGenerator::GetReference(ctx, expr));
    statements.insert(statements.end(), checks.begin(), checks.end());
}

void ExprCode<TermExpr>::AddInitiatorTo(CodeContext& ctx, const TermExpr& expr, StatementList& statements,
                                        const Code::Expr* parameter) {
    // One parameter can set one scalar field, so other kinds and arrayed units are refused. This
    // comes before the caching test, so misuse is reported for uncached units too.
    if (KindOf(TypeOf(expr)) != UnitKind::Scalar || IsArrayed(UnitOf(expr))) ThrowInvalidOperation();
    if (!TermExprGenerator::IsCaching(expr)) return;
    // The parameter is assigned as it stands, without conversion, so the caller has to supply an
    // expression that fits the field's type.
    statements.push_back(ctx.Arena().Assign(TermExprGenerator::GetReference(ctx, expr), parameter));
}

void ExprCode<TermExpr>::AddCorrectorTo(CodeContext& ctx, const TermExpr& expr, StatementList& statements,
                                        const Code::Expr* parameter) {
    // The last argument is an expression and not a method, which selects the overload above.
    // Correction from a parameter thus keeps the same restrictions and emits the same assignment.
    ExprCode<TermExpr>::AddInitiatorTo(ctx, expr, statements, parameter);
}

}  // namespace Tarnwell::Lang::Computations::Generators
