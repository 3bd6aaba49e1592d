/*
 * Solves cubics and quartics in closed form, and two linear equations by determinants. The quartic
 * takes the largest root of a helper cubic, uses it to split into two quadratics and solves each
 * of them.
 */
#include <algorithm>
#include <cmath>

#include "model/utils/Doubles.h"
#include "model/utils/PolynomialSolver.h"
#include "model/utils/SystemSolver.h"

namespace Tarnwell::Utils {

namespace {

constexpr double Tiny = 1e-15;
constexpr double PiOver3 = 1.0471975511965976;

double Sign(double w) { return w > 0 ? 1.0 : (w < 0 ? -1.0 : 0.0); }

// sign(w)·exp(ln|w| / 3)
double CubeRoot(double w) { return Sign(w) * std::exp(std::log(std::abs(w)) / 3); }

}  // namespace

PolynomialSolver::CubicRoots PolynomialSolver::RootOfPolynomial(double a, double b, double c) {
    // Substituting x = t - a/3 removes the square term and leaves t³ + p t + q = 0; each root is
    // shifted back by s. The sign of D tells three distinct real roots, a repeated root or a
    // single real root apart.
    double p = b - a * a / 3;
    double q = c + 2 * a * a * a / 27 - a * b / 3;
    double D = p * p * p / 27 + q * q / 4;
    double s = a / 3;
    CubicRoots r;
    // D < 0 implies p < 0, so both square roots are real. For x³ - 7x + 6, p = -7 and q = 6 give
    // the roots 2, 1 and -3 in that order.
    if (D < 0) {
        // Rounding can push the cosine just outside [-1, 1] near a double root; clamp it so
        // that three real roots never turn into NaN.
        double cosine = std::clamp(-q / (2 * std::sqrt(-p * p * p / 27)), -1.0, 1.0);
        double phi = std::acos(cosine);
        double rr = std::sqrt(-p / 3);
        r.Count = 3;
        r.Roots = {2 * rr * std::cos(phi / 3) - s, -2 * rr * std::cos(phi / 3 + PiOver3) - s,
                   -2 * rr * std::cos(phi / 3 - PiOver3) - s};
    } else if (D == 0) {
        double w = -q / 2;
        if (!(std::abs(w) <= Tiny)) w = CubeRoot(w);
        r.Count = 3;
        r.Roots = {2 * w - s, -w - s, -w - s};
    } else {
        // A NaN D also ends up here and gives one NaN root.
        double sq = std::sqrt(D);
        double u = -q / 2 + sq;
        double v = -q / 2 - sq;
        if (!(std::abs(u) <= Tiny)) u = CubeRoot(u);
        if (!(std::abs(v) <= Tiny)) v = CubeRoot(v);
        r.Count = 1;
        r.Roots[0] = u + v - s;
    }
    return r;
}

std::optional<double> PolynomialSolver::LargestRootOfPolynomial(double a, double b, double c) {
    CubicRoots r = RootOfPolynomial(a, b, c);
    double largest = r.Roots[0];
    for (std::int32_t i = 1; i < r.Count; ++i) largest = Doubles::Max(largest, r.Roots[static_cast<std::size_t>(i)]);
    return largest;
}

Solution4 PolynomialSolver::RootOfPolynomial(double a, double b, double c, double d) {
    Solution4 s;
    // For x⁴ - 5x² + 4 the helper cubic is y³ + 5y² - 16y - 80 with largest root 4. Then R = 3 and
    // m = 0, and the factors x² - 3x + 2 and x² + 3x + 2 give 2, 1, -1 and -2.
    double y = *LargestRootOfPolynomial(-b, a * c - 4 * d, 4 * b * d - a * a * d - c * c);
    double R2 = a * a / 4 - b + y;
    double R, m;
    if (std::abs(R2) <= Tiny) {
        // R is zero: no division by it. The quartic is (x² + a x/2 + y/2)² − m² with m² = y²/4 − d.
        R = 0;
        m = std::sqrt(y * y / 4 - d);
    } else {
        R = std::sqrt(R2);  // NaN for a negative R²: no real roots below
        m = (a * y / 2 - c) / (2 * R);
    }
    double e1 = a / 2 - R;
    double e2 = a / 2 + R;
    double D1 = e1 * e1 - 4 * (y / 2 - m);
    double D2 = e2 * e2 - 4 * (y / 2 + m);
    if (D1 >= 0) {
        s.Count = 2;
        s.Roots[0] = (std::sqrt(D1) - e1) / 2;
        s.Roots[1] = (-e1 - std::sqrt(D1)) / 2;
    }
    if (D2 >= 0) {
        double r3 = (std::sqrt(D2) - e2) / 2;
        double r4 = (-e2 - std::sqrt(D2)) / 2;
        // The second pair moves to the front when the first factor has no real roots, so the used
        // slots are contiguous.
        std::size_t at = s.Count == 2 ? 2 : 0;
        s.Roots[at] = r3;
        s.Roots[at + 1] = r4;
        s.Count += 2;
    }
    return s;
}

bool SystemSolver::Solve(double a, double b, double c, double d, double e, double f, double& x, double& y) {
    double det = a * d - b * c;
    // Solves a x + c y = e and b x + d y = f. A determinant near zero or NaN returns false and
    // leaves x and y untouched.
    if (!(std::abs(det) > 1e-6)) return false;
    x = (d * e - c * f) / det;
    y = (a * f - b * e) / det;
    return true;
}

}  // namespace Tarnwell::Utils
