/*
 * Checks that arrays carrying a start index compare, order, hash and print by value, also when the
 * elements are arrays of different lengths and starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "Simulation.Quendel.Results/ResultArrays.h"

using namespace ::Simulation::Quendel::Results;

TEST(ResultArrays, EqualityAndOrder) {
    Array1<int> a{1, {5, 6}};
    Array1<int> sameElementsOtherStart{0, {5, 6}};
    EXPECT_NE(a, sameElementsOtherStart);
    // The elements are equal here, so the start index alone decides: 0 sorts before 1.
    EXPECT_LT(sameElementsOtherStart, a);
    EXPECT_LT((Array1<int>{0, {9}}), (Array1<int>{0, {1, 2}}));  // the shorter first
    EXPECT_LT((Array1<int>{0, {1, 2}}), (Array1<int>{0, {1, 3}}));
    EXPECT_EQ((Array1<int>{3, {}}), (Array1<int>{3, {}}));

    Array2<int> ragged{1, {Array1<int>{0, {1, 2}}, Array1<int>{5, {3}}}};
    Array2<int> copy = ragged;
    EXPECT_EQ(ragged, copy);
    EXPECT_EQ(std::hash<Array2<int>>{}(ragged), std::hash<Array2<int>>{}(copy));
    // Only the inner start moves, from 5 to 6, which is enough to make the copy greater and a
    // second member of the set.
    copy.Array[1].StartIndex = 6;
    EXPECT_LT(ragged, copy);
    std::unordered_set<Array2<int>> set{ragged, copy, ragged};
    EXPECT_EQ(set.size(), 2u);
}

TEST(ResultArrays, TextListsBothFields) {
    Array2<int> ragged{1, {Array1<int>{0, {1, 2}}, Array1<int>{5, {3}}}};
    auto text = ToText(ragged, [](int x) { return std::to_string(x); });
    EXPECT_EQ(text, "{ StartIndex = 1; Array = [|{ StartIndex = 0; Array = [|1; 2|] }; { StartIndex = 5; Array = [|3|] }|] }");
}
