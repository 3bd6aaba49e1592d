// Models typed as equation texts of the variables of one diagram, resolved through the whole
// model, translated and run: the closed forms and the queueing result of the text models.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/RunModule.h"
#include "TextModel.h"

namespace Tarnwell::Solutions {
namespace {

namespace Q = ::Simulation::Quendel;
namespace T = Lang::Translations;
namespace V = Names::Variables;
namespace O = Lang::Translations::TranslationOptionModule;
using Lang::Computations::CompUnit;
using Testing::MakeSpecs;
using Testing::TextModel;

// Types small models as equation texts, runs them and compares the values with results worked out
// by hand. Each test builds a TextModel from its specs, loads "name = text" lines and reads units
// at the stop time; the queue test runs the domain itself because its result is a statistic. The
// last test stays with the equations and checks how a bad text is reported and recovered from.
TEST(TextModel, DecayRunsByEulerAndRungeKutta) {
    struct Case {
        Q::Method method;
        double expected;
        double tolerance;
    };
    // Euler multiplies x by 1 - 0.2 * 0.5 = 0.9 in each of 10 steps. The Runge-Kutta figure is the
    // method's own result, with a factor of 0.9048375 per step; the exact 50 / e = 18.39397206
    // would miss the tolerance.
    for (const Case& c : {Case{Q::Method::Euler, 50 * std::pow(0.9, 10), 1e-9}, Case{Q::Method::RungeKutta4, 18.39398872, 1e-8}}) {
        const Q::Specs specs = MakeSpecs(5, 0.5, c.method);
        TextModel model(specs);
        model.Load("k = 0.2\n x = integ(-k * x, 50)\n");
        ASSERT_TRUE(model.Unit("x").IsResolved());
        EXPECT_NEAR(model.AtStop({"x"})[0], c.expected, c.tolerance);
    }
}

TEST(TextModel, AThreeStageDelayChainMatchesItsClosedForm) {
    TextModel model(MakeSpecs(2, 0.01, Q::Method::RungeKutta4));
    model.Load(R"(
        s1 = integ(-s1, 1)
        s2 = integ(s1 - s2, 0)
        s3 = integ(s2 - s3, 0)
        d = delay3(s1, 3)
    )");
    const std::vector<double> v = model.AtStop({"s3", "d"});
    // The stocks solve to exp(-t), t * exp(-t) and t^2 / 2 * exp(-t), which gives 2 * exp(-2) at t
    // = 2.
    EXPECT_NEAR(v[0], 2 * std::exp(-2.0), 1e-8);
    // A delay of 3 over three stages gives each stage a time of 1, and they start settled at the
    // input's first value, 1. The output is exp(-t) * (1 + t + t^2 / 2 + t^3 / 6), whose last term
    // is 8 / 6 at t = 2.
    EXPECT_NEAR(v[1], std::exp(-2.0) * (1 + 2 + 2 + 4.0 / 3), 1e-8);
}

// "outflow" is a reserved word of the language, so the flow has another name.
TEST(TextModel, AnArrayedStockDrainsEachElementAtItsOwnRate) {
    TextModel model(MakeSpecs(5, 1, Q::Method::Euler));
    // The elements get scalar names because AtStop reads double or integer units, not arrays.
    model.Load(R"(
        k = [0.1 * i | i <- 1 .. 3]
        drain = [k[i] * x[i] | i <- 1 .. 3]
        x = [integ(-drain[i], 100) | i <- 1 .. 3]
        total = sum(x)
        x1 = x[1]
        x2 = x[2]
        x3 = x[3]
    )");
    const std::vector<double> v = model.AtStop({"x1", "x2", "x3", "total"});
    // Five steps of 1 leave 100 * (1 - 0.1 * i)^5: 0.9, 0.8 and 0.7 to the fifth power, and their
    // sum.
    EXPECT_NEAR(v[0], 59.049, 1e-9);
    EXPECT_NEAR(v[1], 32.768, 1e-9);
    EXPECT_NEAR(v[2], 16.807, 1e-9);
    EXPECT_NEAR(v[3], 108.624, 1e-9);
}

// The single-server queue: arrivals every 2 on average, service 1; the server is busy half the
// time. The estimate of eight seeded runs lies within a few standard errors.
TEST(TextModel, ABlockQueueAgreesWithQueueingTheory) {
    std::vector<double> utilisation;
    for (std::int32_t seed = 1; seed <= 8; ++seed) {
        Q::Specs specs = MakeSpecs(10000, 1, Q::Method::Euler);
        specs.GeneratorType = Q::SimpleGeneratorWithSeed{seed};
        TextModel model(specs);
        model.Load(R"(
            q = Queue.create()
            f = Facility.create()
            arrivals = Stream.exponential(2)
            chain = Block.queue(q) >>> Block.seize(f) >>> Block.depart(q) >>> Block.advance(exponential(1)) >>> Block.release(f) >>> Block.terminate
            model = do! Block.runByStream(arrivals, chain)
            busy = Facility.utilisationCountStats(f)
        )");
        CompUnit& busy = model.Unit("busy");
        ASSERT_TRUE(busy.IsResolved());
        utilisation.push_back(Lang::Computations::Testing::RunDomain(model.Domain(), specs, [&](const Q::Run& r, const auto& at) {
            // Runs the events up to the stop time before the statistic is read there.
            Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
            const Q::Point stop = Q::RunModule::integStopPoint(r);
            return T::Detail::DynamicsItemAt(std::get<T::IntTimingStatsTranslation>(O::Get(at(busy))).Value, stop).Mean();
        }));
    }
    double mean = 0, square = 0;
    for (double u : utilisation) mean += u / utilisation.size();
    for (double u : utilisation) square += (u - mean) * (u - mean);
    // The squared deviations over n - 1 give the sample variance, and the further division by n
    // gives that of the mean. With a single seed this would be 0 / 0, so at least two runs are
    // needed.
    const double standardError = std::sqrt(square / (utilisation.size() - 1) / utilisation.size());
    EXPECT_NEAR(mean, 0.5, 4 * standardError);
}

TEST(TextModel, ABadEquationBecomesItsLocatedTextException) {
    TextModel model(MakeSpecs(1, 1, Q::Method::Euler));
    model.Set("x", "1");
    for (const char* text : {"1 +", "sin(1, 2)", "min()", "(1, 2)"}) {
        SCOPED_TRACE(text);
        // Set finds the equation made for x above and replaces its text, so the failures follow
        // one another on the same variable.
        V::VariableEquation& e = model.Set("x", text);
        EXPECT_NE(e.TextException(), nullptr);
        EXPECT_NE(e.TextExceptionMessage().find("(position: "), std::string::npos) << e.TextExceptionMessage();
        // A rejected text is still kept as it was typed.
        EXPECT_EQ(e.Text(), text);
        EXPECT_FALSE(model.Domain().IsResolved());
    }
    // A valid text has to clear the earlier failure and let the whole domain resolve again.
    model.Set("x", "1");
    EXPECT_TRUE(model.Domain().IsResolved());
}

}  // namespace
}  // namespace Tarnwell::Solutions
