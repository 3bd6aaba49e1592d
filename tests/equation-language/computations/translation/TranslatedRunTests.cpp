// Models built as term trees, translated and run from start to stop.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <variant>

#include "../terms/TermTesting.h"
#include "TranslatedTesting.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Simulation.Quendel/SpecsModule.h"
#include "Simulation.Quendel/TestRun.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "Tarnwell.Lang.Translations/Discrete/DiscreteOptions.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/exprs/ComputationExpr.h"
#include "equation-language/computations/terms/resources/CreateEntityTerm.h"
#include "equation-language/computations/terms/resources/CreateStorageTerm.h"
#include "equation-language/computations/terms/sd/IntegTerm.h"
#include "equation-language/computations/terms/tables/LambdaTerm.h"
#include "equation-language/computations/terms/tables/TableTerm.h"
#include "equation-language/computations/terms/variables/TimeTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "equation-language/computations/translation/CompTranslator.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;
namespace Q = ::Simulation::Quendel;
namespace T = Translations;
namespace O = Translations::TranslationOptionModule;

// A number at grid iteration k of the run, whatever its level and numeric type.
double NumberAt(const Q::Run& r, const T::TranslationOption& option, std::int32_t k = 0) {
    using T::Detail::DynamicsItemAt;
    // The point carries the same k that its time is computed from, so the two agree. With specs
    // from 0 to 10 in steps of 0.02, k = 500 stands for time 10.
    const Q::Point p{&r, &r.Specs, Q::SpecsModule::integTime(r.Specs, k, 0), 0, k, 0};
    const T::Translation& x = O::Get(option);
    // Double and integer translations are the two cases read here. For anything else std::get
    // below throws std::bad_variant_access, so a unit of another type fails the test instead of
    // yielding a number.
    if (const auto* d = std::get_if<T::DoubleTranslation>(&x)) return DynamicsItemAt(d->Value, p);
    return DynamicsItemAt(std::get<T::IntTranslation>(x).Value, p);
}

TEST(TranslatedRunTest, AStockWithFeedbackRunsToItsStop) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    // x' = -0.1 x, x(0) = 100
    TermSystem::Set(x, IntegTerm::Make(NumericDiTerm::Make(DoubleTerm::Make(-0.1), VariableTerm::Make("x"), 2),
                                       DoubleTerm::Make(100)));
    // The rate of x refers to x by name, so the unit depends on itself. The assertion ends the
    // test here if that loop did not resolve, before a run is attempted.
    ASSERT_TRUE(x.IsResolved());
    const Q::Specs specs = Q::Testing::MakeSpecs(0, 10, 0.02);
    const double end = RunDomain(t.system->RootDomain(), specs, [&](const Q::Run& r, const auto& at) {
        // 500 steps of 0.02 make 10, which shows that iteration 500 read below is the stop time of
        // the run.
        EXPECT_DOUBLE_EQ(Q::SpecsModule::integTime(r.Specs, 500, 0), 10.0);
        return NumberAt(r, at(x), 500);
    });
    // Each Euler step multiplies x by 1 - 0.1 * 0.02 = 0.998, so the stop value is about 36.751.
    // The exact solution 100/e is about 36.788, and the tolerance is tight enough to tell the two
    // apart.
    EXPECT_NEAR(end, 100 * std::pow(0.998, 500), 1e-9);
}

TEST(TranslatedRunTest, ACreatedQueueIsOneWithinARunAndNewInEach) {
    TermSystem t;
    CompUnit& q = t.Unit("q");
    TermSystem::Set(q, CreateQueueTerm::Make());
    // q reads the creation's pinned unit, whose initial unit creates the queue.
    CompUnit& value = *q.Inputs().ToVector().front();
    // The result is a pointer that is dereferenced inside the runs below, so it is checked for
    // null first.
    CompUnit* initial = CompTranslator::GetInitialUnit(value);
    ASSERT_NE(initial, nullptr);
    auto queueOf = [](const T::TranslationOption& x) {
        return std::get<T::QueueTranslation>(std::get<T::EntityTranslation>(O::Get(x))).Value.Item();
    };
    // The queues outlive the callbacks that read them, because the last check compares the queue
    // of one run with that of the other.
    std::vector<T::QueueElement> queues;
    for (std::int32_t run = 0; run < 2; ++run) {
        queues.push_back(RunDomain(
            t.system->RootDomain(), Q::Testing::MakeSpecs(0, 1, 1),
            [&](const Q::Run&, const auto& at) {
                // All three units are read in the same run: q, the unit it reads and that unit's
                // initial unit. A creation repeated for one of them would show up as a different
                // queue.
                T::QueueElement queue = queueOf(at(q));
                EXPECT_TRUE(queueOf(at(*initial)) == queue);
                EXPECT_TRUE(queueOf(at(value)) == queue);
                return queue;
            },
            run, 2));
    }
    // The same comparison that held within a run must fail between runs, so a queue kept from run
    // 0 and reused in run 1 is caught here.
    EXPECT_FALSE(queues[0] == queues[1]);
}

