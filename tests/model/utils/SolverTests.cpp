#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/utils/PolynomialSolver.h"
#include "model/utils/SystemSolver.h"
#include "platform/InvalidOperationException.h"

using namespace Tarnwell;
using namespace Tarnwell::Utils;

namespace {

constexpr double Tol = 1e-12;

std::vector<double> Sorted(const PolynomialSolver::CubicRoots& r) {
    std::vector<double> v(r.Roots.begin(), r.Roots.begin() + r.Count);
    std::sort(v.begin(), v.end());
    return v;
}

TEST(PolynomialSolver, CubicDoubleRootIsExact) {
    // x³ − 3x + 2 = (x + 2)(x − 1)²: the discriminant is exactly 0.
    auto r = PolynomialSolver::RootOfPolynomial(0, -3, 2);
    ASSERT_EQ(r.Count, 3);
    EXPECT_EQ(r.Roots[0], -2);
    EXPECT_EQ(r.Roots[1], 1);
    EXPECT_EQ(r.Roots[2], 1);
    EXPECT_EQ(PolynomialSolver::LargestRootOfPolynomial(0, -3, 2), 1.0);
    // A triple root at the origin: w stays 0.
    auto z = PolynomialSolver::RootOfPolynomial(0, 0, 0);
    EXPECT_EQ(z.Count, 3);
    EXPECT_EQ(z.Roots[0], 0);
}

TEST(PolynomialSolver, CubicThreeAndOneRealRoots) {
    // x³ − x: the trigonometric branch.
    auto r = PolynomialSolver::RootOfPolynomial(0, -1, 0);
    ASSERT_EQ(r.Count, 3);
    auto v = Sorted(r);
    EXPECT_NEAR(v[0], -1, Tol);
    EXPECT_NEAR(v[1], 0, Tol);
    EXPECT_NEAR(v[2], 1, Tol);
    EXPECT_NEAR(*PolynomialSolver::LargestRootOfPolynomial(0, -1, 0), 1, Tol);
    // (x − 1)(x − 2)(x − 3) with a shift.
    auto s = Sorted(PolynomialSolver::RootOfPolynomial(-6, 11, -6));
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NEAR(s[0], 1, Tol);
    EXPECT_NEAR(s[1], 2, Tol);
    EXPECT_NEAR(s[2], 3, Tol);
    // x³ + x − 2 = (x − 1)(x² + x + 2): one real root.
    auto one = PolynomialSolver::RootOfPolynomial(0, 1, -2);
    ASSERT_EQ(one.Count, 1);
    EXPECT_NEAR(one.Roots[0], 1, Tol);
    // x³ − 8 = 0: u is the cube root of 8, v is 0 and stays 0.
    auto eight = PolynomialSolver::RootOfPolynomial(0, 0, -8);
    ASSERT_EQ(eight.Count, 1);
    EXPECT_NEAR(eight.Roots[0], 2, Tol);
}

// Near a double root rounding must not push the cosine outside [-1, 1] and give NaN roots.
TEST(PolynomialSolver, NearDoubleRootsStayReal) {
    for (double t : {1.0, 0.3, -2.7, 7.25}) {
        for (double gap : {1e-5, 1e-7, 1e-9}) {
            double r1 = t, r2 = t + gap, r3 = -2 * t + 0.75;
            double a = -(r1 + r2 + r3), b = r1 * r2 + r1 * r3 + r2 * r3, c = -r1 * r2 * r3;
            auto r = PolynomialSolver::RootOfPolynomial(a, b, c);
            for (int i = 0; i < r.Count; ++i) {
                EXPECT_FALSE(std::isnan(r.Roots[static_cast<std::size_t>(i)])) << t << " " << gap;
                double x = r.Roots[static_cast<std::size_t>(i)];
                EXPECT_NEAR(((x + a) * x + b) * x + c, 0, 1e-9) << t << " " << gap;
            }
        }
    }
}

TEST(PolynomialSolver, QuarticRootsInSlotOrder) {
    // x⁴ − 5x² + 4 = (x² − 1)(x² − 4).
    Solution4 s = PolynomialSolver::RootOfPolynomial(0, -5, 0, 4);
    ASSERT_EQ(s.Count, 4);
    const double expected[] = {2, 1, -1, -2};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(s[i], expected[i], Tol) << i;
    // x⁴ + 1 has no real root.
    Solution4 none = PolynomialSolver::RootOfPolynomial(0, 0, 0, 1);
    EXPECT_EQ(none.Count, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(none[i], 0);
    // (x − 1)(x − 3)(x² + 1): one pair of real roots, always in slots 0 and 1.
    Solution4 two = PolynomialSolver::RootOfPolynomial(-4, 4, -4, 3);
    ASSERT_EQ(two.Count, 2);
    std::vector<double> v{two[0], two[1]};
    std::sort(v.begin(), v.end());
    EXPECT_NEAR(v[0], 1, 1e-9);
    EXPECT_NEAR(v[1], 3, 1e-9);
    EXPECT_EQ(two[2], 0);
}

TEST(PolynomialSolver, QuarticWithVanishingRIsNotDividedByIt) {
    // x⁴ − 1: the resolvent's largest root is 0 and so is R²; the real roots are 1 and −1.
    Solution4 s = PolynomialSolver::RootOfPolynomial(0, 0, 0, -1);
    ASSERT_EQ(s.Count, 2);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], -1);
    // (x² + 1)²: R² vanishes too, and there is no real root.
    EXPECT_EQ(PolynomialSolver::RootOfPolynomial(0, 2, 0, 1).Count, 0);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(std::isnan(s[i]));
}

TEST(Solution4, IndexerChecksItsRange) {
    Solution4 s;
    EXPECT_EQ(s[3], 0);
    EXPECT_THROW(s[4], InvalidOperationException);
    EXPECT_THROW(s[-1], InvalidOperationException);
}

TEST(SystemSolver, SolvesOrLeavesTheUnknowns) {
    double x = -1, y = -1;
    EXPECT_TRUE(SystemSolver::Solve(1, 0, 0, 1, 2, 3, x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    // 2x + y = 5, x + 3y = 10 gives x = 1, y = 3 (a, b are the x coefficients of the two rows).
    EXPECT_TRUE(SystemSolver::Solve(2, 1, 1, 3, 5, 10, x, y));
    EXPECT_NEAR(x, 1, Tol);
    EXPECT_NEAR(y, 3, Tol);
    x = y = 7;
    EXPECT_FALSE(SystemSolver::Solve(1e-7, 0, 0, 1, 2, 3, x, y));  // det 1e-7
    EXPECT_FALSE(SystemSolver::Solve(std::nan(""), 0, 0, 1, 2, 3, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
}

}  // namespace
