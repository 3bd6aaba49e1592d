#pragma once
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "equation-language/generators/code/CodeModel.h"
#include "platform/InvalidCastException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {

// One code expression per dimension of an arrayed unit, in the order of its index's dimensions:
// the integer index value of that dimension in the generated code.
using IndexArguments = std::span<const Code::Expr* const>;
// The index arguments an evaluator was made with; none speaks of the whole value.
using HeldIndexArguments = std::optional<std::vector<const Code::Expr*>>;

}  // namespace Tarnwell::Lang::Computations

#define TARNWELL_EVALUATOR_KINDS(X) \
    X(ScalarEvaluator) \
    X(FunctionEvaluator) \
    X(TableEvaluator) \
    X(PipeEvaluator) \
    X(RangeEvaluator) \
    X(SubscriptEvaluator) \
    X(ConveyerEvaluator) \
    X(BlockEvaluator) \
    X(GeneratorBlockEvaluator) \
    X(StreamEvaluator) \
    X(SignalEvaluator) \
    X(ActionEvaluator) \
    X(DoActionEvaluator) \
    X(UnitEvaluator) \
    X(QueueEvaluator) \
    X(FacilityEvaluator) \
    X(StorageEvaluator) \
    X(IntegerSamplingStatsEvaluator) \
    X(DoubleSamplingStatsEvaluator) \
    X(IntegerTimingStatsEvaluator) \
    X(DoubleTimingStatsEvaluator) \
    X(MatchChainEvaluator) \
    X(RandomEvaluator)

namespace Tarnwell::Lang::Computations::Evaluators {
#define TARNWELL_DECLARE_KIND(K) class K;
TARNWELL_EVALUATOR_KINDS(TARNWELL_DECLARE_KIND)
#undef TARNWELL_DECLARE_KIND
}  // namespace Tarnwell::Lang::Computations::Evaluators

namespace Tarnwell::Lang::Computations {

// What produces the code of a unit's or term's value. An evaluator holds only the expression or
// term it speaks for and its index arguments; a caller casts it to the interface of the kind it
// needs (EvaluatorAs). Every code expression it yields is new and goes into the tree once.
class CompEvaluator {
public:
    virtual ~CompEvaluator() = default;

