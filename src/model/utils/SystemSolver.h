#pragma once

namespace Tarnwell::Utils::SystemSolver {

// Solves a·x + c·y = e, b·x + d·y = f. False, leaving x and y untouched, unless the
// determinant a·d − b·c exceeds 1e-6 in magnitude.
bool Solve(double a, double b, double c, double d, double e, double f, double& x, double& y);

}  // namespace Tarnwell::Utils::SystemSolver
