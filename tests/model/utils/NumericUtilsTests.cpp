/*
 * Checks the numeric value types and their text conversion by feeding them literal inputs and
 * comparing the results with worked values. Ordinary equality cannot tell 0 from -0 and fails on
 * NaN, so the cases that depend on either go through a stricter comparison helper. The union,
 * rounding and hash cases concentrate on signed zeros, ties and NaN. The conversion cases go from
 * number to text, from text to number, and round trip through both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "model/utils/DataConvert.h"
#include "model/utils/PointD.h"
#include "model/utils/RectangleD.h"
#include "model/utils/SizeD.h"
#include "platform/FormatException.h"
#include "platform/InvalidOperationException.h"

using namespace Tarnwell;
using namespace Tarnwell::Utils;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Two NaNs count as the same and two zeros count as different when their signs differ, the reverse
// of ==. When a is a number and b is NaN, a == b is already false.
bool Same(double a, double b) { return std::isnan(a) ? std::isnan(b) : (a == b && std::signbit(a) == std::signbit(b)); }

void ExpectSame(const RectangleD& r, const RectangleD& e) {
    EXPECT_TRUE(Same(r.X, e.X) && Same(r.Y, e.Y) && Same(r.Width, e.Width) && Same(r.Height, e.Height))
        << r.ToString() << " expected " << e.ToString();
}

TEST(RectangleD, UnionTreatsOnlyTheAllZeroRectangleAsIdentity) {
    RectangleD empty, r{1, 2, 3, 4};
    ExpectSame(RectangleD::Union(empty, r), r);
    ExpectSame(RectangleD::Union(r, empty), r);
    // The union runs from the smaller corner to the larger far edge: x goes from min(0, 2) = 0 to
    // max(0 + 1, 2 + 1) = 3, so the width is 3.
    ExpectSame(RectangleD::Union({0, 0, 1, 1}, {2, 2, 1, 1}), {0, 0, 3, 3});
    // A zero-width rectangle away from nothing is not empty: it pulls the union to the origin.
    ExpectSame(RectangleD::Union({0, 0, 0, 5}, {10, 10, 1, 1}), {0, 0, 11, 11});
}

TEST(RectangleD, UnionPropagatesNaNAndOrdersSignedZeros) {
    // The NaN stays on its own axis: X and the Width derived from it are lost, while Y is still
    // min(1, 2) = 1.
    RectangleD n = RectangleD::Union({NaN, 1, 1, 1}, {2, 2, 1, 1});
    EXPECT_TRUE(std::isnan(n.X) && std::isnan(n.Width));
    EXPECT_EQ(n.Y, 1);
    // min(-0, 0) is -0 and max(-0 + 0, 0 + 0) is +0, whichever side they come from.
    ExpectSame(RectangleD::Union({-0.0, 0.0, 0.0, 1}, {0.0, -0.0, 0.0, 1}), {-0.0, -0.0, 0.0, 1});
    ExpectSame(RectangleD::Union({0.0, -0.0, -0.0, 1}, {-0.0, 0.0, 0.0, 1}), {-0.0, -0.0, 0.0, 1});
}

TEST(NumericTypes, EqualityHashAndText) {
    EXPECT_EQ((PointD{0.0, 1}), (PointD{-0.0, 1}));
    EXPECT_EQ((PointD{0.0, 1}).GetHashCode(), (PointD{-0.0, 1}).GetHashCode());
    // Equal hashes do not imply equal points: two NaN points share a hash and still compare
    // unequal.
    EXPECT_FALSE((PointD{NaN, 1}) == (PointD{NaN, 1}));
    // Every NaN hashes as positive infinity.
    EXPECT_EQ((PointD{NaN, 2}).GetHashCode(), (PointD{Inf, 2}).GetHashCode());
    EXPECT_EQ((PointD{-NaN, 2}).GetHashCode(), (PointD{NaN, 2}).GetHashCode());
    EXPECT_EQ((SizeD{0.0, -0.0}).GetHashCode(), (SizeD{-0.0, 0.0}).GetHashCode());
    // The rectangle hashes its centre: equal rectangles written with signed zeros agree.
    EXPECT_EQ((RectangleD{-0.0, 0, 0, 0}).GetHashCode(), (RectangleD{0.0, 0, -0.0, 0}).GetHashCode());
    std::unordered_set<RectangleD> set{{1, 2, 3, 4}};
    EXPECT_EQ(set.count({1, 2, 3, 4}), 1u);

    EXPECT_EQ((PointD{1.5, 2}).ToString(), "{X=1.5, Y=2}");
    EXPECT_EQ((SizeD{3, -0.25}).ToString(), "{Width=3, Height=-0.25}");
    EXPECT_EQ((RectangleD{1, 2, 1e20, NaN}).ToString(), "{X=1, Y=2, Width=1E+20, Height=NaN}");
    EXPECT_EQ((PointD{1, 2} + PointD{0.5, -3}), (PointD{1.5, -1}));
}

TEST(PointD, RoundHalvesToEven) {
    struct Case { double in, out; };
    // 2.5 and 3.5 are ties that go to the even neighbour, 2 and 4. 1.4999999999999998 lies just
    // below the tie and goes to 1. -0.5 must keep its sign as -0, and 1e300 has no fraction to
    // lose.
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {-1.5, -2}, {-0.5, -0.0}, {0.5, 0}, {1.4999999999999998, 1},
                          {-2.6, -3}, {1e300, 1e300}};
    for (const auto& c : cases) {
        PointD r = PointD{c.in, c.in}.Round();
        EXPECT_TRUE(Same(r.X, c.out) && Same(r.Y, c.out)) << c.in;
    }
    EXPECT_EQ((PointD{2.5, -1.5}).Round(), (PointD{2, -2}));
}

TEST(DataConvert, WritesTwoNumbersInTheXmlForm) {
    EXPECT_EQ(DataConvert::ToString(PointD{3, 4.5}), "3; 4.5");
    // Writing drops the sign of a zero, although reading "-0" below gives -0 back.
    EXPECT_EQ(DataConvert::ToString(SizeD{-0.0, 0.1}), "0; 0.1");
    EXPECT_EQ(DataConvert::ToString(PointD{2, -0.0}), "2; 0");
    EXPECT_EQ(DataConvert::ToString(PointD{Inf, NaN}), "INF; NaN");
    EXPECT_EQ(DataConvert::ToString(SizeD{-Inf, 1e-7}), "-INF; 1E-07");
}

TEST(DataConvert, ReadsWithOrWithoutParentheses) {
    struct Case { const char* text; double x, y; };
    // Blanks around a number are accepted, and text after the closing parenthesis is ignored.
    const Case cases[] = {
        {"3; 4.5", 3, 4.5},   {"(3; 4.5)", 3, 4.5}, {"(1.5; -2)", 1.5, -2}, {"1.5; -2", 1.5, -2},
        {"INF; 0", Inf, 0},   {" -INF ;NaN ", -Inf, NaN}, {"(2;3) trailing", 2, 3}, {"1E-07; -0", 1e-7, -0.0},
    };
    for (const auto& c : cases) {
        PointD p = DataConvert::ToPointD(c.text);
        EXPECT_TRUE(Same(p.X, c.x) && Same(p.Y, c.y)) << c.text;
        SizeD s = DataConvert::ToSizeD(c.text);
        EXPECT_TRUE(Same(s.Width, c.x) && Same(s.Height, c.y)) << c.text;
    }
    // The values include the smallest subnormal and the largest finite double, each with both
    // signs, so one digit too few in the text would show as a different number.
    for (double v : {0.1, 1.0 / 3, -1e-300, 5e-324, 1.7976931348623157e308}) {
        PointD p = DataConvert::ToPointD(DataConvert::ToString(PointD{v, -v}));
        EXPECT_TRUE(Same(p.X, v) && Same(p.Y, -v)) << v;
    }
}

TEST(DataConvert, RefusesMalformedTextWithFormatError) {
    // The comma is no decimal point and "inf" in lower case is no number. "(1; 2" sits in the list
    // as the one accepted text and is handled apart.
    for (const char* text : {"", "3", "(3 4)", ")1;2(", "(1; 2", "1;", "; 2", "a; 1", "1; 2; 3", "1,5; 2", "inf; 0"}) {
        if (std::string(text) == "(1; 2") {
            EXPECT_EQ(DataConvert::ToPointD(text), (PointD{1, 2}));  // a missing ")" reads to the end
            continue;
        }
        EXPECT_THROW(DataConvert::ToPointD(text), FormatException) << text;
        EXPECT_THROW(DataConvert::ToSizeD(text), FormatException) << text;
    }
}

}  // namespace
