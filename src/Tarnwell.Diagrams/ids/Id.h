#pragma once
#include <string>

namespace Tarnwell::Diagrams::Ids::Id {

// A new element id: a random GUID in the 8-4-4-4-12 form, lower-case hexadecimal digits.
std::string Gen();

}  // namespace Tarnwell::Diagrams::Ids::Id
