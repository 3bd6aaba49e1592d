#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTesting.h"
#include "Simulation.Quendel.Blocks/BlockModule.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/StreamExtraModule.h"
#include "Simulation.Quendel/StreamModule.h"
#include "TransactTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

namespace TL = TransactLevel;
using BoolComp = TranslationComp<bool>;
using IntComps = std::vector<TranslationComp<int>>;

template <typename T>
TranslationComp<T> AtTransact(TransactElement<T> block) {
    return TransactTranslation(TranslationItem(std::move(block)));
}

// True for the transacts that enter from time 3 on.
TransactElement<bool> FromTimeThree() {
    return TL::FromDynamics(Q::DynamicsModule::Map([](double t) { return t >= 3; }, Q::DynamicsModule::Time()));
}

template <typename T>
Q::Parameter<T> Throwing(const char* message) {
    return Q::Parameter<T>([message](const SimRun&) -> T { throw std::runtime_error(message); });
}

// A lazy part that counts its runs and yields x.
M::LazyTranslation Part(int& runs, Translation x) {
    return M::LazyTranslation([&runs, x](const SimRun&) {
        ++runs;
        return x;
    });
}

// Enters a transact into the block of a numeric translation at the transact level.
void EnterNumber(Log& log, const SimRun& r, double time, const Translation& x) {
    if (const auto* b = std::get_if<BooleanTranslation>(&x))
        Enter(log, r, time, BlockOf(b->Value));
    else if (const auto* i = std::get_if<IntTranslation>(&x))
        Enter(log, r, time, BlockOf(i->Value));
    else
        Enter(log, r, time, BlockOf(std::get<DoubleTranslation>(x).Value));
}

}  // namespace

TEST(TransactLevel, ToTransactLiftsEachLowerLevelAndEvaluatesItForEveryTransact) {
    Log logs[4];
    int reads = 0, runs = 0;
    InBlockRun([&](const SimRun& r) {
        const TranslationComp<double> sources[] = {
            ConstTranslation(TranslationItem(1.5)),
            ParameterTranslation(TranslationItem(Q::Parameter<double>([&](const SimRun& run) {
                ++reads;
                return run.Specs.StopTime;
            }))),
            SimulationTranslation(TranslationItem(Sim<double>([&](const SimRun&) { return 100.0 * ++runs; }))),
            DynamicsTranslation(TranslationItem(Q::DynamicsModule::Time())),
        };
        for (int i = 0; i < 4; ++i) {
            TransactElement<double> block = C::toTransact(sources[i]).Item();
            Enter(logs[i], r, 2, block);
            Enter(logs[i], r, 3.5, block);
        }
        EXPECT_EQ(reads + runs, 0);  // lifting evaluates nothing

        // Transact-level blocks are kept as they are; a lifted array keeps its shape.
        auto blocks = C::arr(4, std::vector{AtTransact(TL::FromConst(1.0))});
        TranslationValue<TransactElement<double>> kept = C::toTransact(blocks);
        EXPECT_EQ(&kept.Array<1>(), &blocks.TransactValue().Array<1>());
        auto lifted = C::toTransact(C::arr(4, std::vector{sources[1], sources[1]}));
        EXPECT_EQ(lifted.Array<1>().StartIndex, 4);
        EXPECT_EQ(lifted.Array<1>().Array.size(), 2u);
    });
    // The value where each transact entered: no time passes.
    EXPECT_EQ(logs[0], (Log{{"1.5", 2, 0}, {"1.5", 3.5, 0}}));
    EXPECT_EQ(logs[1], (Log{{"10", 2, 0}, {"10", 3.5, 0}}));
    EXPECT_EQ(logs[2], (Log{{"100", 2, 0}, {"200", 3.5, 0}}));
    EXPECT_EQ(logs[3], (Log{{"2", 2, 0}, {"3.5", 3.5, 0}}));
    EXPECT_EQ(reads, 2);
}

TEST(TransactLevel, AFailingLiftedSourceFailsTheTransactsProcess) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        const TranslationComp<int> failing[] = {
            ParameterTranslation(TranslationItem(Throwing<int>("parameter"))),
            SimulationTranslation(TranslationItem(Sim<int>::From(Throwing<int>("simulation")))),
            DynamicsTranslation(TranslationItem(Q::Dynamics<int>::From(Throwing<int>("dynamics")))),
        };
        double time = 1;
        for (const auto& source : failing) Enter(log, r, time++, C::toTransact(source).Item());
    });
    EXPECT_EQ(log, (Log{{"error: parameter", 1, 0}, {"error: simulation", 2, 0}, {"error: dynamics", 3, 0}}));
}

