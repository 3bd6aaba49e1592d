/*
 * Wraps the code of a statistic's value in the evaluator interface that suits its kind, and
 * obtains a resource's cell from the resource's evaluator. The value evaluators hold a callback,
 * not a finished expression, and call it on each request. A statistics value is returned as it is,
 * while a scalar passes through a conversion from its own kind to the one asked for.
 */
#include "equation-language/generators/resources/StatisticValueEvaluator.h"

#include "equation-language/generators/evaluators/ScalarKinds.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using namespace Evaluators;
using Value = ResourceStatisticCode::Value;
using Native = std::function<const Code::Expr*()>;

class ScalarValueEvaluator final : public ScalarEvaluator {
public:
    // Any kind other than Boolean and Integer is taken as Double, so the two statistics kinds must
    // not come here; MakeStatisticValueEvaluator routes them elsewhere.
    ScalarValueEvaluator(CodeContext& context, Value kind, Native native)
        : context_(context),
          kind_(kind == Value::Boolean   ? ScalarKind::Boolean
                : kind == Value::Integer ? ScalarKind::Integer
                                         : ScalarKind::Double),
          native_(std::move(native)) {}
    const Code::Expr* EvaluateDouble() const override { return As(ScalarKind::Double); }
    const Code::Expr* EvaluateInteger() const override { return As(ScalarKind::Integer); }
    const Code::Expr* EvaluateBoolean() const override { return As(ScalarKind::Boolean); }

private:
    // An integer statistic asked for as a double builds its integer code first and is then
    // converted from Integer to Double.
    const Code::Expr* As(ScalarKind asked) const { return ConvertScalar(context_.Arena(), native_(), kind_, asked); }
    // Held by reference for its arena, so the context must outlive the evaluator.
    CodeContext& context_;
    ScalarKind kind_;
    Native native_;
};

class TimingStatsValueEvaluator final : public IntegerTimingStatsEvaluator {
public:
    explicit TimingStatsValueEvaluator(Native native) : native_(std::move(native)) {}
    const Code::Expr* EvaluateIntegerTimingStats() const override { return native_(); }

private:
    Native native_;
};

class SamplingStatsValueEvaluator final : public DoubleSamplingStatsEvaluator {
public:
    explicit SamplingStatsValueEvaluator(Native native) : native_(std::move(native)) {}
    const Code::Expr* EvaluateDoubleSamplingStats() const override { return native_(); }

private:
    Native native_;
};

}  // namespace

CompEvaluatorPtr MakeStatisticValueEvaluator(CodeContext& context, Value kind, Native native) {
    switch (kind) {
    case Value::IntegerTimingStats: return std::make_shared<TimingStatsValueEvaluator>(std::move(native));
    case Value::DoubleSamplingStats: return std::make_shared<SamplingStatsValueEvaluator>(std::move(native));
    // The three scalar kinds share one class, which needs the kind to know what it converts from.
    default: return std::make_shared<ScalarValueEvaluator>(context, kind, std::move(native));
    }
}

const Code::Expr* ResourceReference(ResourceKind kind, const CompEvaluator& resource, bool build) {
    switch (kind) {
    case ResourceKind::Facility: {
        // The interface check runs before build is looked at, so a resource of the wrong kind is
        // detected even when no code is wanted.
        const auto& facility = EvaluatorAs<FacilityEvaluator>(resource);
        return build ? facility.EvaluateFacilityRef() : nullptr;
    }
    case ResourceKind::Queue: {
        const auto& queue = EvaluatorAs<QueueEvaluator>(resource);
        return build ? queue.EvaluateQueueRef() : nullptr;
    }
    case ResourceKind::Storage: break;
    }
    const auto& storage = EvaluatorAs<StorageEvaluator>(resource);
    return build ? storage.EvaluateStorageRef() : nullptr;
}

}  // namespace Tarnwell::Lang::Computations::Generators
