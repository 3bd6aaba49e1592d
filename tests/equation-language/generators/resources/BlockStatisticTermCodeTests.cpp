/*
 * Checks the C# expressions generated for block-level statistic terms. Each row of the table pairs
 * a term and the kind of value asked for with a function that builds the expected expression. The
 * test sends the term through GetEvaluator, prints what the evaluator builds and compares the two
 * texts. Since the expected side is itself made with ResourceStatisticCode and ScalarConvert, the
 * rows pin which read-out and which conversion are chosen, not the wording of the library call. A
 * second test covers two requests that must throw: a statistic of the wrong resource, and a
 * statistics value asked for as a scalar.
 */
#include <gtest/gtest.h>

#include "equation-language/generators/DiscreteEventTesting.h"

#include <functional>
#include <string>

#include "Simulation.Quendel/Specs.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/exprs/resources/CreateEntityExpr.h"
#include "equation-language/computations/exprs/resources/CreateStorageExpr.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/blocks/TimeBlockTerm.h"
#include "equation-language/computations/terms/blocks/TransactAttributeTerm.h"
#include "equation-language/computations/terms/resources/ResourceStatisticTerms.h"
#include "equation-language/computations/terms/stats/StatisticsTerms.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/contract/CompCode.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "equation-language/generators/exprs/IntegerTimingStatsAddGenerator.h"
#include "equation-language/generators/resources/ResourceStatisticCode.h"
#include <stdexcept>

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Generators;
using namespace Tarnwell::Lang::Computations::Evaluators;

// Selects the Evaluate method that a row calls. The first three share ScalarEvaluator, while each
// kind of statistics has an evaluator type of its own.
enum class Ask { Double, Integer, Boolean, TimingStats, SamplingStats };

class BlockStatisticTermCode : public Testing::DiscreteEventCode {
protected:
    // Makes a new evaluator for the term, casts it to the type that offers the requested value and
    // prints the resulting expression. The Ask must suit the term: a statistics term asked for a
    // scalar throws in EvaluatorAs instead of giving a text that differs.
    std::string Code(const CompTermPtr& term, Ask ask) {
        CompEvaluatorPtr e = GetEvaluator(context, *term);
        switch (ask) {
        case Ask::Double: return Print(EvaluatorAs<ScalarEvaluator>(e).EvaluateDouble());
        case Ask::Integer: return Print(EvaluatorAs<ScalarEvaluator>(e).EvaluateInteger());
        case Ask::Boolean: return Print(EvaluatorAs<ScalarEvaluator>(e).EvaluateBoolean());
        case Ask::TimingStats: return Print(EvaluatorAs<IntegerTimingStatsEvaluator>(e).EvaluateIntegerTimingStats());
        // Leaves the switch for the return below, so that the function returns a value on every
        // path.
        case Ask::SamplingStats: break;
        }
        return Print(EvaluatorAs<DoubleSamplingStatsEvaluator>(e).EvaluateDoubleSamplingStats());
    }
};