TEST(TransactLevel, EveryStepMakesTheCancellationCheckFirst) {
    Log log;
    int evaluated = 0, mapped = 0, entries = 0, yRuns = 0;
    InBlockRun([&](const SimRun& r) {
        auto counted = Q::Parameter<double>([&](const SimRun&) {
            ++evaluated;
            return 1.0;
        });
        auto param = ParameterTranslation(TranslationItem(counted));
        auto block = AtTransact(TL::FromParameter(counted));
        auto index = AtTransact(TL::FromParameter(Q::Parameter<int>([&](const SimRun&) {
            ++evaluated;
            return 0;
        })));
        auto same = [&](const double& x) {
            ++mapped;
            return x;
        };
        auto y = Sim<BoolComp>([&](const SimRun&) {
            ++yRuns;
            return ConstTranslation(TranslationItem(true));
        });

        // Cancelled just before the transact enters: nothing is evaluated.
        const std::vector<TransactElement<double>> blocks{
            TL::FromConst(1.0),
            TL::FromParameter(counted),
            TL::FromSimulation(Sim<double>::From(counted)),
            TL::FromDynamics(Q::Dynamics<double>::From(counted)),
            BlockOf(C::map(same, block)),
            BlockOf(C::lift2(std::plus<double>(), param, block)),
            BlockOf(C::nths(C::arr(0, std::vector{block}), IntComps{index})),
            BlockOf(C::init(block)),
        };
        for (const auto& b : blocks) Enter(log, r, 1, b, true);
        Enter(log, r, 1, BlockOf(C::liftAnd(AtTransact(TL::FromConst(true)), y).Invoke(r)), true);

        // Cancelled on the way, by the step before: the next step stops the process.
        Enter(log, r, 2, BlockOf(C::map(same, AtTransact(CancellingThen(2.0)))));
        auto elements = C::arr(0, std::vector{AtTransact(Counted(entries, 1.0))});
        Enter(log, r, 2, BlockOf(C::nths(elements, IntComps{AtTransact(CancellingThen(0))})));
        Enter(log, r, 2, BlockOf(C::liftOr(AtTransact(CancellingThen(false)), y).Invoke(r)));
        Translation conditional = M::IfThenElse(BooleanTranslation{AtTransact(CancellingThen(true))},
                                                Part(yRuns, Double(1)), Part(yRuns, Double(2)))
                                      .Invoke(r);
        EnterNumber(log, r, 2, conditional);
    });
    Log expected(9, Mark{"cancelled", 1, 0});
    expected.resize(13, Mark{"cancelled", 2, 0});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(evaluated + mapped + entries + yRuns, 0);
}

TEST(TransactLevel, MapAppliesItsFunctionWhenTheBlockAnswersAndInitNeverPassesOn) {
    Log log;
    int calls = 0, entries = 0;
    InBlockRun([&](const SimRun& r) {
        auto half = [&](const int& x) {
            ++calls;
            return x / 2.0;
        };
        auto mapped = C::map(half, AtTransact(HoldThen(2.0, 5)));
        ASSERT_EQ(mapped.Case(), CompCase::TransactTranslation);
        EXPECT_EQ(calls, 0);
        Enter(log, r, 1, BlockOf(mapped));  // f applied where the hold ends

        // Arrays keep their shape; init replaces every block by one that never passes on.
        auto blocks = C::arr(3, std::vector{AtTransact(Counted(entries, 1)), AtTransact(Counted(entries, 3))});
        auto mappedBlocks = C::map(half, blocks);
        const auto& halves = mappedBlocks.TransactValue().Array<1>();
        EXPECT_EQ(halves.StartIndex, 3);
        ASSERT_EQ(halves.Array.size(), 2u);
        Enter(log, r, 4, halves.Array[1]);
        auto initial = C::init(blocks);
        ASSERT_EQ(initial.Case(), CompCase::TransactTranslation);
        const auto& nevers = initial.TransactValue().Array<1>();
        EXPECT_EQ(nevers.StartIndex, 3);
        ASSERT_EQ(nevers.Array.size(), 2u);
        Enter(log, r, 5, nevers.Array[0]);
        auto waiting = Enter(log, r, 5, nevers.Array[1]);
        Q::Testing::At(r, 7, 0, [waiting](const Q::Point& p) { waiting->ContId->InitiateCancellationAt(p); });
    });
    EXPECT_EQ(log, (Log{{"2.5", 3, 0}, {"1.5", 4, 0}, {"cancelled", 7, 0}}));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(entries, 1);
}

