/*
 * Fixes the arithmetic and comparison rules of Point, Size and Rect, above all for NaN, negative
 * zero and touching edges. The == operator follows the comparison of doubles, whereas Equals, Hash
 * and hashed containers treat NaN as equal to itself. The remaining tests cover the order and
 * names of two enumerations and the on-demand production of values by LazySequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "model/geometry/MovingPhase.h"
#include "model/geometry/Point.h"
#include "model/geometry/Rect.h"
#include "model/geometry/SelectOrder.h"
#include "model/geometry/Size.h"
#include "model/utils/LazySequence.h"

using namespace Tarnwell::Diagrams::Geometric;
using Tarnwell::Utils::LazySequence;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Rect, UnionHasNoEmptyCase) {
    // The all-zero rectangle is a rectangle at the origin like any other.
    EXPECT_EQ((Rect{10, 10, 5, 5}).Union(Rect{0, 0, 0, 0}), (Rect{0, 0, 15, 15}));
    EXPECT_EQ(Rect::Union(Rect{0, 0, 0, 0}, Rect{10, 10, 5, 5}), (Rect{0, 0, 15, 15}));
    // The result spans the outermost edges: y runs from -2 to 1, which makes the height 3, and x
    // from 0 to 3.
    EXPECT_EQ((Rect{0, 0, 1, 1}).Union(Rect{2, -2, 1, 1}), (Rect{0, -2, 3, 3}));
    // A NaN edge is not dropped in favour of the valid one but carries over into position and
    // width.
    Rect n = (Rect{NaN, 0, 1, 1}).Union(Rect{1, 1, 1, 1});
    EXPECT_TRUE(std::isnan(n.X) && std::isnan(n.Width));
    // Negative zero counts as the smaller one, whichever side it is on: X has it in the first
    // operand, Y in the second. A plain < sees the two zeros as equal and could not decide this.
    Rect z = (Rect{-0.0, 0.0, 0.0, 0.0}).Union(Rect{0.0, -0.0, 0.0, 0.0});
    EXPECT_TRUE(std::signbit(z.X) && std::signbit(z.Y));
}

TEST(Rect, ExtendCentreAndTests) {
    // Extend moves all four edges, so the size changes by twice the amount: with -2 the left edge
    // goes from 0 to 2 and the width from 10 to 6.
    EXPECT_EQ((Rect{0, 0, 10, 10}).Extend(-2, -2), (Rect{2, 2, 6, 6}));
    EXPECT_EQ((Rect{1, 2, 3, 4}).Extend(0, 0), (Rect{1, 2, 3, 4}));
    EXPECT_EQ((Rect{1, 2, 3, 4}).Extend(1, 0.5), (Rect{0, 1.5, 5, 5}));
    EXPECT_EQ((Rect{0, 0, 10, 4}).Center(), (Point{5, 2}));

    Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.IntersectsWith({10, 10, 5, 5}));  // touching corners
    // A shared corner or edge counts for IntersectsWith but not for the inner tests, which need a
    // real overlap.
    EXPECT_FALSE(r.InnerIntersectsWith({10, 10, 5, 5}));
    EXPECT_TRUE(r.InnerIntersectsWith({9, 9, 5, 5}));
    EXPECT_FALSE(r.IntersectsWith({10.5, 0, 1, 1}));
    EXPECT_TRUE(r.InnerContains({5, 5}));
    EXPECT_FALSE(r.InnerContains({0, 5}));
    // Comparisons with NaN are false, so such a point is never inside.
    EXPECT_FALSE(r.InnerContains({NaN, 5}));

    EXPECT_EQ(Rect::FromRectangle({1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
    EXPECT_EQ((Rect{1, 2, 3, 4}).ToRectangle(), (Tarnwell::Utils::RectangleD{1, 2, 3, 4}));
    EXPECT_EQ((Point::FromPoint({1, 2}) + Point{1, 1} - Point{0.5, 0}), (Point{1.5, 3}));
    EXPECT_EQ((Point{1, 2}).ToPoint(), (Tarnwell::Utils::PointD{1, 2}));
}

TEST(GeometricTypes, OrdinaryVersusStrictEquality) {
    Point a{NaN, 1}, b{NaN, 1};
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE((Point{0.0, 1}) == (Point{-0.0, 1}));
    // Values that compare equal must hash alike, so both zeros have to give the same hash although
    // their bits differ.
    EXPECT_EQ((Point{0.0, 1}).Hash(), (Point{-0.0, 1}).Hash());
    EXPECT_FALSE((Size{NaN, 0}) == (Size{NaN, 0}));
    EXPECT_TRUE((Size{NaN, 0}).Equals(Size{NaN, 0}));
    EXPECT_TRUE((Rect{0, NaN, 1, 1}).Equals(Rect{-0.0, NaN, 1, 1}));
    EXPECT_EQ((Rect{0, NaN, 1, 1}).Hash(), (Rect{-0.0, NaN, 1, 1}).Hash());
    // Hashed containers use the strict form, so a NaN key is found again.
    std::unordered_set<Point> set{a};
    EXPECT_EQ(set.count(b), 1u);
    // The set already holds an equal NaN key, so this insertion must not add a second entry.
    set.insert(b);
    EXPECT_EQ(set.size(), 1u);
}

TEST(GeometricTypes, LexicographicCompare) {
    // The first coordinate decides and later ones only break ties, so 1 against 2 settles it
    // despite the 5 against 0.
    EXPECT_LT((Point{1, 5}).CompareTo({2, 0}), 0);
    EXPECT_LT((Point{1, 2}).CompareTo({1, 3}), 0);
    EXPECT_EQ((Point{1, 2}).CompareTo({1, 2}), 0);
    EXPECT_GT((Size{2, 0}).CompareTo({1, 9}), 0);
    EXPECT_LT((Rect{0, 0, 1, 2}).CompareTo({0, 0, 1, 3}), 0);
    EXPECT_GT((Rect{0, 1, 0, 0}).CompareTo({0, 0, 9, 9}), 0);
    // NaN sorts below even a huge negative number and equal to itself, so that sorting keeps a
    // consistent order.
    EXPECT_LT((Point{NaN, 0}).CompareTo({-1e300, 0}), 0);
    EXPECT_EQ((Point{NaN, 0}).CompareTo({NaN, 0}), 0);
}

TEST(GeometricTypes, TextWithSixDecimals) {
    // Numbers are rounded to six decimals, not cut off: 0.1234567 becomes 0.123457. Large values
    // stay free of an exponent.
    EXPECT_EQ((Point{1, -2.5}).ToString(), "{ X = 1.000000; Y = -2.500000 }");
    EXPECT_EQ((Size{0.1234567, 1e6}).ToString(), "{ Width = 0.123457; Height = 1000000.000000 }");
    EXPECT_EQ((Rect{0, 0, 1, NaN}).ToString(), "{ X = 0.000000; Y = 0.000000; Width = 1.000000; Height = NaN }");
}

TEST(GeometricEnumerations, CaseOrderAndNames) {
    const MovingPhase phases[] = {MovingPhase::Zero, MovingPhase::Init, MovingPhase::Prepare,
                                  MovingPhase::Update, MovingPhase::Commit, MovingPhase::Rollback};
    // Pins the numeric order of the phases, with Rollback as 5 at the end.
    EXPECT_TRUE(std::is_sorted(std::begin(phases), std::end(phases)));
    EXPECT_EQ(static_cast<int>(MovingPhase::Rollback), 5);
    EXPECT_EQ(ToString(MovingPhase::Prepare), "Prepare");
    EXPECT_LT(SelectOrder::AscendingByZ, SelectOrder::DescendingByZ);
    EXPECT_EQ(ToString(SelectOrder::DescendingByZ), "DescendingByZ");
}

TEST(LazySequence, EveryEnumerationStartsAfreshAndRunsOnlyAsFarAsAsked) {
    int produced = 0;
    // The outer function makes a new cursor for each enumeration, and the cursor owns its counter
    // i. In contrast, produced is shared and adds up over all runs. An empty optional ends the
    // sequence.
    LazySequence<int> seq([&produced]() -> LazySequence<int>::Cursor {
        return [&produced, i = 0]() mutable -> std::optional<int> {
            if (i == 5) return std::nullopt;
            ++produced;
            return i++;
        };
    });
    // Leaving the loop at 1 means that 0 and 1 were produced and nothing was fetched ahead, hence
    // the count of 2.
    for (int x : seq)
        if (x == 1) break;
    EXPECT_EQ(produced, 2);
    // Starts at 0 again, although the loop above broke off in the middle.
    EXPECT_EQ(seq.ToVector(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(seq.ToVector().size(), 5u);
    EXPECT_TRUE(LazySequence<int>().ToVector().empty());
    EXPECT_EQ(LazySequence<int>::FromVector({3, 4}).ToVector(), (std::vector<int>{3, 4}));
}

}  // namespace
