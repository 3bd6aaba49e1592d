#include <gtest/gtest.h>

#include "TransactLevelTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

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

TEST(TransactLevel, OperandsKnownWithoutAStepAreReadWhereTheTransactIs) {
    Log log;
    int calls = 0;
    std::vector<int> entries(2, 0);
    InBlockRun([&](const SimRun& r) {
        auto time = AtTransact(TL::FromDynamics(Q::DynamicsModule::Time()));
        auto pair = [&](const double& a, const double& b) {
            ++calls;
            return a * 10 + b;
        };
        Enter(log, r, 2, BlockOf(C::lift2(pair, time, time)));
        // A failing right operand fails the process before f.
        Enter(log, r, 3, BlockOf(C::lift2(pair, time, AtTransact(TL::FromParameter(Throwing<double>("right"))))));
        // Known indices select, and only the selected element runs.
        auto items = C::arr(0, IntComps{AtTransact(Counted(entries[0], 10)), AtTransact(Counted(entries[1], 11))});
        Enter(log, r, 4, BlockOf(C::nths(items, IntComps{AtTransact(TL::FromConst(1))})));
    });
    EXPECT_EQ(log, (Log{{"22", 2, 0}, {"error: right", 3, 0}, {"11", 4, 0}}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(entries, (std::vector<int>{0, 1}));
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