// An error of the element function of a conversion fails the transact's own process through its
// exception continuation, whether the block answered at once or from a later event; it never
// escapes into the event that resumed the process, and the run goes on.
TEST(TransactLevel, AFailingConversionFailsTheTransactsProcess) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        auto doubles = [](TransactElement<double> b) { return Translation(DoubleTranslation{AtTransact(std::move(b))}); };
        auto ints = [](TransactElement<int> b) { return Translation(IntTranslation{AtTransact(std::move(b))}); };
        // The implicit conversion to an integer overflows.
        Enter(log, r, 1, BlockOf(M::ToInt(doubles(TL::FromConst(3.0e9)))));
        Enter(log, r, 2, BlockOf(M::ToInt(doubles(HoldThen(2.0, 3.0e9)))));
        Enter(log, r, 3, BlockOf(M::ToInt(doubles(HoldThen(2.0, 2.5)))));
        // A remainder by zero: a constant divisor is captured in the mapping, a per-transact one
        // combined with the dividend.
        EnterNumber(log, r, 6, M::Modulo(ints(TL::FromConst(7)), Int(0)));
        EnterNumber(log, r, 7, M::Modulo(ints(TL::FromConst(7)), ints(HoldThen(1.0, 0))));
    });
    const char* overflow = "error: Arithmetic operation resulted in an overflow.";
    const char* byZero = "error: Attempted to divide by zero.";
    EXPECT_EQ(log, (Log{{overflow, 1, 0}, {overflow, 4, 0}, {"2", 5, 0}, {byZero, 6, 0}, {byZero, 8, 0}}));
}

// In a generated model the process of each transact runs at the top level: its failure ends the
// run with the message, through the run's own failure path.
TEST(TransactLevel, GeneratedTransactsEvaluateTheirExpressionAndAFailureEndsTheRun) {
    Log log;
    auto run = [&] {
        InBlockRun([&](const SimRun& r) {
            // 7 % round(3 - time), per transact: 7 % 2, 7 % 1, then 7 % 0.
            Translation divisor = M::Add(IntTranslation{AtTransact(TL::FromConst(0))}, M::Round(M::Sub(Int(3), M::Time())));
            TranslationComp<int> remainder = std::get<IntTranslation>(M::Modulo(Int(7), divisor)).Value;
            ASSERT_EQ(remainder.Case(), CompCase::TransactTranslation);
            TransactElement<int> expression = BlockOf(remainder);
            BlockChainElement chain([&log, expression](const AttributeTransact& t, Q::ProcId& pid,
                                                       const Q::ContParams<Q::Unit>& c, const Q::Point& p) {
                Q::ContFn<int> noted([&log, c](const int& x, const Q::Point& q) {
                    Q::Testing::Note(log, ValueText(x), q);
                    c.Cont(Q::unit, q);
                });
                expression.Invoke(t, pid, Q::ContParams<int>{std::move(noted), c.Aux}, p);
            });
            GeneratorBlockElement generator =
                Q::Blocks::GeneratorBlockModule::ByStream(0, Q::StreamModule::Take(5, Q::StreamExtraModule::RandomUniformMap(1, 1)));
            auto process = Q::Blocks::BlockModule::Run(chain, generator.Invoke);
            Q::Testing::At(r, 0, 0, [process](const Q::Point& p) { Q::ProcModule::RunAt(process, p); });
        });
    };
    try {
        run();
        ADD_FAILURE() << "the run did not fail";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Attempted to divide by zero.");
    }
    EXPECT_EQ(log, (Log{{"1", 1, 0}, {"0", 2, 0}}));
}

