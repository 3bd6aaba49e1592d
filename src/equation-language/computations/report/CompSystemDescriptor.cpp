/*
 * Writes a computation graph to a stream as readable text, in two independent reports. One goes
 * through the units of a graph and gives each unit's state, formulas, neighbours, signal and
 * level. The other lists a domain's resolved units as numbered steps in three phases, then its
 * unresolved units as issues. Both mark results through the same counter test. The step order is
 * taken from the domain's branches and their traces as they stand, so these must be built before
 * the trace is described.
 */
#include "CompSystemDescriptor.h"

#include <array>

#include "equation-language/computations/CompExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/spaces/CompIndex.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations::CompSystemDescriptor {

namespace {

// A unit counts as a result when its counter is set, or, failing that, when the principal it is
// a partial copy of counts, up the chain of principals.
bool IsResult(const CompUnit& unit) {
    // A partial with counter 0 whose principal has counter 1 is accepted on the second pass. The
    // walk ends only at a set counter or a missing principal, so the chain must not loop.
    for (const CompUnit* u = &unit; u; u = u->Principal())
        if (u->Counter() != 0) return true;
    return false;
}

// A missing expression gives empty text, so a unit without a resolvent still gets its line, with
// nothing after the equals sign.
std::string TextOf(const CompExprPtr& e) { return e ? e->ToString() : std::string(); }

const char* LevelName(CompLevel level) {
    switch (level) {
    case CompLevel::Constant: return "Constant";
    case CompLevel::Parameter: return "Parameter";
    case CompLevel::Variable: return "Variable";
    case CompLevel::Iterant: return "Iterant";
    // None and values outside the enumeration both end at the return below the switch.
    case CompLevel::None: break;
    }
    return "None";
}

// One phase: the branches of its level, each root by the phase's word and then the rest of the
// branch's trace as calculations, numbered from 1.
void DescribePhase(CompDomain& domain, std::int32_t level, const char* heading, bool iterated,
                   std::ostream& out) {
    out << heading << "\n";
    // The number runs on across branches and restarts with each phase: a root with two
    // calculations takes steps 1 to 3, and the next branch's root is step 4.
    std::int32_t step = 1;
    for (DomainBranch* b : domain.Branches()[level].ToVector()) {
        out << "\n";
        CompUnit& root = b->Root();
        out << "    step " << NumberText::ToString(step++) << GetAppendix(root) << ". ";
        if (iterated) out << "iterate " << root.ToString() << "\n";
        else out << "set " << root.ToString() << " = " << TextOf(root.Resolvent()) << "\n";
        for (CompUnit* v : b->Trace()) {
            // The root already has its own step above; without this test a trace that contains it
            // would list it twice.
            if (v == &root) continue;
            out << "    step " << NumberText::ToString(step++) << GetAppendix(*v) << ". calculate " << v->ToString()
                << " = " << TextOf(v->Resolvent()) << "\n";
        }
    }
}

}  // namespace

std::string GetPrefix(const CompUnit& unit) { return IsResult(unit) ? "[*] " : ""; }

std::string GetAppendix(const CompUnit& unit) { return IsResult(unit) ? " [*]" : ""; }

void DescribeEnum(const CompUnitCollection& units, std::ostream& out) {
    out << "{";
    bool first = true;
    for (CompUnit* u : units) {
        if (!first) out << ", ";
        first = false;
        out << u->ToString();
    }
    out << "}";
}

void DescribeUnit(CompUnit& u, std::ostream& out) {
    const std::string p = GetPrefix(u);
    if (!u.IsDefined()) {
        out << "  - undefined " << p << u.ToString();
    } else {
        // The order matters: resolved wins, and only an unresolved unit is asked whether it is
        // post-initializable.
        const char* state = u.IsResolved() ? "resolved" : u.IsPostInitializable() ? "unresolved" : "disabled";
        out << "  - " << state << " " << p << u.ToString() << " := " << TextOf(u.RawExpr()) << " = "
            << TextOf(u.Resolvent());
    }
    out << "\n\n      that depends on ";
    DescribeEnum(u.Inputs(), out);
    out << "\n      that influences ";
    DescribeEnum(u.Outputs(), out);
    // Inputs and outputs are printed even when empty, as {}, while children and partials get a
    // line only when there are some.
    if (u.Children().Count() > 0) {
        out << "\n      that has children ";
        DescribeEnum(u.Children(), out);
    }
    if (u.Parent()) out << "\n      that has parent " << u.Parent()->ToString();
    if (u.PartialCount() > 0) {
        out << "\n      that has partial ";
        DescribeEnum(u.Partials(), out);
    }
    if (u.Principal()) out << "\n      that has principal " << u.Principal()->ToString();
    out << "\n      that returns signal " << u.Signal().ToString() << " of level " << LevelName(u.Level());
    // The index is read through the unit's space, so the unit must have one.
    if (const CompIndex* index = u.Space()->Index()) {
        // The sub-index of an array names the unit of its result; other indices name nothing.
        out << "\n      that has index at ";
        if (CompUnit* array = index->ArrayUnit()) out << array->ToString();
    }
    out << "\n";
}

void DescribeUnits(const CompGraph& graph, std::ostream& out) {
    const std::int32_t n = graph.Units().Count();
    if (n < 1) return;
    out << "There are " << NumberText::ToString(n)
        << " variables defined in the graph, where the resulting variables are marked as [*]:\n\n";
    for (CompUnit* u : graph.Units()) {
        DescribeUnit(*u, out);
        out << "\n";
    }
}

void DescribeTrace(CompDomain& domain, std::ostream& out) {
    const std::int32_t r = domain.ResolvedUnits().Count();
    const std::int32_t q = domain.UnresolvedUnits().Count();
    const std::int32_t n = domain.Units().Count();
    if (r > 0) {
        out << "The resolving algorithm for " << NumberText::ToString(r) << " of " << NumberText::ToString(n)
            << " variable(s) is listed below, where the resulting steps are marked as [*]:\n\n";
        // Only this phase prints its roots with a formula, as "set"; the other two print them as
        // "iterate".
        DescribePhase(domain, 1, "  I. Initialization phase", false, out);
        out << "\n";
        DescribePhase(domain, 2, "  II. Parametrization phase", true, out);
        out << "\n";
        DescribePhase(domain, 4, "  III. Iteration phase", true, out);
        out << "\n";
    }
    if (q > 0) {
        out << "  Appendix. There (is)are " << NumberText::ToString(q) << " of " << NumberText::ToString(n)
            << " unresolved variable(s) listed below, where the resulting variables are marked as [*]:\n\n";
        std::int32_t i = 1;
        for (CompUnit* u : domain.UnresolvedUnits()) {
            // The separator goes before each issue but the first, so two issues end in ";" and "."
            // respectively.
            if (i > 1) out << ";\n";
            out << "    issue " << NumberText::ToString(i++) << GetAppendix(*u) << ". " << u->ToString();
        }
        out << ".\n";
    }
}

}  // namespace Tarnwell::Lang::Computations::CompSystemDescriptor
