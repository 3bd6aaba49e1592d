/*
 * Checks conditional choice between lazily translated parts, lookup tables in interpolated and
 * stepwise form, and the bounds of index ranges. The level of a condition decides when the choice
 * is made: at once for a constant, once per run for a parameter, and at each time point for a
 * Dynamics value. Counters inside the parts show when a part is translated and that the other one
 * is left alone. A table is built from points, optionally turned into its stepwise form, and then
 * applied to an argument whose level the result takes on.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTesting.h"
#include "Tarnwell.Lang.Translations/LookupTranslationModule.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

// A lazy part that counts its runs and yields x.
M::LazyTranslation Part(int& runs, Translation x) {
    // The counter is captured by reference and must outlive the part, while x is copied into it.
    return M::LazyTranslation([&runs, x](const SimRun&) {
        ++runs;
        return x;
    });
}

M::LazyTranslation Failing() {
    // The return type has to be written out: the body only throws, so it would otherwise be
    // deduced as void.
    return M::LazyTranslation([](const SimRun&) -> Translation { throw std::runtime_error("must not run"); });
}

Translation TableOf(std::vector<std::pair<double, double>> points) {
    return LookupTranslation{TableTranslation{TranslationItem(Q::Table(std::move(points)))}};
}

// Serves as a check too: std::get throws if the result is not a double.
double ConstDouble(const Translation& x) { return std::get<DoubleTranslation>(x).Value.ConstValue().Item(); }

}  // namespace

TEST(IfThenElse, AConstantConditionReturnsThePartItself) {
    M::LazyTranslation thenPart([](const SimRun&) { return String("yes"); });
    // Equal nodes show that the chosen part is returned as it is, with no wrapper and without
    // running either part.
    EXPECT_EQ(M::IfThenElse(Bool(true), thenPart, Failing()).GetNode(), thenPart.GetNode());
    EXPECT_EQ(M::IfThenElse(Int(0), Failing(), thenPart).GetNode(), thenPart.GetNode());
    // Any value other than zero counts as true; 0.5 is not cut down to the integer 0 first.
    EXPECT_EQ(M::IfThenElse(Double(0.5), thenPart, Failing()).GetNode(), thenPart.GetNode());
    // Both parts would throw if run, so the expected message shows that the condition is refused
    // without touching them.
    EXPECT_EQ(TranslationError([] { M::IfThenElse(String("a"), Failing(), Failing()); }),
              "Expected to see a boolean computation.");
    EXPECT_EQ(TranslationError([] { M::IfThenElse(DoubleArray(CompCase::DynamicsTranslation, 1, 0), Failing(), Failing()); }),
              "Expected to see a scalar item.");
}

TEST(IfThenElse, ARunLevelConditionPicksOncePerRunAndKeepsThePartsKind) {
    // The run index serves as the condition: it is 0, hence false, in the first run and 1, hence
    // true, in the second.
    Translation condition = IntTranslation{ParameterTranslation(TranslationItem(Q::ParameterModule::RunIndex()))};
    for (std::int32_t index : {0, 1}) {
        Q::SimulationModule::RunBySeriesIndex(2, index, MakeSpecs(0, 1, 1), Sim<Q::Unit>([&](const SimRun& r) {
            int thenRuns = 0, elseRuns = 0;
            auto result = M::IfThenElse(condition, Part(thenRuns, Int(10)), Part(elseRuns, Int(20)));
            // Building the choice translates nothing; the parts wait until the result is invoked
            // for a run.
            EXPECT_EQ(thenRuns + elseRuns, 0);
            Translation t = result.Invoke(r);
            // The choice is made once for the whole run, so the part's own kind can be kept. With
            // a Dynamics condition either part may be needed later, and the result has to be a
            // double.
            EXPECT_TRUE(std::holds_alternative<IntTranslation>(t));
            EXPECT_EQ(NumberAt(t, GridPoint(r, 0)), index == 1 ? 10 : 20);
            EXPECT_EQ(thenRuns, index == 1 ? 1 : 0);
            EXPECT_EQ(elseRuns, index == 1 ? 0 : 1);
            return Q::Unit{};
        }));
    }
}

TEST(IfThenElse, ADynamicsConditionPicksAtEveryPointAndGivesADouble) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        int thenRuns = 0, elseRuns = 0;
        // The grid goes from time 0 to 4 in steps of 1, so points 0 and 1 take the first part and
        // points 2 to 4 the second.
        Translation condition = Dynamic([](const Q::Point& p) { return p.Time < 2 ? 1.0 : 0.0; });
        Translation fixed = M::IfThenElse(condition, Part(thenRuns, Int(10)), Part(elseRuns, Bool(true))).Invoke(r);
        ASSERT_TRUE(std::holds_alternative<DoubleTranslation>(fixed));
        EXPECT_EQ(LevelOf(fixed), CompCase::DynamicsTranslation);
        EXPECT_EQ(NumberAt(fixed, GridPoint(r, 1)), 10.0);
        EXPECT_EQ(elseRuns, 0);  // the part not chosen is not run at that point
        // The boolean part is read as a double, so true becomes 1.0.
        EXPECT_EQ(NumberAt(fixed, GridPoint(r, 3)), 1.0);
        EXPECT_EQ(thenRuns, 1);
        EXPECT_EQ(elseRuns, 1);

        // The chosen part's kind is checked during the run, where it is chosen.
        auto wrongKind = M::IfThenElse(condition, Part(thenRuns, Int(1)), Part(elseRuns, String("a"))).Invoke(r);
        EXPECT_EQ(NumberAt(wrongKind, GridPoint(r, 0)), 1.0);
        // The string part does no harm at point 0, where it is not chosen. It fails only at point
        // 3, when the choice falls on it.
        EXPECT_EQ(TranslationError([&] { NumberAt(wrongKind, GridPoint(r, 3)); }), "Expected to see a Double computation.");
        // Both parts are numeric but unfit: one is an array, the other stands at the transact
        // level, which cannot be brought down to Dynamics. Each gives its own error at the point
        // where it is chosen.
        auto array = M::IfThenElse(condition, Part(thenRuns, DoubleArray(CompCase::ConstTranslation, 1, 2)),
                                   Part(elseRuns, DoubleAt(CompCase::TransactTranslation, 0)))
                         .Invoke(r);
        EXPECT_EQ(TranslationError([&] { NumberAt(array, GridPoint(r, 0)); }), "Expected to see a scalar item.");
        EXPECT_EQ(TranslationError([&] { NumberAt(array, GridPoint(r, 3)); }), "Cannot convert Block to Dynamics.");
    });
}

// Whatever the chosen part's kind and level, the choice reads it as the part itself reads as a
// double, at every point where it is chosen.
TEST(IfThenElse, ADynamicsConditionReadsEveryNumericPartAsThePartItself) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        Translation condition = Dynamic([](const Q::Point& p) { return p.Time < 2 ? 1.0 : 0.0; });
        const Translation parts[] = {
            Double(-0.25),
            Int(-3),
            Bool(true),
            DoubleAt(CompCase::ParameterTranslation, 2.5),
            DoubleAt(CompCase::SimulationTranslation, 3.5),
            Dynamic([](const Q::Point& p) { return p.Time * 0.1; }),
            IntTranslation{DynamicsTranslation(TranslationItem(Q::Dynamics<std::int32_t>([](const Q::Point& p) { return p.Iteration * 7; })))},
            BooleanTranslation{DynamicsTranslation(TranslationItem(Q::Dynamics<bool>([](const Q::Point& p) { return p.Iteration % 2 == 1; })))},
        };
        for (std::size_t k = 0; k < std::size(parts); ++k) {
            // Adds the index of the part to any failure message, as the parts themselves have no
            // names.
            SCOPED_TRACE(k);
            const Translation& part = parts[k];
            // The same part stands on both sides, so the expected value does not depend on the
            // condition, yet points 0 and 1 pass through the first branch and points 2 to 4
            // through the second.
            Translation chosen = M::IfThenElse(condition, Q::SimulationBuilder::Return(part), Q::SimulationBuilder::Return(part)).Invoke(r);
            for (std::int32_t n = 0; n <= 4; ++n) EXPECT_EQ(NumberAt(chosen, GridPoint(r, n)), NumberAt(part, GridPoint(r, n))) << n;
        }
    });
}

TEST(IfThenElse, ADynamicsConditionTranslatesEachPartOncePerRun) {
    // The counters are local to the callback, so each run starts from zero and has to reach
    // exactly one translation per part by itself.
    for (int run = 0; run < 2; ++run)
        InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
            int thenRuns = 0, elseRuns = 0;
            Translation condition = Dynamic([](const Q::Point& p) { return p.Time < 2 ? 1.0 : 0.0; });
            Translation fixed = M::IfThenElse(condition, Part(thenRuns, Int(10)), Part(elseRuns, Double(0.5))).Invoke(r);
            // Three passes over five points make 15 reads, yet each part is translated once: the
            // first translation is kept and read again at later points.
            for (int pass = 0; pass < 3; ++pass)
                for (std::int32_t n = 0; n <= 4; ++n) EXPECT_EQ(NumberAt(fixed, GridPoint(r, n)), n < 2 ? 10.0 : 0.5);
            EXPECT_EQ(thenRuns, 1);
            EXPECT_EQ(elseRuns, 1);

            // A part whose translation fails is kept by no one: the next read translates it again.
            int failures = 0;
            auto failing = M::IfThenElse(condition, Part(thenRuns, Int(1)), M::LazyTranslation([&failures](const SimRun&) -> Translation {
                                             ++failures;
                                             throw TranslationException("no part");
                                         }))
                               .Invoke(r);
            for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(TranslationError([&] { NumberAt(failing, GridPoint(r, 3)); }), "no part");
            // Two reads give two failures, so a failed translation is not remembered as a result
            // or as an error.
            EXPECT_EQ(failures, 2);
        });
}

TEST(LookupTables, ApplyReadsTheTableAtTheArgumentsLevel) {
    // The line through (0, 0) and (10, 100) gives 25 at 2.5. The stepwise form holds the value of
    // the last point reached, which is still 0 there.
    Translation table = TableOf({{0, 0}, {10, 100}});
    Translation stepwise = M::StepwiseTable(table);
    struct Case {
        double x;
        double interpolated;
        double stepped;
    };
    // Outside the points both forms stay at the nearest end value: 0 at -1 and 100 at 12.
    for (const Case& c : {Case{2.5, 25, 0}, Case{-1, 0, 0}, Case{10, 100, 100}, Case{12, 100, 100}}) {
        // A constant argument is looked up once, now: the result is a constant.
        EXPECT_EQ(ConstDouble(M::Apply(table, std::vector{Double(c.x)})), c.interpolated) << c.x;
        EXPECT_EQ(ConstDouble(M::Apply(stepwise, std::vector{Double(c.x)})), c.stepped) << c.x;
    }
    // A boolean argument is read as a number: true is 1, and a tenth of the way along the table
    // gives 10.
    EXPECT_EQ(ConstDouble(M::Apply(table, std::vector{Bool(true)})), 10.0);

    InRun(MakeSpecs(0, 4, 1), [&](const SimRun& r) {
        // Time changes within the run, so the lookup becomes a Dynamics value; at time 3 it reads
        // 30.
        Translation read = M::Apply(table, std::vector{M::Time()});
        EXPECT_EQ(LevelOf(read), CompCase::DynamicsTranslation);
        EXPECT_EQ(NumberAt(read, GridPoint(r, 3)), 30.0);
        Translation perRun = M::Apply(stepwise, std::vector{M::RunCount()});
        EXPECT_EQ(LevelOf(perRun), CompCase::ParameterTranslation);
        // A run count below 10 has not reached the second point, so the stepwise reading is still
        // 0.
        EXPECT_EQ(NumberAt(perRun, GridPoint(r, 0)), 0.0);
    });
    // An empty table fails where it is read: here, for a constant, at once.
    EXPECT_THROW(M::Apply(TableOf({}), std::vector{Double(1)}), std::runtime_error);
}

// Apply takes a function, here a table, and exactly one numeric scalar argument. The refusals come
// when the translation is built, so no run is needed to see them.
TEST(LookupTables, RefusedOperands) {
    Translation table = TableOf({{0, 0}, {10, 100}});
    EXPECT_EQ(TranslationError([&] { M::Apply(table, std::vector{Double(1), Double(2)}); }), "Expected one argument only.");
    EXPECT_EQ(TranslationError([&] { M::Apply(Int(1), std::vector{Double(1)}); }), "Expected to see a function.");
    EXPECT_EQ(TranslationError([&] { M::Apply(table, std::vector{String("a")}); }), "Expected to see a Double computation.");
    // The stepwise form cannot be made stepwise a second time. A value that is no lookup at all
    // gets a different message in the next line.
    EXPECT_EQ(TranslationError([&] { M::StepwiseTable(M::StepwiseTable(table)); }), "Expected to see a lookup table.");
    EXPECT_EQ(TranslationError([&] { M::StepwiseTable(Int(1)); }), "Expected to see a lookup.");

    // An array with a single table is still an array, so it is refused wherever one table is
    // expected.
    auto tables = TranslationValueModule::arr(0, std::vector{std::get<TableTranslation>(std::get<LookupTranslation>(table)).Value});
    // The table is checked before the argument, and each must be a scalar.
    auto argumentArray = TranslationCompModule::arr(0, std::vector{ConstTranslation(TranslationItem(1.0))});
    EXPECT_EQ(TranslationError([&] { TranslationCompModule::applyTable(tables, argumentArray); }),
              "Expected to see a scalar item.");
    EXPECT_EQ(TranslationError([&] { M::Apply(Translation(LookupTranslation{TableTranslation{tables}}), std::vector{Double(1)}); }),
              "Expected to see a scalar item.");
    EXPECT_EQ(TranslationError([&] { M::StepwiseTable(Translation(LookupTranslation{TableTranslation{tables}})); }),
              "Expected to see a scalar item.");
    // The shape of the argument is known before any run, so even a Dynamics array is refused at
    // once.
    EXPECT_EQ(TranslationError([&] { M::Apply(table, std::vector{DoubleArray(CompCase::DynamicsTranslation, 1, 2)}); }),
              "Expected to see a scalar item.");
}

TEST(LookupTables, ArraysOfTablesKeepOneWayOfReading) {
    namespace L = LookupTranslationModule;
    auto table = std::get<LookupTranslation>(TableOf({{0, 1}}));
    auto stepwise = std::get<LookupTranslation>(M::StepwiseTable(Translation(table)));
    // An array of tables is read in one way as a whole, so the two forms cannot be mixed in it.
    EXPECT_EQ(TranslationError([&] { L::arr(1, std::vector{table, stepwise}); }), "Cannot combine values of different types.");
    EXPECT_EQ(TranslationError([&] { L::arr(1, std::vector<LookupTranslation>{}); }), "The array has zero length.");
    LookupTranslation steps = L::arr(1, std::vector{stepwise, stepwise});
    ASSERT_TRUE(std::holds_alternative<StepwiseTableTranslation>(steps));
    EXPECT_EQ(L::card(steps), 2);
    EXPECT_EQ(L::card(table), 1);
    // Card counts the tables through all levels: two arrays of two make 4.
    EXPECT_EQ(L::card(L::arr(0, std::vector{steps, steps})), 4);
    // The array starts at 1 and holds two tables, so 2 is the last valid index and 3 is out of
    // range. The selected item keeps the stepwise form.
    EXPECT_TRUE(std::holds_alternative<StepwiseTableTranslation>(L::nth(steps, 2)));
    EXPECT_THROW(L::nth(steps, 3), std::out_of_range);
    // Neither accessor converts: each accepts only its own form and refuses the other.
    EXPECT_EQ(TranslationError([&] { L::toTable(stepwise); }), "Expected to see a lookup table.");
    EXPECT_EQ(TranslationError([&] { L::toStepwiseTable(table); }), "Expected to see a stepwise lookup table.");
}

TEST(IndexRanges, BoundsOfAScalarRange) {
    namespace E = EnumTranslationModule;
    // Both ends belong to the range, so its length is high - low + 1, which makes 10 for 1 to 10.
    auto range = [](std::int32_t low, std::int32_t high) {
        return std::get<EnumTranslation>(M::FromRange(Int(low), Int(high)));
    };
    auto value = [](const TranslationComp<std::int32_t>& x) { return x.ConstValue().Item(); };
    EXPECT_EQ(value(E::length(range(1, 10))), 10);
    EXPECT_EQ(value(E::low(range(1, 10))), 1);
    EXPECT_EQ(value(E::high(range(1, 10))), 10);
    // A high end one below the low end is an empty range of length 0, not an error.
    EXPECT_EQ(value(E::length(range(5, 4))), 0);
    EXPECT_EQ(value(E::lowByDim(range(3, 4), 0)), 3);
    // A range has a single dimension, number 0.
    EXPECT_EQ(TranslationError([&] { E::lowByDim(range(3, 4), 1); }), "Illegal range dimension.");
    // Bounds are defined for one range only. An array of ranges must first be narrowed with nths;
    // index 1 with start index 0 picks 3 to 4, whose high end is 4.
    EnumTranslation ranges = E::arr(0, std::vector{range(1, 2), range(3, 4)});
    EXPECT_EQ(TranslationError([&] { E::length(ranges); }), "Expected to see a scalar item.");
    EXPECT_EQ(value(E::high(E::nths(ranges, std::vector<std::int32_t>{1}))), 4);
}
