// The evaluators of the resource, time and statistics reads inside a block computation: each
// request builds a new read-out at the block lambda's "point".
#include "equation-language/generators/blocks/OperandEvaluators.h"
#include "equation-language/generators/codes/ResourceCodes.h"
#include "equation-language/generators/exprs/IntegerTimingStatsAddGenerator.h"
#include "equation-language/generators/resources/ResourceStatisticCode.h"
#include "equation-language/generators/resources/StatisticValueEvaluator.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using namespace Evaluators;
using Value = ResourceStatisticCode::Value;

// The resource term's evaluator, checked against the resource's interface when it is taken.
CompEvaluatorPtr ResourceEvaluator(CodeContext& context, ResourceKind kind, const CompTerm& resource,
                                   const HeldIndexArguments& arguments) {
    CompEvaluatorPtr evaluator = OperandEvaluator(context, resource, arguments);
    // The returned reference is dropped, as the call is made for its check alone. A resource of
    // the wrong kind is thus met while the evaluator is being built, not later when a value is
    // read.
    ResourceReference(kind, *evaluator, false);
    return evaluator;
}

// The library's read-out of statistic q of the resource, at the block's point.
const Code::Expr* ReadOut(CodeContext& context, ResourceStatistic q, const CompEvaluator& resource) {
    Code::CodeArena& a = context.Arena();
    // The kind comes from the traits of the statistic, the same source MakeEvaluator uses for its
    // check. The result names the lambda's argument, so it has meaning only inside a lambda that
    // declares "point".
    return ResourceStatisticCode::ReadOut(a, q, ResourceReference(TraitsOf(q).Kind, resource), a.Argument("point"));
}

class TimingStatsAddEvaluator final : public IntegerTimingStatsEvaluator {
public:
    // The three operands are resolved here with the same index arguments, in the order the members
    // are declared. TimeOf is static, so it can run before the object is complete.
    TimingStatsAddEvaluator(CodeContext& context, const Terms::IntegerTimingStatsAddTerm& term,
                            const HeldIndexArguments& arguments)
        : context_(context),
          statistics_(HoldOperand<IntegerTimingStatsEvaluator>(context, *term.Statistics(), arguments)),
          value_(HoldOperand<ScalarEvaluator>(context, *term.Value(), arguments)),
          time_(HoldOperand<ScalarEvaluator>(context, *TimeOf(term), arguments)) {}
    // Nothing is cached: each request asks the held evaluators again and builds another node. The
    // value is read as an integer and the time as a real number.
    const Code::Expr* EvaluateIntegerTimingStats() const override {
        return IntegerTimingStatsAddGenerator::EvaluateIntegerTimingStats(
            context_, statistics_->EvaluateIntegerTimingStats(), value_->EvaluateInteger(),
            time_->EvaluateDouble());
    }

private:
    // The time the term resolved with; a raw term observes at the current time.
    static const CompTermPtr& TimeOf(const Terms::IntegerTimingStatsAddTerm& term) {
        // A null time marks the raw term, and replacing it here spares the evaluation above a
        // special case.
        return term.Time() ? term.Time() : CompTerm::Time();
    }
    // Held by reference, so the context must outlive the evaluator.
    CodeContext& context_;
    Held<IntegerTimingStatsEvaluator> statistics_;
    Held<ScalarEvaluator> value_;
    Held<ScalarEvaluator> time_;
};

// Left without a definition, so a term type that is neither handled by name in MakeEvaluator nor a
// block statistic fails to compile.
template <class T>
struct StatisticOf;
// Recovers the statistic from the term's type; only the block form matches.
template <ResourceStatistic Q>
struct StatisticOf<Terms::ResourceStatisticTermT<Q, StatisticForm::Block>> {
    static constexpr ResourceStatistic Id = Q;
};

