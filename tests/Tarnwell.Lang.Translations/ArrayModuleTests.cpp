/*
 * Exercises the rank-specific array functions on nested vectors that carry a start index, without
 * any simulation run. Each test builds its arrays by hand, calls one function and compares the
 * result with a literal. Refusals appear in two forms: a translation error, whose exact text is
 * compared through TranslationError, and std::out_of_range for an index outside the array. The
 * callbacks passed to map and lift2 record their arguments, which makes the visiting order and the
 * moment of a failure visible.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Tarnwell.Lang.Translations/ArrayModule.h"
#include "Tarnwell.Lang.Translations/Messages.h"
#include "TranslationTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {
using Values = std::vector<TranslationValue<int>>;

// A full array of rank N with `side` elements at every level, start index 0, items counted up.
template <int N>
RankedArray<int, N> Cube(int side, int& next) {
    // The counter is shared by reference through the recursion, so numbering runs on across
    // sub-arrays: with side 2 and next at 0, rank 2 gives {0, 1} and {2, 3} and leaves next at 4.
    RankedArray<int, N> a;
    for (int i = 0; i < side; ++i) {
        // The branch must be chosen at compile time: a plain if would also instantiate Cube<0> for
        // rank 1, and the recursion would have no end.
        if constexpr (N == 1)
            a.Array.push_back(next++);
        else
            a.Array.push_back(Cube<N - 1>(side, next));
    }
    return a;
}

}  // namespace

TEST(ArrayModule, ArrTakesThePayloadsInOrder) {
    EXPECT_EQ(Array1::arr(1, Values{TranslationItem(7), TranslationItem(8), TranslationItem(9)}),
              (R1<int>{1, {7, 8, 9}}));
    EXPECT_EQ(Array1::arr(-3, Values{TranslationItem(7)}).StartIndex, -3);
    // An empty list is accepted at this layer and keeps its start index. M::Arr, one layer up,
    // refuses it with "The array has zero length."
    R1<int> empty = Array1::arr(4, Values{});
    EXPECT_EQ(empty, (R1<int>{4, {}}));

    // Rows may differ in both length and start index, and each keeps its own. The items add up to
    // 3 + 2 = 5.
    R2<int> rows =
        Array2::arr(0, Values{TranslationArray1(R1<int>{1, {1, 2, 3}}), TranslationArray1(R1<int>{5, {4, 5}})});
    EXPECT_EQ(rows, (R2<int>{0, {R1<int>{1, {1, 2, 3}}, R1<int>{5, {4, 5}}}}));
    EXPECT_EQ(Array2::card(rows), 5);
}

// The message names the rank expected of the elements, which is one below the rank being built:
// Array3 asks for 2D-arrays.
TEST(ArrayModule, ArrRefusesAValueOfTheWrongRankWhereverItStands) {
    auto item = TranslationItem(1);
    auto row = TranslationArray1(R1<int>{0, {1}});
    int next = 0;
    auto rank3 = TranslationArray3(Cube<3>(1, next));
    struct Case {
        std::function<void()> build;
        const char* message;
    };
    // The wrong value stands last, first and in the middle in turn, so a check of the first
    // element alone would not pass.
    const Case cases[] = {
        {[&] {
             Array1::arr(0, Values{item, row});
         },
         "Expected to see a scalar item."},
        {[&] {
             Array2::arr(0, Values{item, row});
         },
         "Expected to see an array."},
        {[&] {
             Array2::arr(0, Values{row, item, row});
         },
         "Expected to see an array."},
        {[&] { Array3::arr(0, Values{row}); }, "Expected to see a 2D-array."},
        {[&] { Array4::arr(0, Values{row}); }, "Expected to see a 3D-array."},
        {[&] { Array5::arr(0, Values{rank3}); }, "Expected to see a 4D-array."},
    };
    for (const Case& c : cases) EXPECT_EQ(TranslationError(c.build), c.message);
}

TEST(ArrayModule, CardCountsEveryItemOfARaggedArray) {
    // The items are 2 + 2 + 3 = 7. Multiplying the lengths along the first elements would give 2 *
    // 2 * 2 = 8, so the count has to walk every row.
    R3<int> ragged{0, {R2<int>{0, {R1<int>{0, {1, 2}}, R1<int>{3, {3, 4}}}}, R2<int>{9, {R1<int>{0, {5, 6, 7}}}}}};
    EXPECT_EQ(Array3::card(ragged), 7);
    EXPECT_EQ(Array2::card(R2<int>{0, {}}), 0);

    int next = 0;
    std::vector<TranslationValue<int>> cubes;
    // Each cube holds 2 to the power 4, or 16 items, and three of them make the 48 expected below.
    for (int i = 0; i < 3; ++i) cubes.push_back(TranslationArray4(Cube<4>(2, next)));
    EXPECT_EQ(Array5::card(Array5::arr(0, cubes)), 48);
}

// Dimension 0 is the outermost level. Each deeper dimension is read from the first element of the
// level above, whatever the other elements look like.
TEST(ArrayModule, BoundsFollowTheFirstElementDownward) {
    using Dim = std::int32_t;
    R2<int> empty2{1, {}};
    EXPECT_EQ(Array2::lowByDim(empty2, 0), 1);
    EXPECT_EQ(Array2::lengthByDim(empty2, 0), 0);
    // The high bound is low + length - 1, so an empty array has a high bound one below its low
    // bound: 1 + 0 - 1 = 0.
    EXPECT_EQ(Array2::highByDim(empty2, 0), 0);

    // StartIndex 0; first element: StartIndex 5 with three elements, the first of them four long.
    R3<int> a{0, {R2<int>{5, {R1<int>{0, {1, 2, 3, 4}}, R1<int>{0, {}}, R1<int>{0, {}}}}}};
    EXPECT_EQ(Array3::lowByDim(a, 1), 5);
    // The first element starts at 5 and has three elements: 5 + 3 - 1 = 7.
    EXPECT_EQ(Array3::highByDim(a, 1), 7);
    EXPECT_EQ(Array3::lengthByDim(a, 1), 3);
    EXPECT_EQ(Array3::lengthByDim(a, 2), 4);
    EXPECT_EQ(Array3::highByDim(a, 2), 3);

    // The outer level has an element, so dimension 1 can be read although that element is empty:
    // its high bound is 6 + 0 - 1 = 5.
    R3<int> firstEmpty{0, {R2<int>{6, {}}}};
    EXPECT_EQ(Array3::lengthByDim(firstEmpty, 1), 0);
    EXPECT_EQ(Array3::highByDim(firstEmpty, 1), 5);
    // The rows are two and five long; the first one decides.
    EXPECT_EQ(Array2::lengthByDim(R2<int>{0, {R1<int>{0, {1, 2}}, R1<int>{0, {1, 2, 3, 4, 5}}}}, 1), 2);

    // The end index wraps as a 32-bit integer instead of overflowing.
    EXPECT_EQ(Array1::high(R1<int>{2147483647, {1, 2}}), -2147483648);

    R2<int> row2{0, {R1<int>{0, {1}}}};
    struct Case {
        std::function<Dim()> query;
        const char* message;
    };
    // The order of the checks shows in the message. At rank 2 an empty array is reported before a
    // bad dimension, so -1 on empty2 gives the zero length error, while rank 1 reports the illegal
    // dimension even when empty. For firstEmpty, dimension 2 fails one level down, where there is
    // no first row to look at.
    const Case failures[] = {
        {[&] { return Array2::lengthByDim(empty2, 1); }, "The array has zero length."},
        {[&] { return Array2::lowByDim(empty2, -1); }, "The array has zero length."},
        {[&] { return Array2::lengthByDim(row2, -1); }, "Illegal array dimension."},
        {[&] { return Array2::highByDim(row2, 2); }, "Illegal array dimension."},
        {[&] {
             return Array1::lengthByDim(R1<int>{0, {1}}, 1);
         },
         "Illegal array dimension."},
        {[&] {
             return Array1::lowByDim(R1<int>{0, {}}, -1);
         },
         "Illegal array dimension."},
        {[&] { return Array3::lengthByDim(a, 3); }, "Illegal array dimension."},
        {[&] { return Array3::lengthByDim(firstEmpty, 2); }, "The array has zero length."},
    };
    for (const Case& c : failures) EXPECT_EQ(TranslationError([&] { c.query(); }), c.message);
}

TEST(ArrayModule, NthCountsFromTheStartIndex) {
    // With start index 1 the valid indices are 1 to 3, so 0 and 4 fall just outside on either
    // side.
    R1<int> a{1, {10, 20, 30}};
    EXPECT_EQ(Array1::nth(a, 1), 10);
    EXPECT_EQ(Array1::nth(a, 3), 30);
    EXPECT_THROW(Array1::nth(a, 0), std::out_of_range);
    EXPECT_THROW(Array1::nth(a, 4), std::out_of_range);
    // The distance from start to index is 4294967295, which does not fit in 32 bits and would wrap
    // to -1. The lookup must still report an index out of range.
    EXPECT_THROW(Array1::nth(R1<int>{-2147483648, {1}}, 2147483647), std::out_of_range);
    R2<int> b{-1, {R1<int>{0, {1}}, R1<int>{7, {2, 3}}}};
    // Comparing addresses shows that nth returns a reference into the array and not a copy. Index
    // 0 with start index -1 is offset 1.
    EXPECT_EQ(&Array2::nth(b, 0), &b.Array[1]);
}

TEST(ArrayModule, MapKeepsTheShapeAndVisitsItemsInIndexOrder) {
    std::vector<int> seen;
    auto plusOne = [&](const int& x) {
        seen.push_back(x);
        return x + 1;
    };
    EXPECT_EQ(Array1::map(plusOne, R1<int>{1, {10, 20, 30}}), (R1<int>{1, {11, 21, 31}}));
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));

    seen.clear();
    R2<int> ragged{0, {R1<int>{1, {1, 2}}, R1<int>{5, {3}}}};
    EXPECT_EQ(Array2::map(plusOne, ragged), (R2<int>{0, {R1<int>{1, {2, 3}}, R1<int>{5, {4}}}}));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    seen.clear();
    // Without items the function is not called, yet both start indices, -2 and 4, survive.
    EXPECT_EQ(Array3::map(plusOne, R3<int>{-2, {R2<int>{4, {}}}}), (R3<int>{-2, {R2<int>{4, {}}}}));
    EXPECT_TRUE(seen.empty());

    // The element type may change; an exception of f passes through unchanged.
    auto text = Array1::map([](const int& x) { return std::to_string(x); }, R1<int>{0, {4}});
    EXPECT_EQ(text.Array[0], "4");
    int calls = 0;
    EXPECT_THROW(Array1::map(
                     [&](const int& x) {
                         // The throw comes on the third of four items, and the count of 3
                         // afterwards shows that the fourth is not visited.
                         if (++calls == 3) throw std::domain_error("f");
                         return x;
                     },
                     R1<int>{0, {1, 2, 3, 4}}),
                 std::domain_error);
    EXPECT_EQ(calls, 3);
}

TEST(ArrayModule, Lift2CombinesPairsAndChecksEachPairWhenItIsReached) {
    std::vector<std::pair<int, int>> seen;
    auto add = [&](const int& a, const int& b) {
        seen.emplace_back(a, b);
        return a + b;
    };
    EXPECT_EQ(Array1::lift2(add, R1<int>{0, {1, 2}}, R1<int>{0, {10, 20}}), (R1<int>{0, {11, 22}}));
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}}));
    EXPECT_EQ(Array1::lift2(add, R1<int>{3, {}}, R1<int>{3, {}}), (R1<int>{3, {}}));

    // Ragged arrays are fine as long as both sides are ragged in the same way, start indices
    // included.
    R2<int> raggedA{0, {R1<int>{0, {1, 2}}, R1<int>{4, {3}}}};
    R2<int> raggedB{0, {R1<int>{0, {10, 20}}, R1<int>{4, {30}}}};
    EXPECT_EQ(Array2::lift2(add, raggedA, raggedB), (R2<int>{0, {R1<int>{0, {11, 22}}, R1<int>{4, {33}}}}));

    const char* message = "Expected to see two arrays of the same dimension.";
    seen.clear();
    EXPECT_EQ(TranslationError([&] { Array1::lift2(add, R1<int>{0, {1, 2}}, R1<int>{1, {1, 2}}); }), message);
    EXPECT_EQ(TranslationError([&] { Array1::lift2(add, R1<int>{0, {1, 2}}, R1<int>{0, {1, 2, 3}}); }), message);
    // Empty arrays have no pairs to combine, but their start indices must still agree.
    EXPECT_EQ(TranslationError([&] { Array1::lift2(add, R1<int>{0, {}}, R1<int>{1, {}}); }), message);
    // None of the three refusals called the function: a pair of rows is checked before its first
    // items are combined.
    EXPECT_TRUE(seen.empty());

    // The second rows differ in length: the first rows have been combined by then.
    R2<int> a{0, {R1<int>{0, {1, 2}}, R1<int>{0, {3, 4, 5}}}};
    R2<int> b{0, {R1<int>{0, {1, 2}}, R1<int>{0, {3, 4, 5, 6}}}};
    EXPECT_EQ(TranslationError([&] { Array2::lift2(add, a, b); }), message);
    // The two recorded pairs are (1, 1) and (2, 2). Shapes are not compared up front for the whole
    // nest, so a caller's function may already have run when the error comes.
    EXPECT_EQ(seen.size(), 2u);

    // Lengths agree everywhere; one innermost pair differs in start index.
    R3<int> c{0, {R2<int>{0, {R1<int>{0, {1}}, R1<int>{0, {2}}}}}};
    R3<int> d{0, {R2<int>{0, {R1<int>{0, {1}}, R1<int>{1, {2}}}}}};
    EXPECT_EQ(TranslationError([&] { Array3::lift2(add, c, d); }), message);
}
