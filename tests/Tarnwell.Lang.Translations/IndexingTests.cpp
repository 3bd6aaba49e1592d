/*
 * Checks how scalars of mixed levels are joined into arrays with arr and how nths selects from
 * arrays by indices of any level. Small helpers build an int at one level each, and the tests then
 * look at the level of the result, at its start index and at the values it yields in a run.
 * Failures are compared by their exact message. Some of them come while the expression is built
 * and others only when it is evaluated, so the place of each Invoke matters.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "TranslationTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {
using Comps = std::vector<TranslationComp<int>>;

TranslationComp<int> Const(int x) { return ConstTranslation(TranslationItem(x)); }
TranslationComp<int> Param(int x) { return ParameterTranslation(TranslationItem(Q::ParameterBuilder::Return(x))); }
TranslationComp<int> Dyn(int x) { return DynamicsTranslation(TranslationItem(Q::DynamicsBuilder::Return(x))); }
// The value is never evaluated in these tests; only its transact level matters.
TranslationComp<int> Block() { return TransactTranslation(TranslationItem(TransactLevel::FromConst(0))); }

}  // namespace

TEST(CompArrays, TheCommonLevelIsTheHighestAndTheTransactLevelStaysApart) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        // The constant 1 is lifted to the parameter level of its neighbour, and 3 becomes the
        // start index of the new array.
        auto mixed = C::arr(3, Comps{Const(1), Param(2)});
        EXPECT_EQ(mixed.Case(), CompCase::ParameterTranslation);
        const auto& elements = mixed.ParameterValue().Array<1>();
        EXPECT_EQ(elements.StartIndex, 3);
        EXPECT_EQ(elements.Array[0].Invoke(r), 1);
        EXPECT_EQ(elements.Array[1].Invoke(r), 2);
        EXPECT_EQ(C::arr(0, Comps{Dyn(1), Const(2), Param(3)}).Case(), CompCase::DynamicsTranslation);
    });
    EXPECT_EQ(C::arr(0, Comps{Block(), Block()}).Case(), CompCase::TransactTranslation);

    struct Case {
        Comps values;
        const char* message;
    };
    // In the rows with a Block, the message names the level of the element just after the last
    // Block, or of the one before it when the Block comes last: Block, Const, Dyn complains about
    // a constant, Const, Block, Dyn about Dynamics. The last row mixes a scalar with an array.
    const Case failures[] = {
        {Comps{}, "The array has zero length."},
        {Comps{Dyn(1), Block()}, "Cannot convert Block to Dynamics."},
        {Comps{Block(), Const(1)}, "Cannot convert Block to a constant."},
        {Comps{Const(1), Block(), Dyn(1)}, "Cannot convert Block to Dynamics."},
        {Comps{Block(), Const(1), Dyn(1)}, "Cannot convert Block to a constant."},
        {Comps{Block(), Block(), Param(1)}, "Cannot convert Block to Parameter."},
        {Comps{Const(1), C::arr(0, Comps{Const(2)})}, "Cannot combine values of different types."},
    };
    for (const Case& c : failures) EXPECT_EQ(TranslationError([&] { C::arr(0, c.values); }), c.message);

    TranslationComp<int> deep = Const(1);
    // Each pass wraps the value in one more dimension, so it ends at exactly MaxRank and the next
    // arr must be refused.
    for (int rank = 0; rank < MaxRank; ++rank) deep = C::arr(0, Comps{deep});
    EXPECT_EQ(TranslationError([&] { C::arr(0, Comps{deep}); }), "Unsupported array dimension.");
}

TEST(CompIndexing, ConstantsSelectAtOnceHigherLevelsAtEachEvaluation) {
    // The second row starts at 5, so its valid indices are 5, 6 and 7, not 0 to 2.
    auto grid = ConstTranslation(TranslationArray2(R2<int>{0, {R1<int>{0, {1, 2}}, R1<int>{5, {3, 4, 5}}}}));
    auto row = C::nths(grid, Comps{Const(1)});
    EXPECT_EQ(row.Case(), CompCase::ConstTranslation);
    EXPECT_EQ(row.ConstValue().Array<1>(), (R1<int>{5, {3, 4, 5}}));
    // Index 6 in a row starting at 5 is position 1, which holds 4.
    EXPECT_EQ(C::nths(grid, Comps{Const(1), Const(6)}).ConstValue().Item(), 4);
    // Equal addresses show that an empty index list gives back the same array and no copy.
    EXPECT_EQ(&C::nths(grid, Comps{}).ConstValue().Array<2>(), &grid.ConstValue().Array<2>());
    EXPECT_THROW(C::nths(grid, Comps{Const(2)}), std::out_of_range);

    InRun(MakeSpecs(0, 4, 1), [&](const SimRun& r) {
        // One index into a rank-2 array leaves a row. With a parameter index this is not noticed
        // while building, only when the item is invoked.
        auto partly = C::nths(grid, Comps{Param(1)});
        EXPECT_EQ(partly.Case(), CompCase::ParameterTranslation);
        EXPECT_EQ(TranslationError([&] { partly.ParameterValue().Item().Invoke(r); }),
                  "Expected to see a scalar item.");
        // Row 1, then index 7 - 5 = 2, gives the third element, 5.
        auto element = C::nths(grid, Comps{Param(1), Const(7)});
        EXPECT_EQ(element.ParameterValue().Item().Invoke(r), 5);

        // A time-varying index selects anew at every point.
        auto byTime = C::nths(
            grid, Comps{Const(1), DynamicsTranslation(TranslationItem(Q::DynamicsModule::Map(
                                      [](double t) { return static_cast<int>(t) + 5; }, Q::DynamicsModule::Time())))});
        ASSERT_EQ(byTime.Case(), CompCase::DynamicsTranslation);
        // The second index is the time plus 5: time 0 selects index 5 (value 3), time 2 selects
        // index 7 (value 5), and time 3 gives index 8, past the end of the row.
        EXPECT_EQ(byTime.DynamicsValue().Item().Invoke(GridPoint(r, 0)), 3);
        EXPECT_EQ(byTime.DynamicsValue().Item().Invoke(GridPoint(r, 2)), 5);
        EXPECT_THROW(byTime.DynamicsValue().Item().Invoke(GridPoint(r, 3)), std::out_of_range);
    });

    // A Block is refused as an index and as the indexed array, in both cases while nths builds the
    // result, with no run needed.
    EXPECT_EQ(TranslationError([&] { C::nths(grid, Comps{Block()}); }), "Cannot convert Block to a constant.");
    auto blocks = C::arr(0, Comps{Block(), Block()});
    EXPECT_EQ(TranslationError([&] { C::nths(blocks, Comps{Const(0)}); }), "Cannot convert Block to a constant.");
    EXPECT_EQ(TranslationError([&] { C::nths(grid, Comps{Param(0), Block()}); }), "Cannot convert Block to Parameter.");
    // The array in second place is reported before the Block in third place.
    EXPECT_EQ(TranslationError([&] {
                  C::nths(grid, Comps{Param(0), C::arr(0, Comps{Const(0)}), Block()});
              }),
              "Expected to see a scalar item.");
}

TEST(CompIndexing, OnlyTheSelectedElementIsEvaluated) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        // Counts the evaluations per element, by position in the array and not by index.
        std::vector<int> evaluated(4, 0);
        Comps elements;
        for (int i = 0; i < 4; ++i)
            elements.push_back(DynamicsTranslation(TranslationItem(Q::Dynamics<int>([&evaluated, i](const Q::Point& p) {
                ++evaluated[static_cast<std::size_t>(i)];
                // The hundreds name the element and the rest the iteration, so 202 is element 2 at
                // iteration 2.
                return i * 100 + p.Iteration;
            }))));
        auto array = C::arr(1, elements);
        // The index parameters read this variable by reference, so a later assignment changes what
        // they select.
        int index = 3;
        auto selected = C::nths(array, Comps{Param(1), ParameterTranslation(TranslationItem(
                                                           Q::Parameter<int>([&](const SimRun&) { return index; })))});
        // A rank-1 array indexed twice: the second index finds an item, and no element is evaluated.
        EXPECT_EQ(TranslationError([&] { selected.DynamicsValue().Item().Invoke(GridPoint(r, 1)); }),
                  "Expected to see an array.");

        auto one = C::nths(
            array,
            Comps{ParameterTranslation(TranslationItem(Q::Parameter<int>([&](const SimRun&) { return index; })))});
        ASSERT_EQ(one.Case(), CompCase::DynamicsTranslation);
        // The array starts at 1, so index 3 selects position 2.
        EXPECT_EQ(one.DynamicsValue().Item().Invoke(GridPoint(r, 2)), 202);
        // The same expression now selects position 3, which shows that the index is read again at
        // each evaluation.
        index = 4;
        EXPECT_EQ(one.DynamicsValue().Item().Invoke(GridPoint(r, 3)), 303);
        // Positions 2 and 3 ran once each. The doubly indexed expression above added nothing, as
        // it failed before reaching an element.
        EXPECT_EQ(evaluated, (std::vector<int>{0, 0, 1, 1}));
    });
}
