#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "model/utils/Solution4.h"

// Real roots of monic cubics and quartics (connector arcs are clipped against ellipses with them).
namespace Tarnwell::Utils::PolynomialSolver {

struct CubicRoots {
    std::int32_t Count = 0;  // 1 or 3; a multiple root is repeated
    std::array<double, 3> Roots{};
};

// x³ + a x² + b x + c = 0.
CubicRoots RootOfPolynomial(double a, double b, double c);
// The largest real root of x³ + a x² + b x + c = 0; always present.
std::optional<double> LargestRootOfPolynomial(double a, double b, double c);
// x⁴ + a x³ + b x² + c x + d = 0.
Solution4 RootOfPolynomial(double a, double b, double c, double d);

}  // namespace Tarnwell::Utils::PolynomialSolver