// Picks the evaluator by term type while compiling. The named terms come first because they have
// no statistic id for the last branch to use.
template <class T>
CompEvaluatorPtr MakeEvaluator(CodeContext& context, const T& term, const HeldIndexArguments& arguments) {
    // The lambdas below refer to the arena itself and run after this function has returned, so the
    // arena must outlive the evaluators.
    Code::CodeArena& a = context.Arena();
    if constexpr (std::is_same_v<T, Terms::StorageCapacityTerm>) {
        // The capacity the storage's own evaluator gives, never a read-out of the library.
        CompEvaluatorPtr storage = ResourceEvaluator(context, ResourceKind::Storage, *term.Resource(), arguments);
        // The lambda holds the storage evaluator by shared pointer, which keeps it alive for as
        // long as the capacity can be asked for.
        return MakeStatisticValueEvaluator(context, Value::Integer, [storage] {
            return EvaluatorAs<StorageEvaluator>(storage).EvaluateStorageCapacity();
        });
    } else if constexpr (std::is_same_v<T, Terms::EmptyDoubleSamplingStatsTerm>) {
        // An empty statistic depends on no resource, so index arguments have no effect on it or on
        // the timing one below.
        return MakeStatisticValueEvaluator(context, Value::DoubleSamplingStats,
                                           [&a] { return ResourceStatisticCode::EmptyDoubleSamplingStats(a); });
    } else if constexpr (std::is_same_v<T, Terms::EmptyIntegerTimingStatsTerm>) {
        return MakeStatisticValueEvaluator(context, Value::IntegerTimingStats,
                                           [&a] { return ResourceStatisticCode::EmptyIntegerTimingStats(a); });
    } else if constexpr (std::is_same_v<T, Terms::IntegerTimingStatsAddTerm>) {
        return std::make_shared<TimingStatsAddEvaluator>(context, term, arguments);
    } else {
        // A compile-time constant, which the lambda below can use without capturing it.
        constexpr ResourceStatistic q = StatisticOf<T>::Id;
        CompEvaluatorPtr resource = ResourceEvaluator(context, TraitsOf(q).Kind, *term.Resource(), arguments);
        // The value kind is fixed now, but the read-out is built only when the lambda runs, once
        // per request. The resource is shared with the lambda, while the context is only referred
        // to.
        return MakeStatisticValueEvaluator(context, ResourceStatisticCode::ValueOf(q),
                                           [&context, resource] { return ReadOut(context, q, *resource); });
    }
}

}  // namespace

template <class T>
CompEvaluatorPtr BlockStatisticTermCode<T>::GetEvaluator(CodeContext& context, const T& term) {
    // No value stands for a read without an index, and the operands are then resolved without one.
    return MakeEvaluator(context, term, std::nullopt);
}

template <class T>
CompEvaluatorPtr BlockStatisticTermCode<T>::GetEvaluator(CodeContext& context, const T& term,
                                                         IndexArguments arguments) {
    // The arguments are put into the held form because the operands are resolved with them through
    // the same path as a read without an index.
    return MakeEvaluator(context, term, HoldArguments(arguments));
}

// These four terms are listed by hand, since the macro below only forms names that end in
// BlockTerm.
template struct BlockStatisticTermCode<Terms::StorageCapacityTerm>;
template struct BlockStatisticTermCode<Terms::EmptyDoubleSamplingStatsTerm>;
template struct BlockStatisticTermCode<Terms::EmptyIntegerTimingStatsTerm>;
template struct BlockStatisticTermCode<Terms::IntegerTimingStatsAddTerm>;
// A statistic added to the resource list is instantiated here without further edits, provided its
// block term is an alias that StatisticOf can match.
#define TARNWELL_LANG_BLOCK_STATISTIC_TERM_CODE(Stem, ...) \
    template struct BlockStatisticTermCode<Terms::Stem##BlockTerm>;
TARNWELL_LANG_RESOURCE_STATISTICS(TARNWELL_LANG_BLOCK_STATISTIC_TERM_CODE)
#undef TARNWELL_LANG_BLOCK_STATISTIC_TERM_CODE

}  // namespace Tarnwell::Lang::Computations::Generators
