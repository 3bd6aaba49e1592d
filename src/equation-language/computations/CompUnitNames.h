#pragma once
#include <string>

namespace Tarnwell::Lang::Computations::CompUnitNames {

// The reserved names of the built-in units, as the language's registry of reserved names spells
// them. dtmin and dtmax are reserved names only; no built-in unit carries them.
const std::string& StartTime();
const std::string& StopTime();
const std::string& Time();
const std::string& DT();
const std::string& DTMin();
const std::string& DTMax();
const std::string& RunCount();

}  // namespace Tarnwell::Lang::Computations::CompUnitNames
