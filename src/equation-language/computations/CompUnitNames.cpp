/*
 * Hands out the built-in units' names, each read once from the reserved-name registry and then
 * kept for the rest of the run, so the spelling has one source and callers share one string.
 */
#include "CompUnitNames.h"

#include "equation-language/syntax/SyntacticNameRegistry.h"

namespace Tarnwell::Lang::Computations::CompUnitNames {

namespace {
using Syntaxis::Terms::SyntacticNameCode;

// Copies the spelling into an owned string; a code must have a spelling, since value() is taken
// unchecked.
std::string NameOf(SyntacticNameCode code) { return std::string(Syntaxis::Terms::SyntacticNameRegistry::ToName(code).value()); }
}  // namespace

// The local static is filled on the first call, thread-safely, and the reference stays valid until
// program exit.
const std::string& StartTime() {
    static const std::string name = NameOf(SyntacticNameCode::StartTime);
    return name;
}
const std::string& StopTime() {
    static const std::string name = NameOf(SyntacticNameCode::StopTime);
    return name;
}
const std::string& Time() {
    static const std::string name = NameOf(SyntacticNameCode::Time);
    return name;
}
const std::string& DT() {
    static const std::string name = NameOf(SyntacticNameCode::DTime);
    return name;
}
const std::string& DTMin() {
    static const std::string name = NameOf(SyntacticNameCode::MinDTime);
    return name;
}
const std::string& DTMax() {
    static const std::string name = NameOf(SyntacticNameCode::MaxDTime);
    return name;
}
const std::string& RunCount() {
    static const std::string name = NameOf(SyntacticNameCode::RunCount);
    return name;
}

}  // namespace Tarnwell::Lang::Computations::CompUnitNames
