/*
 * Pins down the behaviour of ranked values and of the unions built on them. The first tests work
 * on plain values: they build arrays with V::arr or directly from ranked arrays, select with nth
 * and nths, and check map and lift2 with functions that record their calls. The test of computed
 * indices needs a run, because its elements and indices are parameters evaluated on demand. The
 * last two check the order of the cases in the translation unions, which code using index() relies
 * on.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "RankTesting.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/StreamExtraModule.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "Tarnwell.Lang.Translations/TranslationValueModule.h"
#include "TranslationTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {
using Values = std::vector<TranslationValue<int>>;
using Indices = std::vector<std::int32_t>;

}  // namespace

// A value of rank n needs n indices to reach a scalar; at rank 0 the index list is empty and nths
// hands back the item itself. The numeric value of Case() equals the rank, so reordering the cases
// would break the cast below.
TEST(TranslationValue, ItemsAndArraysAtEveryRank) {
    for (int rank = 0; rank <= MaxRank; ++rank) {
        TranslationValue<double> v = OfRank(2.5, rank);
        EXPECT_EQ(v.Rank(), rank);
        EXPECT_EQ(static_cast<int>(v.Case()), rank);
        EXPECT_EQ(V::toItem(V::nths(v, Indices(static_cast<std::size_t>(rank), 0))), 2.5);
    }
    EXPECT_EQ(V::toItem(TranslationItem(7)), 7);
    EXPECT_EQ(TranslationError([] {
                  V::toItem(TranslationArray1(R1<int>{0, {7}}));
              }),
              "Expected to see a scalar item.");
    // Asking an item for an array is a misuse of the accessor and raises
    // InvalidOperationException, while toItem above reports a TranslationException, the kind of
    // error that TranslationError catches.
    EXPECT_THROW(TranslationItem(7).Array<1>(), Tarnwell::InvalidOperationException);
}

TEST(TranslationValue, ArrBuildsOneRankUpAndChecksShapeFirst) {
    auto one = V::arr(0, Values{TranslationItem(4)});
    EXPECT_EQ(one.Array<1>(), (R1<int>{0, {4}}));
    EXPECT_EQ(V::toItem(V::nth(one, 0)), 4);
    // With start index 0 and one element, 0 is the only valid index; 1 and -1 are its two
    // neighbours.
    EXPECT_THROW(V::nth(one, 1), std::out_of_range);
    EXPECT_THROW(V::nth(one, -1), std::out_of_range);

    auto three = V::arr(5, Values{TranslationItem(1), TranslationItem(2), TranslationItem(3)});
    // Indices count from the start index 5, so index 5 selects 1, 6 selects 2 and 7 selects 3,
    // which is index - 4. The next line tries the positions just outside, 4 and 8.
    for (int index : {5, 6, 7}) EXPECT_EQ(V::toItem(V::nth(three, index)), index - 4);
    for (int index : {4, 8}) EXPECT_THROW(V::nth(three, index), std::out_of_range);

    auto row = TranslationArray1(R1<int>{0, {1}});
    // Mixed ranks are refused with the scalar first and with the array first, so the check does
    // not depend on which element sets the expected shape.
    EXPECT_EQ(TranslationError([&] {
                  V::arr(0, Values{TranslationItem(1), row});
              }),
              "Cannot combine values of different types.");
    EXPECT_EQ(TranslationError([&] {
                  V::arr(0, Values{row, TranslationItem(1)});
              }),
              "Cannot combine values of different types.");
    // With no elements there is no rank to build on, so arr refuses an empty list. Arrays made
    // directly from a ranked array may be empty, as the map test shows.
    EXPECT_EQ(TranslationError([&] { V::arr(0, Values{}); }), "The array has zero length.");
    // Rank 5 is the highest that arr can produce: elements of rank 4 still combine, elements of
    // rank 5 do not.
    EXPECT_EQ(V::arr(0, Values{OfRank(1, 4)}).Rank(), 5);
    EXPECT_EQ(TranslationError([&] { V::arr(0, Values{OfRank(1, 5)}); }), "Unsupported array dimension.");
    EXPECT_EQ(TranslationError([&] { V::nth(TranslationItem(1), 0); }), "Expected to see an array.");
}

TEST(TranslationValue, RaggedRowsKeepTheirOwnStartIndex) {
    // Row 0 covers the columns 1 to 3 and row 1 the columns 5 and 6. Column 3 of row 0 is
    // therefore at offset 3 - 1 = 2, which holds 12, and column 6 of row 1 at offset 6 - 5 = 1,
    // which holds 21.
    auto a = V::arr(0, Values{TranslationArray1(R1<int>{1, {10, 11, 12}}), TranslationArray1(R1<int>{5, {20, 21}})});
    EXPECT_EQ(V::toItem(V::nths(a, Indices{0, 3})), 12);
    EXPECT_EQ(V::toItem(V::nths(a, Indices{1, 6})), 21);
    // Column 1 exists in row 0 but lies below the start index of row 1, so bounds must be taken
    // from the row already selected.
    EXPECT_THROW(V::nths(a, Indices{1, 1}), std::out_of_range);

    // Fewer indices than the rank are allowed here: none gives the whole array back, one gives a
    // row with its own start index. One index too many meets a scalar and fails.
    EXPECT_EQ(V::nths(a, Indices{}).Rank(), 2);
    EXPECT_EQ(V::nths(a, Indices{1}).Array<1>(), (R1<int>{5, {20, 21}}));
    EXPECT_EQ(TranslationError([&] { V::nths(a, Indices{0, 1, 0}); }), "Expected to see an array.");
}

TEST(TranslationValue, SelectingAnElementRefersIntoTheArray) {
    auto a = TranslationArray2(R2<std::string>{0, {R1<std::string>{0, {"a", "b"}}}});
    auto row = V::nth(a, 0);
    // Equal addresses prove that nth copies neither the row nor the string. In the last case of
    // this test the source array is a temporary, so the selected value must share ownership of it
    // to stay readable.
    EXPECT_EQ(&row.Array<1>(), &a.Array<2>().Array[0]);
    EXPECT_EQ(&V::nth(row, 1).Item(), &a.Array<2>().Array[0].Array[1]);
    // The selected element keeps the array alive.
    TranslationValue<std::string> kept = V::nths(TranslationArray1(R1<std::string>{0, {"x"}}), Indices{0});
    EXPECT_EQ(kept.Item(), "x");
}

TEST(TranslationValue, MapAppliesOncePerElementInOrder) {
    std::vector<int> seen;
    auto twice = [&](const int& x) {
        seen.push_back(x);
        return 2.0 * x;
    };
    EXPECT_EQ(V::map(twice, TranslationItem(3)).Item(), 6.0);
    EXPECT_EQ(seen, (std::vector<int>{3}));

    seen.clear();
    // The start indices 1, -2, 0, 7 and 4 all differ, so one that was dropped or swapped would
    // show in the comparison. The second matrix has no rows: it must survive as an empty matrix
    // and adds no call to the function.
    auto ragged = TranslationArray3(R3<int>{1, {R2<int>{-2, {R1<int>{0, {1, 2}}, R1<int>{7, {3}}}}, R2<int>{4, {}}}});
    auto mapped = V::map(twice, ragged);
    EXPECT_EQ(mapped.Array<3>(),
              (R3<double>{1, {R2<double>{-2, {R1<double>{0, {2, 4}}, R1<double>{7, {6}}}}, R2<double>{4, {}}}}));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    EXPECT_EQ(V::map(twice, TranslationArray1(R1<int>{3, {}})).Array<1>(), (R1<double>{3, {}}));

    int calls = 0;
    // Throws at the third of four elements. The count of 3 afterwards shows that map stops there
    // and does not touch the fourth.
    auto failing = [&](const int& x) {
        if (++calls == 3) throw std::domain_error("third");
        return x;
    };
    EXPECT_THROW(V::map(failing, TranslationArray1(R1<int>{0, {1, 2, 3, 4}})), std::domain_error);
    EXPECT_EQ(calls, 3);
}

TEST(TranslationValue, Lift2NeedsTheSameShape) {
    std::vector<std::pair<int, std::string>> seen;
    auto pair = [&](const int& a, const std::string& b) {
        seen.emplace_back(a, b);
        return std::to_string(a) + b;
    };
    EXPECT_EQ(V::lift2(pair, TranslationItem(1), TranslationItem(std::string("x"))).Item(), "1x");
    EXPECT_EQ(seen.size(), 1u);

    // Both arrays start at 2 and have two elements, so they are combined position by position and
    // the result keeps that start index.
    auto rows =
        V::lift2(pair, TranslationArray1(R1<int>{2, {1, 2}}), TranslationArray1(R1<std::string>{2, {"a", "b"}}));
    EXPECT_EQ(rows.Array<1>(), (R1<std::string>{2, {"1a", "2b"}}));

    // Emptied so that the final check covers just the failing calls: a mismatch has to be found
    // before the function sees a single pair.
    seen.clear();
    const char* message = "Expected to see the both arguments of the same dimension.";
    auto item = TranslationItem(std::string("x"));
    auto strings1 = TranslationArray1(R1<std::string>{0, {"a"}});
    auto strings3 = TranslationArray3(R3<std::string>{0, {}});
    EXPECT_EQ(TranslationError([&] { V::lift2(pair, TranslationItem(1), strings1); }), message);
    EXPECT_EQ(TranslationError([&] { V::lift2(pair, TranslationArray1(R1<int>{0, {1}}), item); }), message);
    // Both arrays are empty, yet rank 2 against rank 3 is still a mismatch: the rank counts even
    // where there is nothing to combine.
    EXPECT_EQ(TranslationError([&] { V::lift2(pair, TranslationArray2(R2<int>{0, {}}), strings3); }), message);
    // Rank and length agree here; only the start indices 1 and 0 differ. That is enough to refuse
    // the pair, with a message of its own.
    EXPECT_EQ(TranslationError([&] {
                  V::lift2(pair, TranslationArray1(R1<int>{1, {1}}), strings1);
              }),
              "Expected to see two arrays of the same dimension.");
    EXPECT_TRUE(seen.empty());
}

TEST(TranslationValue, ComputedIndicesEvaluateOnlyTheSelectedElement) {
    Q::Testing::InRun(Q::Testing::MakeSpecs(0, 4, 1), [](const Q::Testing::SimRun& r) {
        // Counts the evaluations per element, so reading an element that was not selected would
        // show up at its position.
        std::vector<int> evaluated(6, 0);
        std::vector<Q::Parameter<int>> elements;
        for (int i = 0; i < 6; ++i)
            elements.push_back(Q::Parameter<int>([&evaluated, i](const Q::Run&) {
                ++evaluated[static_cast<std::size_t>(i)];
                return i * 10;
            }));
        // rows of 2 and 4 elements, the second starting at 3
        auto grid = TranslationArray2(
            R2<Q::Parameter<int>>{1,
                                  {R1<Q::Parameter<int>>{0, {elements[0], elements[1]}},
                                   R1<Q::Parameter<int>>{3, {elements[2], elements[3], elements[4], elements[5]}}}});
        // The index parameters capture these variables by reference, so a later assignment takes
        // effect at the next Invoke of the same selection. Row 2 starts at column 3, so column 5
        // is its third element, number 4 overall, with the value 40.
        int row = 2;
        int column = 5;
        auto selected = V::parameterNths(grid, {Q::Parameter<int>([&](const Q::Run&) { return row; }),
                                                Q::Parameter<int>([&](const Q::Run&) { return column; })});
        EXPECT_EQ(selected.Item().Invoke(r), 40);
        row = 1;
        column = 0;
        EXPECT_EQ(selected.Item().Invoke(r), 0);
        EXPECT_EQ(evaluated, (std::vector<int>{1, 0, 0, 0, 1, 0}));

        // The row is still 1, which has only the columns 0 and 1, so column 2 is out of range
        // although row 2 has four elements.
        column = 2;
        EXPECT_THROW(selected.Item().Invoke(r), std::out_of_range);
        // Building a selection with the wrong number of indices succeeds; the error comes when it
        // is invoked. One index stops at a row, which is not a scalar. In the next case two of the
        // seven indices reach a scalar and the third finds no array.
        auto tooFew = V::parameterNths(grid, {Q::ParameterBuilder::Return(1)});
        EXPECT_EQ(TranslationError([&] { tooFew.Item().Invoke(r); }), "Expected to see a scalar item.");
        auto tooMany = V::parameterNths(grid, std::vector<Q::Parameter<int>>(7, Q::ParameterBuilder::Return(1)));
        EXPECT_EQ(TranslationError([&] { tooMany.Item().Invoke(r); }), "Expected to see an array.");

        // Every index is evaluated before the selection: a failing later index wins over a bad
        // earlier one.
        auto failingIndex =
            V::parameterNths(grid, {Q::ParameterBuilder::Return(9),
                                    Q::Parameter<int>([](const Q::Run&) -> int { throw std::domain_error("index"); })});
        // Row 9 alone would give std::out_of_range, since the rows are 1 and 2. The different
        // exception type tells which failure came first.
        EXPECT_THROW(failingIndex.Item().Invoke(r), std::domain_error);
    });
}

namespace {

// Builds one translation per kind, listed in the order of the union's cases. It takes the run
// because the queue of the last kind is created at a point of that run.
void EveryKindInTheOrderOfTheCases(const SimRun& r) {
    namespace B = Q::Blocks;
    StreamElement stream = Q::StreamExtraModule::RandomUniformMap(1, 2);
    std::vector<Translation> kinds{
        UnitTranslation{ConstTranslation(TranslationItem(Q::Unit{}))},
        BooleanTranslation{ConstTranslation(TranslationItem(true))},
        StringTranslation{ConstTranslation(TranslationItem(std::string("s")))},
        IntTranslation{ConstTranslation(TranslationItem(3))},
        DoubleTranslation{ParameterTranslation(TranslationItem(Q::ParameterModule::DT()))},
        IntSamplingStatsTranslation{ConstTranslation(TranslationItem(Q::IntSamplingStats{}))},
        DoubleSamplingStatsTranslation{ConstTranslation(TranslationItem(Q::DoubleSamplingStats{}))},
        IntTimingStatsTranslation{
            DynamicsTranslation(TranslationItem(Q::DynamicsBuilder::Return(Q::IntTimingStats{})))},
        DoubleTimingStatsTranslation{ConstTranslation(TranslationItem(Q::DoubleTimingStats{}))},
        LookupTranslation{StepwiseTableTranslation{TranslationItem(Q::Table({{0.0, 1.0}}))}},
        EnumTranslation{RangeTranslation{TranslationItem(IndexRange{3, 3})}},
        BlockTranslation{BlockDictionaryTranslation{TranslationItem(B::BlockModule::Identity<AttributeTransact>())}},
        BlockChainTranslation{BlockChainDictionaryTranslation{OfRank(B::BlockModule::Terminate<AttributeTransact>(), 2)}},
        GeneratorBlockTranslation{GeneratorBlockDictionaryTranslation{TranslationItem(B::GeneratorBlockModule::ByStream(0, stream))}},
        StreamTranslation{StreamDictionaryTranslation{TranslationItem(stream)}},
        SignalTranslation{SignalDictionaryTranslation{TranslationItem(Q::SignalModule::Empty<AttributeArrival>())}},
        ActionTranslation{ActionDoSimulationTranslation{TranslationItem(Q::SimulationBuilder::Zero())}},
        EntityTranslation{QueueTranslation{OfRank(B::QueueModule::CreateAt(GridPoint(r, 0)), 1)}},
    };
    // The position in the list must equal the index of the case, so a kind inserted or moved in
    // the union shifts the ones after it and fails here.
    for (std::size_t tag = 0; tag < kinds.size(); ++tag) EXPECT_EQ(kinds[tag].index(), tag);
    const auto& range = std::get<RangeTranslation>(std::get<EnumTranslation>(kinds[10])).Value.Item();
    // Both ends of a range belong to it: from 3 to 3 is one index, 3 - 3 + 1 = 1.
    EXPECT_EQ(range.second - range.first + 1, 1);
    // The inner unions have an order too: the simulation action is the second case of
    // ActionTranslation, and the dictionary is the first case of the block chains.
    EXPECT_EQ(std::get<ActionTranslation>(kinds[16]).index(), 1u);
    EXPECT_EQ(std::get<BlockChainTranslation>(kinds[12]).index(), 0u);
}

}  // namespace

TEST(TranslationUnions, EveryKindAtEveryLevelAndRank) {
    // The value kinds: each level holds values of its own elements, at any rank.
    for (int rank = 0; rank <= MaxRank; ++rank) {
        // Listed in the order of the cases of CompCase, from constant (0) to transact (4), because
        // the loop below compares the position with Case().
        std::vector<TranslationComp<double>> levels{
            ConstTranslation(OfRank(1.5, rank)),
            ParameterTranslation(OfRank(Q::ParameterBuilder::Return(1.5), rank)),
            SimulationTranslation(OfRank(Q::SimulationBuilder::Return(1.5), rank)),
            DynamicsTranslation(OfRank(Q::DynamicsBuilder::Return(1.5), rank)),
            TransactTranslation(OfRank(TransactLevel::FromConst(1.5), rank)),
        };
        for (std::size_t level = 0; level < levels.size(); ++level) {
            Translation t = DoubleTranslation{levels[level]};
            // The outer index names the kind and stays 4 for doubles at whatever level or rank. It
            // is a fatal check because std::get on the next line would throw for another kind.
            ASSERT_EQ(t.index(), 4u);
            const TranslationComp<double>& comp = std::get<DoubleTranslation>(t).Value;
            EXPECT_EQ(static_cast<std::size_t>(comp.Case()), level);
            EXPECT_EQ(comp.Rank(), rank);
        }
    }
    EXPECT_THROW(ConstTranslation(TranslationItem(1)).ParameterValue(), Tarnwell::InvalidOperationException);

    // One translation of every kind, in the order of the cases; the entities belong to a run.
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) { EveryKindInTheOrderOfTheCases(r); });
}

TEST(TranslationUnions, OptionsAndTheError) {
    const TranslationOption& none = TranslationOption::None();
    // None() returns a reference to one shared object, so two calls give the same address.
    EXPECT_EQ(&none, &TranslationOption::None());
    EXPECT_TRUE(std::holds_alternative<NoneTranslation>(none));
    TranslationOption some = SomeTranslation{IntTranslation{ConstTranslation(TranslationItem(1))}};
    TranslationOption index = IndexTranslation{EnumTranslation{RangeTranslation{TranslationItem(IndexRange{1, 10})}}};
    EXPECT_EQ(some.index(), 0u);
    EXPECT_EQ(index.index(), 2u);

    // The message must come back unaltered, even when empty, since other tests compare it as a
    // whole.
    EXPECT_STREQ(TranslationException("").what(), "");
    EXPECT_STREQ(TranslationException("Cannot convert Block to Dynamics.").what(), "Cannot convert Block to Dynamics.");
}