TEST(TransactLevel, Lift2RunsTheLeftOperandThenTheRightForTheSameTransact) {
    Log log;
    int calls = 0;
    InBlockRun([&](const SimRun& r) {
        auto time = DynamicsTranslation(TranslationItem(Q::DynamicsModule::Time()));
        auto slow = AtTransact(HoldThen(2.0, 5.0));
        auto pair = [&](const double& a, const double& b) {
            ++calls;
            return a * 10 + b;
        };
        // The dynamics is read where the transact enters, before the hold...
        Enter(log, r, 1, BlockOf(C::lift2(pair, time, slow)));
        // ...and, as the right operand, where the hold ends.
        Enter(log, r, 4, BlockOf(C::lift2(pair, slow, time)));
        EXPECT_EQ(calls, 0);
    });
    EXPECT_EQ(log, (Log{{"15", 3, 0}, {"56", 6, 0}}));
}

TEST(TransactLevel, IndexingRunsTheIndicesThenOnlyTheSelectedElement) {
    Log log;
    std::vector<int> entries(4, 0);
    InBlockRun([&](const SimRun& r) {
        // A 2 x 2 array, rows from 1, columns from 0; the element (i, j) answers 10 i + j.
        auto element = [&](int i, int j) {
            return AtTransact(Counted(entries[static_cast<std::size_t>((i - 1) * 2 + j)], 10 * i + j));
        };
        auto grid = C::arr(1, IntComps{C::arr(0, IntComps{element(1, 0), element(1, 1)}),
                                       C::arr(0, IntComps{element(2, 0), element(2, 1)})});
        auto row = AtTransact(HoldThen(1.0, 2));  // takes a time unit
        auto column = AtTransact(TL::FromConst(1));
        auto selected = C::nths(grid, IntComps{row, column});
        ASSERT_EQ(selected.Case(), CompCase::TransactTranslation);
        EXPECT_EQ(selected.Rank(), 0);
        Enter(log, r, 1, BlockOf(selected));
        // A selection that fails fails the process: outside the bounds, too few, too many indices.
        Enter(log, r, 3, BlockOf(C::nths(grid, IntComps{AtTransact(TL::FromConst(3)), column})));
        Enter(log, r, 4, BlockOf(C::nths(grid, IntComps{row})));
        Enter(log, r, 6, BlockOf(C::nths(grid, IntComps{row, column, column})));
        // So does a failing index; the indices after it are not run.
        int later = 0;
        Enter(log, r, 8, BlockOf(C::nths(grid, IntComps{AtTransact(TL::FromParameter(Throwing<int>("index"))),
                                                          AtTransact(Counted(later, 0))})));
        EXPECT_EQ(later, 0);
    });
    EXPECT_EQ(log, (Log{{"21", 2, 0},
                        {"error: Index was outside the bounds of the array.", 3, 0},
                        {"error: Expected to see a scalar item.", 5, 0},
                        {"error: Expected to see an array.", 7, 0},
                        {"error: index", 8, 0}}));
    EXPECT_EQ(entries, (std::vector<int>{0, 0, 0, 1}));
}

TEST(TransactLevel, AndOrRunTheRightOperandOnlyForTransactsTheLeftDoesNotDecide) {
    Log andLog, orLog, errors;
    int yRuns = 0;
    InBlockRun([&](const SimRun& r) {
        auto left = AtTransact(FromTimeThree());
        // The right operand yields a block that takes a time unit and answers true.
        auto y = Sim<BoolComp>([&](const SimRun&) {
            ++yRuns;
            return AtTransact(HoldThen(1.0, true));
        });
        Sim<BoolComp> both = C::liftAnd(left, y);
        BoolComp conjunction = both.Invoke(r);
        EXPECT_EQ(BlockOf(conjunction).GetNode(), BlockOf(both.Invoke(r)).GetNode());  // built once
        EXPECT_EQ(yRuns, 0);
        Enter(andLog, r, 1, BlockOf(conjunction));  // false: decided by the left
        Enter(andLog, r, 4, BlockOf(conjunction));
        BoolComp disjunction = C::liftOr(left, y).Invoke(r);
        Enter(orLog, r, 1, BlockOf(disjunction));
        Enter(orLog, r, 4, BlockOf(disjunction));  // true: decided by the left

        // A right operand that yields an array, or fails, fails only where it is needed.
        auto rows = Sim<BoolComp>([](const SimRun&) { return C::arr(0, std::vector{ConstTranslation(TranslationItem(true))}); });
        BoolComp arrayed = C::liftOr(left, rows).Invoke(r);
        Enter(errors, r, 1, BlockOf(arrayed));
        Enter(errors, r, 3, BlockOf(arrayed));
        auto failing = Sim<BoolComp>([](const SimRun&) -> BoolComp { throw std::runtime_error("right operand run"); });
        BoolComp failed = C::liftAnd(left, failing).Invoke(r);
        Enter(errors, r, 5, BlockOf(failed));
        Enter(errors, r, 2, BlockOf(failed));
    });
    EXPECT_EQ(andLog, (Log{{"false", 1, 0}, {"true", 5, 0}}));
    EXPECT_EQ(orLog, (Log{{"true", 2, 0}, {"true", 4, 0}}));
    EXPECT_EQ(errors, (Log{{"error: Expected to see a scalar item.", 1, 0},
                           {"false", 2, 0},
                           {"true", 3, 0},
                           {"error: right operand run", 5, 0}}));
    EXPECT_EQ(yRuns, 2);
}