TEST_F(BlockStatisticTermCode, ReadsAtTheBlockPointAndConvertsFromTheNativeKind) {
    CompUnit& q = Unit("q", Exprs::CreateQueueExpr::Make());
    CompUnit& f = Unit("f", Exprs::CreateFacilityExpr::Make());
    CompUnit& capacity = model.Set("capacity", "3");
    // The capacity comes from a unit and not from a literal, so the capacity rows can tell the
    // unit's own field from a library read-out.
    CompUnit& st = Unit("st", Exprs::CreateStorageExpr::Make(nullptr, capacity));
    const CompTermPtr queue = Terms::ReferenceTerm::Make(q), facility = Terms::ReferenceTerm::Make(f);
    const CompTermPtr storage = Terms::ReferenceTerm::Make(st);
    auto var = [&](const CompUnit& u) { return arena.Field(arena.This(), "var" + std::to_string(u.Number())); };
    Code::CodeArena& a = arena;
    // The read-out of a unit's cell at the block's point argument, before any conversion is put
    // around it.
    auto readOut = [&](ResourceStatistic s, const CompUnit& u) {
        return ResourceStatisticCode::ReadOut(a, s, Cell(u), a.Argument("point"));
    };
    using R = ResourceStatistic;
    // The expected expression is built when the loop calls the function, not when the table is
    // made. The functions capture the test's locals by reference, so the rows must not outlive the
    // test body.
    struct Row {
        const char* term;
        CompTermPtr t;
        Ask ask;
        std::function<const Code::Expr*()> expected;
    };
    const Row rows[] = {
        {"content as integer", Terms::QueueContentBlockTerm::Make(queue), Ask::Integer,
         [&] { return readOut(R::QueueContent, q); }},
        {"content as double", Terms::QueueContentBlockTerm::Make(queue), Ask::Double,
         [&] { return ScalarConvert::ToDouble(a, readOut(R::QueueContent, q)); }},
        {"content as boolean", Terms::QueueContentBlockTerm::Make(queue), Ask::Boolean,
         [&] { return ScalarConvert::ToBoolean(a, readOut(R::QueueContent, q)); }},
        {"interrupted as integer", Terms::FacilityInterruptedBlockTerm::Make(facility), Ask::Integer,
         [&] { return ScalarConvert::ToInteger(a, readOut(R::FacilityInterrupted, f)); }},
        {"interrupted as boolean", Terms::FacilityInterruptedBlockTerm::Make(facility), Ask::Boolean,
         [&] { return readOut(R::FacilityInterrupted, f); }},
        {"total wait as integer", Terms::FacilityTotalWaitTimeBlockTerm::Make(facility), Ask::Integer,
         [&] { return ScalarConvert::ToInteger(a, readOut(R::FacilityTotalWaitTime, f)); }},
        {"content statistics", Terms::QueueContentStatsBlockTerm::Make(queue), Ask::TimingStats,
         [&] { return readOut(R::QueueContentStats, q); }},
        {"wait time", Terms::QueueWaitTimeBlockTerm::Make(queue), Ask::SamplingStats,
         [&] { return readOut(R::QueueWaitTime, q); }},
        // The capacity is the creation's capacity unit, never a read-out of the library.
        {"capacity as integer", Terms::StorageCapacityTerm::Make(storage), Ask::Integer, [&] { return var(capacity); }},
        {"capacity as double", Terms::StorageCapacityTerm::Make(storage), Ask::Double,
         [&] { return ScalarConvert::ToDouble(a, var(capacity)); }},
        {"average holding time", Terms::StorageAverageHoldingTimeBlockTerm::Make(storage), Ask::Double,
         [&] { return readOut(R::StorageAverageHoldingTime, st); }},
        {"time as integer", Terms::TimeBlockTerm::Make(), Ask::Integer,
         [&] { return ScalarConvert::ToInteger(a, a.Argument("time")); }},
        {"attribute as boolean", Terms::TransactAttributeTerm::Make(nullptr, "a"), Ask::Boolean,
         [&] { return TransactAttributeGenerator::EvaluateBoolean(a, "a"); }},
        {"empty sampling statistics", Terms::EmptyDoubleSamplingStatsTerm::Make(), Ask::SamplingStats,
         [&] { return ResourceStatisticCode::EmptyDoubleSamplingStats(a); }},
        {"timing statistics plus a value", 
         Terms::IntegerTimingStatsAddTerm::Make(Terms::EmptyIntegerTimingStatsTerm::Make(),
                                                Terms::FacilityCountBlockTerm::Make(facility), Terms::TimeBlockTerm::Make()),
         Ask::TimingStats,
         [&] {
             // The operands go in as ready expressions in the order statistics, value, time. The
             // facility count is passed unconverted because it is already an int, and the time is
             // the plain argument, without the ToInteger that the integer time row needs.
             return IntegerTimingStatsAddGenerator::EvaluateIntegerTimingStats(
                 context, ResourceStatisticCode::EmptyIntegerTimingStats(a), readOut(R::FacilityCount, f), a.Argument("time"));
         }},
    };
    // The two sides are separately built expression trees, so they are compared by their printed
    // text and not by identity.
    for (const Row& row : rows) EXPECT_EQ(Code(row.t, row.ask), Print(row.expected())) << row.term;
}

TEST_F(BlockStatisticTermCode, AResourceOfAnotherKindFailsWhenTheEvaluatorIsMade) {
    CompUnit& q = Unit("q", Exprs::CreateQueueExpr::Make());
    // The mismatch between a queue and a facility statistic shows in GetEvaluator itself, before
    // an Evaluate method is called.
    EXPECT_THROW(GetEvaluator(context, *Terms::FacilityCountBlockTerm::Make(Terms::ReferenceTerm::Make(q))),
                 std::logic_error);
    // A statistics value answers no scalar request.
    CompEvaluatorPtr stats = GetEvaluator(context, *Terms::QueueWaitTimeBlockTerm::Make(Terms::ReferenceTerm::Make(q)));
    // Here the evaluator is made without error, and it is the cast to ScalarEvaluator that throws.
    EXPECT_THROW(EvaluatorAs<ScalarEvaluator>(stats), std::logic_error);
}

}  // namespace
