// The code of the statistics that units follow over a run: each unit is one field, set to the
// statistic's start value in Initialize and to the library's read-out at every phase 0 of Iterate.
#include <limits>

#include "equation-language/computations/CompUnitNames.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/blocks/OperandEvaluators.h"
#include "equation-language/generators/codes/ResourceCodes.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "equation-language/generators/random/GeneratorGenerators.h"
#include "equation-language/generators/exprs/IntegerTimingStatsAddGenerator.h"
#include "equation-language/generators/resources/ResourceStatisticCode.h"
#include "equation-language/generators/resources/StatisticValueEvaluator.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using namespace Evaluators;
using Value = ResourceStatisticCode::Value;

// Declarator, initiator, iterator, corrector, validator and evaluator all go through this check,
// since the unit supplies the field they work on.
const CompUnit& UnitOf(const CompUnit* unit) {
    if (unit == nullptr) throw InvalidOperationException("A statistic is generated only for its unit");
    return *unit;
}

// The evaluator of a term read inside the unit's own loops: at the current loop position for an
// arrayed unit.
CompEvaluatorPtr EvaluatorInUnit(CodeContext& context, const CompUnit& unit, const CompTerm& term) {
    // A statistic of an arrayed unit follows the resource at the same position. Without the index
    // the term would stand for the whole array of cells, which has no single resource to read.
    if (const CompIndex* index = SpaceIndexOf(unit)) {
        const Indices::CodeExprs at = Indices::IndexCode(context.Arena(), *index).EvaluateIndex();
        return GetEvaluator(context, term, IndexArguments(at));
    }
    return GetEvaluator(context, term);
}

// What the entity-property emitter needs of statistic Q: the field's type, its start value and
// the library's read-out at the iteration's point.
template <ResourceStatistic Q>
class SubAdapter final : public EntityPropertyDynamicsGenerator::Adapter {
public:
    // The resource term is dereferenced at once, so the expression must have one. The adapter
    // keeps references only and is used within a single generator call.
    SubAdapter(CodeContext& context, const Exprs::ResourceStatisticExprT<Q>& expr)
        : context_(context), unit_(UnitOf(expr.Unit())), resource_(*expr.EntityTerm()) {}

    const Code::TypeRef* GetTypeReference() const override {
        // The type follows from Q through ValueOf, as does the evaluator's kind in GetEvaluator,
        // so the field and its readers agree.
        return ResourceStatisticCode::ValueType(context_.Arena(), ResourceStatisticCode::ValueOf(Q));
    }

    // Turns the statistic's start trait into the code of the field's first value. Constant starts
    // are returned directly, counts come from the resource's own evaluator, and the two statistics
    // starts that already hold an observation are built after the switch.
    const Code::Expr* GetInitialExpresson() const override {
        Code::CodeArena& a = context_.Arena();
        switch (TraitsOf(Q).Start) {
        case StatisticStart::Integer0: return a.Int(0);
        case StatisticStart::False: return a.Bool(false);
        case StatisticStart::Double0: return a.Double(0.0);
        // A floating value with nothing measured yet starts as NaN, which stays distinct from a
        // measured zero.
        case StatisticStart::DoubleNaN: return a.Double(std::numeric_limits<double>::quiet_NaN());
        case StatisticStart::Stats0: return ResourceStatisticCode::EmptyIntegerTimingStats(a);
        case StatisticStart::NoSamples: return ResourceStatisticCode::EmptyDoubleSamplingStats(a);
        case StatisticStart::Integer1:
        // Both cases ask the resource and do not write a literal: a facility created by the model
        // answers 1, and a storage created with capacity 5 answers 5.
        case StatisticStart::Capacity: return InitialCount();
        // These starts leave the switch because their statistics are not empty: a storage of
        // capacity 5 begins with the single observation 5 at the start time.
        case StatisticStart::Stats1:
        case StatisticStart::StatsCapacity: break;
        }
        // One observation of the start value at the start time.
        return IntegerTimingStatsAddGenerator::EvaluateIntegerTimingStats(
            context_, ResourceStatisticCode::EmptyIntegerTimingStats(a), InitialCount(),
            EvaluatorAs<ScalarEvaluator>(GetStartTimeEvaluator()).EvaluateDouble());
    }

    // The read-out replaces the field's value with the library's current one; nothing is added to
    // the old value here. The library point is the Point property of the generated method's
    // "point" argument.
    const Code::Expr* EvaluateExpression() const override {
        Code::CodeArena& a = context_.Arena();
        return ResourceStatisticCode::ReadOut(a, Q, ResourceReference(),
                                              a.Property(a.Argument("point"), "Point"));
    }

    // The resource term's evaluator inside the unit.
    CompEvaluatorPtr GetInnerEvaluator() const { return EvaluatorInUnit(context_, unit_, resource_); }

    // The start time: the built-in unit of that name in the nearest space that has it (looked up,
    // never allocated: generation leaves the graph as it is).
    CompEvaluatorPtr GetStartTimeEvaluator() const {
        // The search goes outwards from the unit's own space. A space whose start time exists but
        // has no resolvent is passed over, and the search continues in its parent.
        for (CompSpace* space = unit_.Space(); space != nullptr; space = space->Parent())
            if (CompUnit* start = space->Units().Item(CompUnitNames::StartTime()); start && start->Resolvent())
                return GetEvaluator(context_, *start->Resolvent());
        // Reached when no enclosing space has a resolved start time; the first observation could
        // not be dated without one.
        throw InvalidOperationException("The start time is not resolved in " + unit_.ToString());
    }

private:
    const Code::Expr* ResourceReference() const {
        // The qualified name is needed because this member hides the free function of the same
        // name. The temporary evaluator lives until the end of the return statement, which covers
        // the call that takes it by reference.
        return Generators::ResourceReference(TraitsOf(Q).Kind, *GetInnerEvaluator());
    }

