#pragma once
#include <ostream>
#include <string>

namespace Tarnwell::Lang::Computations {

class CompGraph;
class CompDomain;
class CompUnit;
class CompUnitCollection;

// The developers' plain-text report of a system of equations: every unit with its state, links,
// signal and level, and per domain the order in which resolution computes the units, phase by
// phase, then the units that could not be resolved. Lines end with "\n".
namespace CompSystemDescriptor {

// The units of a graph (the caller passes the system); nothing for a graph without units.
void DescribeUnits(const CompGraph& graph, std::ostream& out);
// The resolution trace of a domain; nothing when it has neither resolved nor unresolved units.
void DescribeTrace(CompDomain& domain, std::ostream& out);

void DescribeUnit(CompUnit& unit, std::ostream& out);
// "{a, b}" without a line end.
void DescribeEnum(const CompUnitCollection& units, std::ostream& out);
// "[*] " and " [*]" for a unit that counts as a result, else the empty string.
std::string GetPrefix(const CompUnit& unit);
std::string GetAppendix(const CompUnit& unit);

}  // namespace CompSystemDescriptor

}  // namespace Tarnwell::Lang::Computations
