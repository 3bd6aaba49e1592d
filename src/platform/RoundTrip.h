#pragma once
#include <string>

namespace Tarnwell::NumberText {

// The plain shortest round-trip text of a finite x, as the standard library lays it out: the
// shorter of fixed and exponent notation ("0.75", "2", "-0", "1e+21", "1e-07").
std::string ToRoundTrip(double x);

}  // namespace Tarnwell::NumberText