    // The facility's initial count or the storage's capacity.
    const Code::Expr* InitialCount() const {
        // Only a facility or storage statistic may have a start that leads here. Anything but a
        // facility is treated as a storage, so the traits must not give a queue statistic such a
        // start.
        CompEvaluatorPtr inner = GetInnerEvaluator();
        if (TraitsOf(Q).Kind == ResourceKind::Facility)
            return EvaluatorAs<FacilityEvaluator>(inner).EvaluateFacilityInitialCount();
        return EvaluatorAs<StorageEvaluator>(inner).EvaluateStorageCapacity();
    }

    // The adapter owns none of these; context, unit and resource term must outlive it.
    CodeContext& context_;
    const CompUnit& unit_;
    const CompTerm& resource_;
};

}  // namespace

template <ResourceStatistic Q>
CompEvaluatorPtr ExprCode<Exprs::ResourceStatisticExprT<Q>>::GetEvaluator(CodeContext& context,
                                                                          const Exprs::ResourceStatisticExprT<Q>& expr) {
    // The field at the unit's own current element, whatever index arguments the reader has.
    const CompUnit& unit = UnitOf(expr.Unit());
    // The evaluator calls the lambda on each request, after this function has returned. The
    // captures refer to the context and the unit themselves, so both must stay alive as long as
    // the evaluator does.
    return MakeStatisticValueEvaluator(context, ResourceStatisticCode::ValueOf(Q), [&context, &unit] {
        return EntityPropertyDynamicsGenerator::EvaluateReference(context, unit);
    });
}

template <ResourceStatistic Q>
CompEvaluatorPtr ExprCode<Exprs::ResourceStatisticExprT<Q>>::GetEvaluator(CodeContext& context,
                                                                          const Exprs::ResourceStatisticExprT<Q>& expr,
                                                                          IndexArguments) {
    // The index arguments are dropped and the overload without them answers, so both give the same
    // reference.
    return GetEvaluator(context, expr);
}

// This method and the three others with an adapter share one pattern: the adapter says what is
// special about Q, and the shared generator lays out the field and its statements. The adapter is
// a local, alive for that one call.
template <ResourceStatistic Q>
void ExprCode<Exprs::ResourceStatisticExprT<Q>>::AddDeclaratorTo(CodeContext& context,
                                                                 const Exprs::ResourceStatisticExprT<Q>& expr,
                                                                 MemberList& members, CompMethod method) {
    SubAdapter<Q> adapter(context, expr);
    EntityPropertyDynamicsGenerator::AddDeclaratorTo(context, members, method, UnitOf(expr.Unit()), adapter);
}

// The start value is requested through the adapter, so a start taken from the facility's count or
// the storage's capacity needs the resource term to be readable at this position.
template <ResourceStatistic Q>
void ExprCode<Exprs::ResourceStatisticExprT<Q>>::AddInitiatorTo(CodeContext& context,
                                                                const Exprs::ResourceStatisticExprT<Q>& expr,
                                                                StatementList& statements, CompMethod method) {
    SubAdapter<Q> adapter(context, expr);
    EntityPropertyDynamicsGenerator::AddInitiatorTo(context, statements, method, UnitOf(expr.Unit()), adapter);
}

template <ResourceStatistic Q>
void ExprCode<Exprs::ResourceStatisticExprT<Q>>::AddIteratorTo(CodeContext& context,
                                                               const Exprs::ResourceStatisticExprT<Q>& expr,
                                                               StatementList& statements, CompMethod method,
                                                               std::int32_t phase) {
    SubAdapter<Q> adapter(context, expr);
    // The phase is handed on untested; the shared generator decides in which phase the read-out is
    // emitted.
    EntityPropertyDynamicsGenerator::AddIteratorTo(context, statements, method, phase, UnitOf(expr.Unit()), adapter);
}

template <ResourceStatistic Q>
void ExprCode<Exprs::ResourceStatisticExprT<Q>>::AddCorrectorTo(CodeContext& context,
                                                                const Exprs::ResourceStatisticExprT<Q>& expr,
                                                                StatementList& statements, CompMethod method) {
    // No adapter is made, because correcting needs neither the type nor the start value nor the
    // read-out, only the unit.
    EntityPropertyDynamicsGenerator::AddCorrectorTo(context, statements, method, UnitOf(expr.Unit()));
}

template <ResourceStatistic Q>
void ExprCode<Exprs::ResourceStatisticExprT<Q>>::AddValidatorTo(CodeContext& context,
                                                                const Exprs::ResourceStatisticExprT<Q>& expr,
                                                                StatementList& statements, CompMethod method) {
    SubAdapter<Q> adapter(context, expr);
    EntityPropertyDynamicsGenerator::InnerValidator(context, statements, method, UnitOf(expr.Unit()), adapter);
}

// One explicit instantiation per entry of the statistics list. The macro joins the entry's stem to
// DynamicsExpr and drops the other columns through the ellipsis, so a statistic added to the list
// is instantiated here without further edits.
#define TARNWELL_LANG_STATISTIC_EXPR_CODE(Stem, ...) template struct ExprCode<Exprs::Stem##DynamicsExpr>;
TARNWELL_LANG_RESOURCE_STATISTICS(TARNWELL_LANG_STATISTIC_EXPR_CODE)
#undef TARNWELL_LANG_STATISTIC_EXPR_CODE

}  // namespace Tarnwell::Lang::Computations::Generators
