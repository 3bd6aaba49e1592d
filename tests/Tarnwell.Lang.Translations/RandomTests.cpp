/*
 * Compares the numbers that the random translations draw inside a run with those a reference
 * generator with the same seed draws directly. The reference has to make the same draws in the
 * same order as the run, so each test also pins down when a form draws: per iteration, once per
 * run, or at each evaluation. Most tests loop over Distributions() and build their operands with
 * Arguments, so a new entry there is covered by those loops. The remaining tests fix the order in
 * which arguments are read, how they are converted, which error is reported first, and how the
 * option forms treat absent operands.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTesting.h"
#include "RandomTesting.h"
#include "Tarnwell.Lang.Translations/TranslationKinds.h"
#include "Simulation.Quendel/Generator.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/ProcModule.h"
#include "Simulation.Quendel/StreamExtraModule.h"
#include "Simulation.Quendel/StreamModule.h"
#include "TransactTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;
using namespace Tarnwell::Lang::Translations::RandomTesting;

TEST(RandomDistributions, EachFormHasTheShapeOfItsLevel) {
    for (const Distribution& d : Distributions()) {
        SCOPED_TRACE(d.name);
        auto args = Arguments(d, CompCase::ConstTranslation);
        // The stream form is checked apart below, because it yields a StreamTranslation and not a
        // number with a level.
        for (auto [member, level] : {std::pair{d.plain, CompCase::DynamicsTranslation}, std::pair{d.param, CompCase::ParameterTranslation},
                                     std::pair{d.blockExpression, CompCase::TransactTranslation}}) {
            Translation t = member(args);
            EXPECT_EQ(t.index(), d.intResult ? Detail::IntCase : Detail::DoubleCase);
            EXPECT_EQ(LevelOf(t), level);
        }
        Translation s = d.stream(args);
        ASSERT_TRUE(std::holds_alternative<StreamTranslation>(s));
        EXPECT_TRUE(std::get<StreamDictionaryTranslation>(std::get<StreamTranslation>(s)).Value.IsItem());
    }
}

TEST(RandomDistributions, ThePlainFormDrawsOneNumberPerIterationInOrder) {
    for (const Distribution& d : Distributions()) {
        SCOPED_TRACE(d.name);
        std::vector<double> values = ArgumentValues(d.name);
        auto reference = Reference();
        std::vector<double> expected;
        // Five draws are needed: x takes the first four for iterations 0 to 3, and y takes the
        // fifth.
        for (int i = 0; i < 5; ++i) expected.push_back(DirectDraw(*reference, d.name, values));
        InRun(SeededSpecs(Q::Method::RungeKutta4), [&](const SimRun& r) {
            Translation x = d.plain(Arguments(d, CompCase::DynamicsTranslation));
            Translation y = d.plain(Arguments(d, CompCase::ConstTranslation));
            // Reading iteration 2 first draws iterations 0, 1 and 2, in that order.
            EXPECT_EQ(NumberAt(x, GridPoint(r, 2, 1)), expected[2]);
            // The other Runge-Kutta stages of iteration 2 reuse its number; a new draw here would
            // give expected[3].
            EXPECT_EQ(NumberAt(x, GridPoint(r, 2, 0)), expected[2]);
            EXPECT_EQ(NumberAt(x, GridPoint(r, 2, 3)), expected[2]);
            // A point between the grid points, at time 2.5 in iteration 2, also gets the number of
            // that iteration.
            EXPECT_EQ(NumberAt(x, Q::Point{&r, &r.Specs, 2.5, 0, 2, -1}), expected[2]);
            // Iteration 0 is read after iteration 2 and still has the first draw, so earlier
            // numbers are kept.
            EXPECT_EQ(NumberAt(x, GridPoint(r, 0)), expected[0]);
            EXPECT_EQ(NumberAt(x, GridPoint(r, 3)), expected[3]);
            // Another member with the same arguments draws on its own.
            EXPECT_EQ(NumberAt(y, GridPoint(r, 0)), expected[4]);
        });
    }
}

TEST(RandomDistributions, TheParamFormDrawsOncePerRunWhenFirstRead) {
    for (const Distribution& d : Distributions()) {
        SCOPED_TRACE(d.name);
        std::vector<double> values = ArgumentValues(d.name);
        double expected = DirectDraw(*Reference(), d.name, values);
        // Declared outside the loop so that the translation made in run 0 is read again in run 1.
        // Both runs start from the same seed, hence the one expected value.
        std::optional<Translation> made;
        for (std::int32_t index : {0, 1}) {
            Q::SimulationModule::RunBySeriesIndex(2, index, SeededSpecs(), Sim<Q::Unit>([&](const SimRun& r) {
                if (index == 0) made = d.param(Arguments(d, CompCase::ParameterTranslation));
                const Translation& x = *made;
                // Reads at three different iterations must agree, since a second draw would give
                // the next number of the sequence.
                for (int read = 0; read < 3; ++read) EXPECT_EQ(NumberAt(x, GridPoint(r, read)), expected);
                return Q::Unit{};
            }));
        }
    }
}

TEST(RandomDistributions, TheArgumentsAreReadInOrderBeforeTheDraw) {
    std::vector<std::string> reads;
    // Builds an argument that notes its name when it is evaluated, so reads shows both the order
    // and the number of evaluations.
    auto logged = [&reads](const char* name, double v) {
        return DoubleTranslation{ParameterTranslation(TranslationItem(Q::Parameter<double>([&reads, name, v](const SimRun&) {
            reads.push_back(name);
            return v;
        })))};
    };
    InRun(SeededSpecs(), [&](const SimRun& r) {
        Translation p = M::TriangularParam(logged("a", 1), logged("b", 2), logged("c", 4));
        Translation d = M::Triangular(logged("a", 1), logged("b", 2), logged("c", 4));
        EXPECT_TRUE(reads.empty());
        double first = NumberAt(p, GridPoint(r, 0));
        EXPECT_EQ(first, Reference()->NextTriangular(1, 2, 4));
        // d has not been read yet, so iteration 1 makes it draw for iterations 0 and 1, and the
        // arguments are read twice.
        NumberAt(d, GridPoint(r, 1));
        // p already has its number for this run, so this adds nothing to reads.
        NumberAt(p, GridPoint(r, 1));
    });
    // Three rounds in total: one for the first read of p, and two for iterations 0 and 1 of d.
    EXPECT_EQ(reads, (std::vector<std::string>{"a", "b", "c", "a", "b", "c", "a", "b", "c"}));
}

TEST(RandomDistributions, TheBlockExpressionFormDrawsAtEveryEvaluation) {
    const CompCase levels[] = {CompCase::ConstTranslation, CompCase::DynamicsTranslation, CompCase::TransactTranslation};
    for (const Distribution& d : Distributions()) {
        SCOPED_TRACE(d.name);
        std::vector<double> values = ArgumentValues(d.name);
        auto reference = Reference();
        Log log, expected;
        // The three levels share one reference, so each evaluation must take the next number. The
        // entries expect the transacts at times 1, 2 and 3, which time++ supplies below.
        for (double time : {1.0, 2.0, 3.0}) expected.push_back({ValueText(DirectDraw(*reference, d.name, values)), time, 0});
        InBlockRun([&](const SimRun& r) {
            double time = 1;
            for (CompCase level : levels) {
                Translation x = d.blockExpression(Arguments(d, level));
                // The value type differs between the two alternatives, so the matching one must be
                // picked before BlockOf can take its computation.
                if (d.intResult)
                    Enter(log, r, time++, BlockOf(std::get<IntTranslation>(x).Value));
                else
                    Enter(log, r, time++, BlockOf(std::get<DoubleTranslation>(x).Value));
            }
        });
        EXPECT_EQ(log, expected);
    }
}

TEST(RandomDistributions, ABlockExpressionRunsItsArgumentsForTheTransactFirst) {
    Log log;
    std::vector<std::string> order;
    auto reference = Reference();
    double first = reference->NextUniform(1, 4);
    double second = reference->NextUniform(1, 4);
    InBlockRun([&](const SimRun& r) {
        // The minimum holds the transact for 2 units; the maximum is read where the transact then is.
        auto minimum = DoubleTranslation{TransactTranslation(TranslationItem(HoldThen(2, 1.0)))};
        auto maximum = DoubleTranslation{DynamicsTranslation(TranslationItem(Q::Dynamics<double>([&order](const Q::Point& p) {
            order.push_back("max@" + ValueText(p.Time));
            return 4.0;
        })))};
        auto draw = std::get<DoubleTranslation>(M::RandomBlockExpression(minimum, maximum)).Value;
        // Evaluated twice for the same transact: two draws.
        Enter(log, r, 1, TransactLevel::Lift2<double>([](double a, double b) { return a * 10 + b; }, BlockOf(draw), BlockOf(draw)));
        // A failing argument and a pending cancellation end the transact's process instead.
        auto failing = DoubleTranslation{ParameterTranslation(
            TranslationItem(Q::Parameter<double>([](const SimRun&) -> double { throw std::runtime_error("bad mean"); })))};
        Enter(log, r, 8, BlockOf(std::get<DoubleTranslation>(M::ExponentialBlockExpression(failing)).Value));
        // The last argument asks for the cancellation. The process ends before maximum is read, so
        // order gets no third entry.
        Enter(log, r, 9, BlockOf(draw), true);
    });
    // The transact enters at 1, is held until 3 for the first draw and until 5 for the second, so
    // the result is logged at 5. The failure is logged at its entry time 8, as no hold comes
    // before it.
    EXPECT_EQ(log, (Log{{ValueText(first * 10 + second), 5, 0}, {"error: bad mean", 8, 0}, {"cancelled", 9, 0}}));
    EXPECT_EQ(order, (std::vector<std::string>{"max@3", "max@5"}));
}

TEST(RandomDistributions, TheStreamFormTakesConstantsAndCarriesTheEmptyAttributeMap) {
    // The first arrival of a stream, seen by a process started at time 0.
    auto firstArrival = [](const StreamElement& s) {
        std::optional<AttributeArrival> seen;
        Log log;
        Q::Testing::InProcessRun(
            [&](const SimRun& r) {
                Q::Testing::At(r, 0, 0, [&](const Q::Point& p) {
                    auto pid = Q::ProcId::New(p.Run);
                    auto consume = Q::ProcBuilder::Bind(s.Invoke, [&seen](const Q::StreamItem<AttributeArrival>& item) {
                        // An empty stream leaves seen unset, which the has_value assertion or the
                        // final check then reports. Otherwise the head of the stream is taken and
                        // the process ends without asking for the rest.
                        if (!item.IsStreamNil()) seen = item.AsCons().Item1;
                        return Q::ProcBuilder::Zero();
                    });
                    Q::Testing::StartRecorded(log, *pid, consume, p);
                });
            },
            SeededSpecs());
        return seen;
    };
    for (const Distribution& d : Distributions()) {
        SCOPED_TRACE(d.name);
        Translation t = d.stream(Arguments(d, CompCase::ConstTranslation));
        auto arrival = firstArrival(std::get<StreamDictionaryTranslation>(std::get<StreamTranslation>(t)).Value.Item());
        ASSERT_TRUE(arrival.has_value());
        EXPECT_TRUE(arrival->Value.SameAs(AttributeMap::Empty()));
        ASSERT_TRUE(arrival->Delay.has_value());
        // The process starts at time 0, so the first arrival comes at 0 plus its own delay.
        EXPECT_EQ(arrival->Time, *arrival->Delay);
    }
    auto viaTranslation = firstArrival(
        std::get<StreamDictionaryTranslation>(std::get<StreamTranslation>(M::ExponentialStream(Int(3)))).Value.Item());
    // Each call of firstArrival makes a run of its own from the same seed, so the two times agree
    // when both streams draw alike.
    auto direct = firstArrival(Q::StreamExtraModule::RandomExponentialMap(3));
    ASSERT_TRUE(viaTranslation && direct);
    EXPECT_EQ(viaTranslation->Time, direct->Time);
}

TEST(RandomDistributions, ArgumentsAreConvertedToTheKindsTheDistributionTakes) {
    InRun(SeededSpecs(), [&](const SimRun& r) {
        // An integer mean becomes a double; a double count is rounded to the nearest integer, ties to even.
        EXPECT_EQ(NumberAt(M::PoissonParam(Int(3)), GridPoint(r, 0)), Reference()->NextPoisson(3.0));
        auto reference = Reference();
        // The run has already drawn once for the Poisson value, so the reference must do the same
        // before its Erlang draw can match.
        reference->NextPoisson(3.0);
        Translation erlang = M::ErlangParam(Double(1.5), Double(2.5));
        // The count 2.5 is a tie and goes to the even 2; below, 3.5 goes to 4 and true becomes
        // 1.0.
        EXPECT_EQ(NumberAt(erlang, GridPoint(r, 0)), reference->NextErlang(1.5, 2));
        EXPECT_EQ(NumberAt(M::BinomialParam(Bool(true), Double(3.5)), GridPoint(r, 0)), reference->NextBinomial(1.0, 4));
    });
    // A count that no integer holds fails where it is converted: now, for a constant.
    EXPECT_THROW(M::BinomialParam(Double(0.5), Double(std::nan(""))), std::overflow_error);
}

TEST(RandomDistributions, EveryFormRefusesAnArgumentWithTheMessageOfTheFirstStepThatFails) {
    const std::string scalar = "Expected to see a scalar item.";
    for (const Distribution& d : Distributions()) {
        SCOPED_TRACE(d.name);
        struct Form {
            const char* name;
            Member member;
            // The message for an argument at each level; empty where the level is accepted.
            std::vector<std::string> levels;
        };
        // The messages are listed in the order constant, parameter, simulation, dynamics, block.
        // The loop casts the position to CompCase, so this order must follow the values of that
        // enumeration.
        const Form forms[] = {
            {"plain", d.plain, {"", "", "", "", "Cannot convert Block to Dynamics."}},
            {"Param", d.param,
             {"", "", "Cannot convert Simulation to Parameter.", "Cannot convert Dynamics to Parameter.",
              "Cannot convert Block to Parameter."}},
            {"BlockExpression", d.blockExpression, {"", "", "", "", ""}},
            {"Stream", d.stream,
             {"", "Cannot convert Parameter to a constant.", "Cannot convert Simulation to a constant.",
              "Cannot convert Dynamics to a constant.", "Cannot convert Block to a constant."}},
        };
        for (const Form& form : forms) {
            SCOPED_TRACE(form.name);
            for (std::size_t i = 0; i < d.arguments.size(); ++i) {
                for (int level = 0; level < 5; ++level) {
                    // Built afresh each time, so argument i is the one that differs from an
                    // accepted set.
                    auto args = Arguments(d, CompCase::ConstTranslation);
                    args[i] = ArgumentAt(static_cast<CompCase>(level), d.arguments[i], 1);
                    EXPECT_EQ(TranslationError([&] { form.member(args); }), form.levels[level].empty() ? "<none>" : form.levels[level]);
                    // An array: the level test first, then the array test.
                    Translation one = ArgumentAt(static_cast<CompCase>(level), 'd', 1);
                    // For the stream form an array of constants gives the scalar message, while an
                    // array at the dynamics level gives "Cannot convert Dynamics to a constant."
                    args[i] = DoubleTranslation{
                        TranslationCompModule::arr(0, std::vector{std::get<DoubleTranslation>(one).Value})};
                    EXPECT_EQ(TranslationError([&] { form.member(args); }), form.levels[level].empty() ? scalar : form.levels[level]);
                }
                // A kind that the conversion refuses; an earlier array argument is reported first.
                auto args = Arguments(d, CompCase::ConstTranslation);
                args[i] = String("x");
                EXPECT_EQ(TranslationError([&] { form.member(args); }),
                          d.arguments[i] == 'd' ? "Expected to see a Double computation." : "Expected to see an integer computation.");
                // With i at 0 the array would replace the string under test. For a later i both
                // arguments are bad, and the message for argument 0 must win.
                if (i > 0) {
                    args[0] = DoubleArray(CompCase::ConstTranslation, 1, 2);
                    EXPECT_EQ(TranslationError([&] { form.member(args); }), scalar);
                }
            }
        }
    }
}

TEST(RandomDistributions, TheOptionFormsNeedEveryOperand) {
    auto none = TranslationOption::None();
    EXPECT_FALSE(O::IsSome(O::Random(O::FromInt(1), none)));
    EXPECT_FALSE(O::IsSome(O::TriangularStream(none, O::FromInt(1), O::FromInt(2))));
    // An index counts as absent here, although it has a translation inside.
    EXPECT_FALSE(O::IsSome(O::PoissonBlockExpression(O::FromIndex(O::FromInt(1)))));
    // The first absent operand ends it: a later bad one is not looked at.
    EXPECT_FALSE(O::IsSome(O::NormalParam(none, O::Table(Q::Table({{0, 0}})))));
    ASSERT_TRUE(O::IsSome(O::BinomialParam(O::FromDouble(0.5), O::FromInt(3))));
    EXPECT_EQ(LevelOf(O::Get(O::ErlangParam(O::FromDouble(0.5), O::FromInt(3)))), CompCase::ParameterTranslation);
    // The operand is present, so the call reaches the conversion, which refuses the time because a
    // stream takes constants.
    EXPECT_EQ(TranslationError([] { O::ExponentialStream(O::Time()); }), "Cannot convert Dynamics to a constant.");
}