TEST(TransactLevel, IfThenElseWithAPerTransactConditionRunsOnlyTheChosenPart) {
    Log log;
    int thenRuns = 0, elseRuns = 0;
    InBlockRun([&](const SimRun& r) {
        Translation condition = BooleanTranslation{AtTransact(FromTimeThree())};
        Translation chosen = M::IfThenElse(condition, Part(thenRuns, M::Time()), Part(elseRuns, Int(7))).Invoke(r);
        ASSERT_TRUE(std::holds_alternative<DoubleTranslation>(chosen));
        EXPECT_EQ(LevelOf(chosen), CompCase::TransactTranslation);
        EXPECT_EQ(thenRuns + elseRuns, 0);
        EnterNumber(log, r, 1, chosen);
        EnterNumber(log, r, 4, chosen);  // the time where the transact is
        // A chosen part of the wrong kind fails the process, where it is chosen.
        Translation wrong = M::IfThenElse(condition, Part(thenRuns, String("a")), Part(elseRuns, Bool(true))).Invoke(r);
        EnterNumber(log, r, 2, wrong);
        EnterNumber(log, r, 5, wrong);
    });
    EXPECT_EQ(log, (Log{{"7", 1, 0}, {"1", 2, 0}, {"4", 4, 0}, {"error: Expected to see a Double computation.", 5, 0}}));
    EXPECT_EQ(thenRuns, 2);
    EXPECT_EQ(elseRuns, 2);
}

TEST(TransactLevel, NumericBuiltInsOnTransactLevelOperands) {
    auto block = [](auto x) {
        using T = decltype(x);
        TranslationComp<T> comp = AtTransact(TL::FromConst(x));
        if constexpr (std::is_same_v<T, bool>)
            return Translation(BooleanTranslation{comp});
        else if constexpr (std::is_same_v<T, int>)
            return Translation(IntTranslation{comp});
        else
            return Translation(DoubleTranslation{comp});
    };
    struct Case {
        const char* what;
        Translation result;
        std::size_t kind;
        const char* value;
    };
    const Case cases[] = {
        {"7 + 2", M::Add(block(7), Int(2)), 3, "9"},
        {"2147483647 + true", M::Add(block(2147483647), block(true)), 3, "-2147483648"},
        {"7 / 2", M::Div(block(7), block(2)), 4, "3.5"},
        {"-7 % 3", M::Modulo(Int(-7), block(3)), 3, "-1"},
        {"Neg true", M::Neg(block(true)), 3, "-1"},
        {"Round 2.5", M::Round(block(2.5)), 3, "2"},
        {"Sqrt 16", M::Sqrt(block(16)), 4, "4"},
        {"Pow(2, 10)", M::Pow(Int(2), block(10.0)), 4, "1024"},
        {"time - 0.5", M::Sub(M::Time(), block(0.5)), 4, "5.5"},
        {"dt * 3", M::Mult(M::DT(), block(3)), 4, "3"},
    };
    std::vector<Log> logs(std::size(cases));
    InBlockRun([&](const SimRun& r) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            ASSERT_EQ(cases[i].result.index(), cases[i].kind) << cases[i].what;
            EXPECT_EQ(LevelOf(cases[i].result), CompCase::TransactTranslation) << cases[i].what;
            EnterNumber(logs[i], r, 6, cases[i].result);
        }
    });
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(logs[i], (Log{{cases[i].value, 6, 0}})) << cases[i].what;
}