    // One query per interface, answered by the interface itself: a cast that needs no walk over
    // the class hierarchy, which took a fifth of the time of generating a large model.
#define TARNWELL_KIND_QUERY(K) \
    virtual const Evaluators::K* As##K() const { return nullptr; }
    TARNWELL_EVALUATOR_KINDS(TARNWELL_KIND_QUERY)
#undef TARNWELL_KIND_QUERY
};
using CompEvaluatorPtr = std::shared_ptr<const CompEvaluator>;

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Evaluators {

using Code::Expr;

class ScalarEvaluator : public virtual CompEvaluator {
public:
    const ScalarEvaluator* AsScalarEvaluator() const final { return this; }
    // The value as a double, int or bool expression, converted from the native kind.
    virtual const Expr* EvaluateDouble() const = 0;
    virtual const Expr* EvaluateInteger() const = 0;
    virtual const Expr* EvaluateBoolean() const = 0;
};

class FunctionEvaluator : public virtual CompEvaluator {
public:
    const FunctionEvaluator* AsFunctionEvaluator() const final { return this; }
    // The call of a function value, one evaluator per argument.
    virtual const Expr* EvaluateFunction(std::span<const ScalarEvaluator* const> arguments) const = 0;
};

class TableEvaluator : public virtual CompEvaluator {
public:
    const TableEvaluator* AsTableEvaluator() const final { return this; }
    virtual const Expr* EvaluateTableX() const = 0;
    virtual const Expr* EvaluateTableY() const = 0;
};

// Declared by the evaluators that serve every kind; no operation.
class PipeEvaluator : public virtual CompEvaluator {
public:
    const PipeEvaluator* AsPipeEvaluator() const final { return this; }
};

class RangeEvaluator : public virtual CompEvaluator {
public:
    const RangeEvaluator* AsRangeEvaluator() const final { return this; }
    // The first and last index of a range as int expressions: with field set, the generated field
    // that keeps the value; clear, the expression that computes it; without argument, the
    // evaluator's own choice of the two.
    virtual const Expr* EvaluateStart() const = 0;
    virtual const Expr* EvaluateStart(bool field) const = 0;
    virtual const Expr* EvaluateLast() const = 0;
    virtual const Expr* EvaluateLast(bool field) const = 0;
};

class SubscriptEvaluator : public virtual CompEvaluator {
public:
    const SubscriptEvaluator* AsSubscriptEvaluator() const final { return this; }
    // The evaluator of the element at arguments, appended behind the ones already held.
    virtual CompEvaluatorPtr EvaluateSubscript(IndexArguments arguments) const = 0;
};

class ConveyerEvaluator : public virtual CompEvaluator {
public:
    const ConveyerEvaluator* AsConveyerEvaluator() const final { return this; }
    virtual const Expr* EvaluateMaxInflow() const = 0;
    virtual const Expr* EvaluateOutflow() const = 0;
    virtual const Expr* EvaluateOverflow() const = 0;
    virtual const Expr* EvaluateLeakageFlow() const = 0;
};

class BlockEvaluator : public virtual CompEvaluator {
public:
    const BlockEvaluator* AsBlockEvaluator() const final { return this; }
    virtual const Expr* EvaluateBlock() const = 0;
};

class GeneratorBlockEvaluator : public virtual CompEvaluator {
public:
    const GeneratorBlockEvaluator* AsGeneratorBlockEvaluator() const final { return this; }
    virtual const Expr* EvaluateGeneratorBlock() const = 0;
};

class StreamEvaluator : public virtual CompEvaluator {
public:
    const StreamEvaluator* AsStreamEvaluator() const final { return this; }
    virtual const Expr* EvaluateStream() const = 0;
};

class SignalEvaluator : public virtual CompEvaluator {
public:
    const SignalEvaluator* AsSignalEvaluator() const final { return this; }
    virtual const Expr* EvaluateSignal() const = 0;
};

class ActionEvaluator : public virtual CompEvaluator {
public:
    const ActionEvaluator* AsActionEvaluator() const final { return this; }
    virtual const Expr* EvaluateAction() const = 0;
};

class DoActionEvaluator : public virtual CompEvaluator {
public:
    const DoActionEvaluator* AsDoActionEvaluator() const final { return this; }
    virtual const Expr* EvaluateDoAction() const = 0;
};

class UnitEvaluator : public virtual CompEvaluator {
public:
    const UnitEvaluator* AsUnitEvaluator() const final { return this; }
    virtual const Expr* EvaluateUnit() const = 0;
};

class QueueEvaluator : public virtual CompEvaluator {
public:
    const QueueEvaluator* AsQueueEvaluator() const final { return this; }
    virtual const Expr* EvaluateQueueRef() const = 0;
};

class FacilityEvaluator : public virtual CompEvaluator {
public:
    const FacilityEvaluator* AsFacilityEvaluator() const final { return this; }
    virtual const Expr* EvaluateFacilityRef() const = 0;
    virtual const Expr* EvaluateFacilityInitialCount() const = 0;
};

class StorageEvaluator : public virtual CompEvaluator {
public:
    const StorageEvaluator* AsStorageEvaluator() const final { return this; }
    virtual const Expr* EvaluateStorageRef() const = 0;
    virtual const Expr* EvaluateStorageCapacity() const = 0;
};

class IntegerSamplingStatsEvaluator : public virtual CompEvaluator {
public:
    const IntegerSamplingStatsEvaluator* AsIntegerSamplingStatsEvaluator() const final { return this; }
    virtual const Expr* EvaluateIntegerSamplingStats() const = 0;
};

class DoubleSamplingStatsEvaluator : public virtual CompEvaluator {
public:
    const DoubleSamplingStatsEvaluator* AsDoubleSamplingStatsEvaluator() const final { return this; }
    virtual const Expr* EvaluateDoubleSamplingStats() const = 0;
};

class IntegerTimingStatsEvaluator : public virtual CompEvaluator {
public:
    const IntegerTimingStatsEvaluator* AsIntegerTimingStatsEvaluator() const final { return this; }
    virtual const Expr* EvaluateIntegerTimingStats() const = 0;
};

class DoubleTimingStatsEvaluator : public virtual CompEvaluator {
public:
    const DoubleTimingStatsEvaluator* AsDoubleTimingStatsEvaluator() const final { return this; }
    virtual const Expr* EvaluateDoubleTimingStats() const = 0;
};

class MatchChainEvaluator : public virtual CompEvaluator {
public:
    const MatchChainEvaluator* AsMatchChainEvaluator() const final { return this; }
    virtual const Expr* EvaluateMatchChainRef() const = 0;
};

// Only the evaluators of random functions: the generated random source a draw reads.
class RandomEvaluator : public virtual CompEvaluator {
public:
    const RandomEvaluator* AsRandomEvaluator() const final { return this; }
    virtual const Expr* EvaluateRandomizer() const = 0;
};

// The evaluator cast to interface I; InvalidCastException when it does not implement it. The
// reference lives as long as the evaluator: keep the pointer while the reference is in use.
template <class I>
struct EvaluatorKind;
#define TARNWELL_KIND_OF(K) \
    template <> \
    struct EvaluatorKind<K> { \
        static const K* Of(const CompEvaluator& evaluator) { return evaluator.As##K(); } \
    };
TARNWELL_EVALUATOR_KINDS(TARNWELL_KIND_OF)
#undef TARNWELL_KIND_OF

template <class I>
const I& EvaluatorAs(const CompEvaluator& evaluator) {
    if (const auto* i = EvaluatorKind<I>::Of(evaluator)) return *i;
    throw InvalidCastException("The evaluator does not offer the kind asked for");
}
template <class I>
const I& EvaluatorAs(const CompEvaluatorPtr& evaluator) {
    if (!evaluator) throw InvalidCastException("No evaluator");
    return EvaluatorAs<I>(*evaluator);
}

}  // namespace Tarnwell::Lang::Computations::Evaluators