// An integer that every run of its translation draws anew, as a random number would.
class DrawingExpr final : public Exprs::ComputationExpr {
public:
    CompExprPtr GetInitial(CompUnit&) const override { return nullptr; }
    CompExprPtr GetResolvent(CompUnit&) const override { return Self(); }
    CompSignal GetSignal() const override { return CompSignal{CompType::Integer(), CompDimension::Undefined()}; }
    CompTranslation GetTranslation(const CompTranslationMap&) const override {
        // The counter is raised each time the computation is invoked, not when the translation is
        // made, so a second evaluation within one run gives a different number. The lambda holds
        // its own shared pointer, which keeps the counter alive independently of the expression.
        return CompTranslation([draws = draws_](const Q::Run&) { return O::FromInt(++*draws); });
    }
    CompTermPtr ToTerm() const override { return nullptr; }
    std::string ToString() const override { return "draw"; }
    void Accept(CompExprVisitor&) const override {}

private:
    // Sharing lets the const GetTranslation hand out computations that all advance one counter. It
    // starts at 0 and is raised before it is read, so the first draw is 1.
    std::shared_ptr<std::atomic<int>> draws_ = std::make_shared<std::atomic<int>>(0);
};

// The capacity is drawn once in a run: the storage and its capacity unit agree on it.
TEST(TranslatedRunTest, AStorageReadsTheCapacityOfItsRun) {
    TermSystem t;
    CompUnit& s = t.Unit("s");
    TermSystem::Set(s, CreateStorageTerm::Make(IntegerTerm::Make(1)));
    CompUnit& value = *s.Inputs().ToVector().front();
    CompUnit* initial = CompTranslator::GetInitialUnit(value);
    ASSERT_NE(initial, nullptr);
    // The creation in the initial unit reads the capacity unit.
    const std::vector<CompUnit*> inputs = initial->Inputs().ToVector();
    // Exactly one input is required, which also makes the call to front() below valid.
    ASSERT_EQ(inputs.size(), 1u);
    CompUnit& capacity = *inputs.front();
    EXPECT_EQ(capacity.ToString().substr(capacity.ToString().rfind('.')), ".(capacity)");
    // Every run of a translation of this capacity draws the next number.
    capacity.SetRawExpr(std::make_shared<const DrawingExpr>());
    ASSERT_TRUE(s.IsResolved());
    RunDomain(t.system->RootDomain(), Q::Testing::MakeSpecs(0, 1, 1), [&](const Q::Run& r, const auto& at) {
        const double c = NumberAt(r, at(capacity));
        // If the storage evaluated the capacity again instead of sharing the value already read,
        // the counter would have moved on and the numbers would differ, for example 1 against 2.
        EXPECT_EQ(NumberAt(r, O::StorageCapacityExpression(at(s))), c);
        return c;
    });
}

// A lookup table applied to the time; an application with two arguments fails its run, naming the
// variable and keeping the error's type.
TEST(TranslatedRunTest, ATableAppliesToOneArgument) {
    TermSystem t;
    // The first list holds the x values and the second the y values, so the points are (1, 10) and
    // (0, 0), given here in descending order of x.
    TermSystem::Set(t.Unit("f"), TableTerm::FromXY({1, 0}, {10, 0}));
    CompUnit& x = t.Unit("x");
    TermSystem::Set(x, LambdaTerm::Make(VariableTerm::Make("f"), {TimeTerm::Make()}));
    const double half = RunDomain(t.system->RootDomain(), Q::Testing::MakeSpecs(0, 1, 0.5),
                                  [&](const Q::Run& r, const auto& at) { return NumberAt(r, at(x), 1); });
    // Iteration 1 with step 0.5 is time 0.5, halfway between the two points, so interpolation
    // gives 5.
    EXPECT_DOUBLE_EQ(half, 5.0);

    TermSystem::Set(t.Unit("y"), LambdaTerm::Make(VariableTerm::Make("f"), {TimeTerm::Make(), DoubleTerm::Make(1)}));
    try {
        // The callback reads no unit, so the exception has to come from running the domain itself,
        // which now contains y.
        RunDomain(t.system->RootDomain(), Q::Testing::MakeSpecs(0, 1, 0.5), [](const Q::Run&, const auto&) { return 0; });
        // Reached only when nothing was thrown; without it a missing error would let the test
        // pass.
        ADD_FAILURE() << "the run did not fail";
    } catch (const T::TranslationException& e) {
        EXPECT_STREQ(e.what(), "Expected one argument only. The variable: y.");
    }
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
