// Models typed as equation text, compiled, resolved, translated and run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../computations/translation/TranslatedTesting.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/SpecsModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/syntax/SyntacticException.h"

namespace Tarnwell::Lang::Syntaxis {
namespace {

namespace Q = ::Simulation::Quendel;
namespace T = Translations;
namespace O = Translations::TranslationOptionModule;
using Computations::CompUnit;

// Describes a run from time 0 to stop in steps of dt. Fields not set here keep the defaults of
// Q::Specs; the queue test sets its seeded generator on the result.
Q::Specs MakeSpecs(double stop, double dt, Q::Method method) {
    Q::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = stop;
    specs.DT = dt;
    specs.Method = method;
    return specs;
}

// The values of the units at the stop time.
std::vector<double> AtStop(EquationModel& model, const Q::Specs& specs, const std::vector<CompUnit*>& units) {
    return Computations::Testing::RunDomain(model.Domain(), specs, [&](const Q::Run& r, const auto& at) {
        // Iterations count from 0, so the last index is the count less one. The decay test, from 0
        // to 5 by 0.5, takes ten steps and reads its values at index 10.
        const std::int32_t last = specs.IterationCount() - 1;
        const Q::Point p{&r, &r.Specs, Q::SpecsModule::integTime(r.Specs, last, 0), 0, last, 0};
        std::vector<double> values;
        for (CompUnit* u : units) {
            const T::Translation& x = O::Get(at(*u));
            // get_if gives null unless the translation holds a double; the value is then taken as
            // an integer and widened. A translation that holds neither makes std::get throw
            // std::bad_variant_access, so the tests read arrays through scalar units such as x1 =
            // x[1].
            if (const auto* d = std::get_if<T::DoubleTranslation>(&x)) values.push_back(T::Detail::DynamicsItemAt(d->Value, p));
            else values.push_back(T::Detail::DynamicsItemAt(std::get<T::IntTranslation>(x).Value, p));
        }
        return values;
    });
}

TEST(EquationModel, DecayRunsByEulerAndRungeKutta) {
    struct Case {
        Q::Method method;
        double expected;
        double tolerance;
    };
    // An Euler step multiplies x by 1 - 0.2 * 0.5 = 0.9, and ten steps give 50 * 0.9^10, about
    // 17.434. The Runge-Kutta value is that of the method itself, not the exact 50 / e =
    // 18.39397206: the two differ by about 1.7e-5, far more than the tolerance, so a different
    // integration scheme would fail here.
    for (const Case& c : {Case{Q::Method::Euler, 50 * std::pow(0.9, 10), 1e-9}, Case{Q::Method::RungeKutta4, 18.39398872, 1e-8}}) {
        const Q::Specs specs = MakeSpecs(5, 0.5, c.method);
        EquationModel model(specs);
        model.Load("k = 0.2\n x = integ(-k * x, 50)\n");
        CompUnit& x = *model.Domain().RootSpace().Units().Item("x");
        // Fatal, so that an unresolved equation ends the test before the model is run.
        ASSERT_TRUE(x.IsResolved());
        EXPECT_NEAR(AtStop(model, specs, {&x})[0], c.expected, c.tolerance);
    }
}

TEST(EquationModel, AThreeStageDelayChainMatchesItsClosedForm) {
    const Q::Specs specs = MakeSpecs(2, 0.01, Q::Method::RungeKutta4);
    EquationModel model(specs);
    model.Load(R"(
        s1 = integ(-s1, 1)
        s2 = integ(s1 - s2, 0)
        s3 = integ(s2 - s3, 0)
        d = delay3(s1, 3)
    )");
    CompUnit& s3 = *model.Domain().RootSpace().Units().Item("s3");
    CompUnit& d = *model.Domain().RootSpace().Units().Item("d");
    const std::vector<double> v = AtStop(model, specs, {&s3, &d});
    // The chain solves to s1 = e^-t, s2 = t e^-t and s3 = t^2 / 2 e^-t, which at t = 2 is 2 e^-2,
    // about 0.2707.
    EXPECT_NEAR(v[0], 2 * std::exp(-2.0), 1e-8);
    // delay3 with a delay of 3 has three stages of time constant 1, each starting at the initial
    // input 1. Its output is e^-t (1 + t + t^2/2 + t^3/6), whose terms at t = 2 are 1, 2, 2 and
    // 4/3.
    EXPECT_NEAR(v[1], std::exp(-2.0) * (1 + 2 + 2 + 4.0 / 3), 1e-8);
}

// "outflow" is a reserved word of the language, so the flow has another name.
TEST(EquationModel, AnArrayedStockDrainsEachElementAtItsOwnRate) {
    const Q::Specs specs = MakeSpecs(5, 1, Q::Method::Euler);
    EquationModel model(specs);
    // drain reads x and x integrates drain: the loop is legal because a stock takes its next value
    // from the previous step.
    model.Load(R"(
        k = [0.1 * i | i <- 1 .. 3]
        drain = [k[i] * x[i] | i <- 1 .. 3]
        x = [integ(-drain[i], 100) | i <- 1 .. 3]
        total = sum(x)
        x1 = x[1]
        x2 = x[2]
        x3 = x[3]
        first = low(x)
        grid = [[1.5, 2.5], [3.5, 4.5]]
        cell = grid[1, 0]
    )");
    std::vector<CompUnit*> units;
    // The order of the names fixes the indices of v below: v[3] is the total, v[4] the bound, v[5]
    // the cell.
    for (const char* name : {"x1", "x2", "x3", "total", "first", "cell"}) units.push_back(model.Domain().RootSpace().Units().Item(name));
    const std::vector<double> v = AtStop(model, specs, units);
    // Element i loses the share 0.1 * i in each of five unit steps: 100 * 0.9^5, 100 * 0.8^5 and
    // 100 * 0.7^5, with 108.624 as their sum.
    EXPECT_NEAR(v[0], 59.049, 1e-9);
    EXPECT_NEAR(v[1], 32.768, 1e-9);
    EXPECT_NEAR(v[2], 16.807, 1e-9);
    EXPECT_NEAR(v[3], 108.624, 1e-9);
    // low gives the first index of the range 1 .. 3, not the smallest element, which would be
    // 16.807.
    EXPECT_EQ(v[4], 1);
    EXPECT_EQ(v[5], 3.5);  // a literal counts from 0
}

// A start value that reads the element, given or taken from the input by default; in the second
// case the element also reads its own array.
TEST(EquationModel, AnArrayedStockStartsFromItsElement) {
    struct Case {
        const char* text;
        std::vector<double> expected;  // y[1], y[2], y[3] at the stop time
    };
    // In the first case y[1] starts at 10.01 and gains 1 * 5. In the second the gap between y[i]
    // and 2 * i starts at i and halves in each of ten steps, leaving i / 1024. The last two give
    // no start value: starting from their constant input, they stay at 2, 4 and 6.
    const Case cases[] = {
        {"y = [integ(1, 10 + 0.01 * i) | i <- 1 .. 3]", {15.01, 15.02, 15.03}},
        {"x = [2 * i | i <- 1 .. 3]\n k = [i | i <- 1 .. 3]\n y = [integ(x[i] - y[i], k[i]) | i <- 1 .. 3]",
         {2 - 1 / 1024.0, 4 - 2 / 1024.0, 6 - 3 / 1024.0}},
        {"x = [2 * i | i <- 1 .. 3]\n y = [smooth(x[i], 2) | i <- 1 .. 3]", {2, 4, 6}},
        {"x = [2 * i | i <- 1 .. 3]\n y = [delay3(x[i], 2) | i <- 1 .. 3]", {2, 4, 6}},
    };
    const Q::Specs specs = MakeSpecs(5, 0.5, Q::Method::Euler);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EquationModel model(specs);
        // The added scalar units give AtStop single numbers to read in place of the array y.
        model.Load(std::string(c.text) + "\n y1 = y[1]\n y2 = y[2]\n y3 = y[3]\n");
        std::vector<CompUnit*> units;
        for (const char* name : {"y1", "y2", "y3"}) {
            units.push_back(model.Domain().RootSpace().Units().Item(name));
            ASSERT_TRUE(units.back()->IsResolved()) << name;
        }
        const std::vector<double> v = AtStop(model, specs, units);
        for (std::size_t e = 0; e < 3; ++e) EXPECT_NEAR(v[e], c.expected[e], 1e-9) << e + 1;
    }
}

// The single-server queue typed as text, against queueing theory: arrivals every 2 on average,
// service 1, so the server is busy half the time, half a customer waits on average and a wait
// lasts 1. The estimates of eight seeded runs lie within a few standard errors.
TEST(EquationModel, ABlockQueueAgreesWithQueueingTheory) {
    struct Estimate {
        double content, utilisation, wait;
    };
    std::vector<Estimate> runs;
    for (std::int32_t seed = 1; seed <= 8; ++seed) {
        Q::Specs specs = MakeSpecs(10000, 1, Q::Method::Euler);
        specs.GeneratorType = Q::SimpleGeneratorWithSeed{seed};
        EquationModel model(specs);
        // The customer departs the queue once the facility is seized, before the service begins,
        // so content and wait cover waiting alone and leave out the time in service.
        model.Load(R"(
            q = Queue.create()
            f = Facility.create()
            arrivals = Stream.exponential(2)
            chain = Block.queue(q) >>> Block.seize(f) >>> Block.depart(q) >>> Block.advance(exponential(1)) >>> Block.release(f) >>> Block.terminate
            model = do! Block.runByStream(arrivals, chain)
            content = Queue.contentStats(q)
            utilisation = Facility.utilisationCountStats(f)
            wait = Queue.waitTime(q)
        )");
        auto unit = [&](const char* name) -> CompUnit& { return *model.Domain().RootSpace().Units().Item(name); };
        runs.push_back(Computations::Testing::RunDomain(model.Domain(), specs, [&](const Q::Run& r, const auto& at) {
            // Events have to be carried through to the stop time before the statistics are read,
            // or they would not cover the whole run.
            Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
            const Q::Point stop = Q::RunModule::integStopPoint(r);
            // Content and utilisation are integer levels averaged over time, whereas the wait
            // below is a mean over samples, one kind of translation each; std::get throws if a
            // unit has another kind.
            auto timing = [&](const char* name) {
                return T::Detail::DynamicsItemAt(std::get<T::IntTimingStatsTranslation>(O::Get(at(unit(name)))).Value, stop).Mean();
            };
            const auto wait = T::Detail::DynamicsItemAt(std::get<T::DoubleSamplingStatsTranslation>(O::Get(at(unit("wait")))).Value, stop);
            return Estimate{timing("content"), timing("utilisation"), wait.Mean()};
        }));
    }
    // Takes the mean of one field over the runs and its standard error, the sample variance
    // (divisor 7 for eight runs) over the number of runs, under the root. The allowed distance is
    // four such errors, so it follows the observed spread instead of a fixed tolerance.
    auto check = [&](double Estimate::*field, double expected, const char* what) {
        double mean = 0, square = 0;
        for (const Estimate& e : runs) mean += e.*field / runs.size();
        for (const Estimate& e : runs) square += (e.*field - mean) * (e.*field - mean);
        const double standardError = std::sqrt(square / (runs.size() - 1) / runs.size());
        // Zero spread would mean that the seeds had no effect on the runs, and would leave the
        // next check no tolerance.
        EXPECT_GT(standardError, 0) << what;
        EXPECT_NEAR(mean, expected, 4 * standardError) << what;
    };
    check(&Estimate::content, 0.5, "queue content");
    check(&Estimate::utilisation, 0.5, "utilisation");
    check(&Estimate::wait, 1.0, "wait");
}

TEST(EquationModel, ABadEquationIsALocatedErrorAndChangesNothing) {
    EquationModel model(MakeSpecs(1, 1, Q::Method::Euler));
    // A valid equation first, so that the failing ones below have something to leave in place.
    model.Set("x", "1");
    for (const char* text : {"1 +", "sin(1, 2)", "min()", "(1, 2)", "[f(i) | 1 <- r]"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(model.Set("x", text), SyntacticException);
    }
    // Names and line structure are checked as well: a name with an empty part between its dots,
    // then a line without an equals sign.
    EXPECT_THROW(model.Set("a..b", "1"), SyntacticException);
    EXPECT_THROW(model.Load("x 1"), SyntacticException);
    // x still resolves after all the refusals, so a failed Set has not left it without a usable
    // equation.
    EXPECT_TRUE(model.Domain().RootSpace().Units().Item("x")->IsResolved());
}

}  // namespace
}  // namespace Tarnwell::Lang::Syntaxis
