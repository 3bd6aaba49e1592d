/*
 * Checks the text reports on a computation graph: the list of units with their links, signal and
 * level, and the trace of the resolving steps by phase with an appendix of unresolved units. The
 * fixture builds one small graph that mixes resolved, iterated, unresolved and undefined units,
 * and its tests compare the written text literally. The remaining tests cover empty and fully
 * resolved graphs, the result mark of partial copies and units of an indexed space. Any change of
 * wording, spacing or order in the reports shows up here.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "../CompTesting.h"
#include "../terms/TermTesting.h"
#include "equation-language/computations/report/CompSystemDescriptor.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

// Gives the empty string when the descriptor writes nothing, which the test of empty graphs relies
// on.
std::string Units(const CompGraph& g) {
    std::ostringstream out;
    CompSystemDescriptor::DescribeUnits(g, out);
    return out.str();
}
std::string Trace(CompDomain& d) {
    std::ostringstream out;
    CompSystemDescriptor::DescribeTrace(d, out);
    return out.str();
}

// a is a constant result, b computed from it, g iterated with h computed from it; c reads an
// undefined unit zz, d reads the undefined e, f has no equation.
struct ReportFixture : ::testing::Test {
    // The system is declared first because members are initialized in order and the units below
    // are references into it.
    TestSystem t;
    CompUnit& a = t.Unit("a");
    // Units made with 0, b and h, are listed without the result mark [*]; those made without a
    // number carry it.
    CompUnit& b = t.Unit("b", 0);
    CompUnit& g = t.Unit("g");
    CompUnit& h = t.Unit("h", 0);
    CompUnit& c = t.Unit("c");
    CompUnit& d = t.Unit("d");

    void SetUp() override {
        // These two never get a term, so they stay undefined; they are made here by name so that
        // they count as results, unlike zz.
        t.Unit("e");
        t.Unit("f");
        TermSystem::Set(a, IntegerTerm::Make(2));
        // The last argument selects the operator: 2 prints as * and 0 as + in the reports.
        TermSystem::Set(b, NumericDiTerm::Make(VariableTerm::Make("a"), IntegerTerm::Make(3), 2));
        // Only g is given the level. The trace still lists h in the iteration phase, because it is
        // computed from g.
        g.SetLevel(CompLevel::Iterant);
        TermSystem::Set(g, NumericDiTerm::Make(VariableTerm::Make("a"), IntegerTerm::Make(1), 0));
        TermSystem::Set(h, NumericDiTerm::Make(VariableTerm::Make("g"), IntegerTerm::Make(2), 2));
        // This is the first mention of zz, and reading it brings the ninth unit into the graph,
        // unmarked and without an equation. It leaves c unresolved although b is resolved.
        TermSystem::Set(c, NumericDiTerm::Make(VariableTerm::Make("b"), VariableTerm::Make("zz"), 0));
        TermSystem::Set(d, VariableTerm::Make("e"));
    }
};

TEST_F(ReportFixture, TraceListsPhasesStepsAndUnresolvedUnits) {
    // The counts add up to the nine units: a, b, g and h are resolved, and c, d, e, f and zz are
    // not. Step numbers start again in each phase, a phase without steps keeps its heading, and
    // the last issue ends with a period instead of a semicolon.
    EXPECT_EQ(Trace(t.Root()),
              "The resolving algorithm for 4 of 9 variable(s) is listed below, where the resulting steps are marked as [*]:\n"
              "\n"
              "  I. Initialization phase\n"
              "\n"
              "    step 1 [*]. set a = 2\n"
              "    step 2. calculate b = (a * 3)\n"
              "\n"
              "  II. Parametrization phase\n"
              "\n"
              "  III. Iteration phase\n"
              "\n"
              "    step 1 [*]. iterate g\n"
              "    step 2. calculate h = (g * 2)\n"
              "\n"
              "  Appendix. There (is)are 5 of 9 unresolved variable(s) listed below, where the resulting variables "
              "are marked as [*]:\n"
              "\n"
              "    issue 1 [*]. c;\n"
              "    issue 2 [*]. d;\n"
              "    issue 3 [*]. e;\n"
              "    issue 4 [*]. f;\n"
              "    issue 5. zz.\n");
}

TEST_F(ReportFixture, UnitsAreListedWithStateLinksSignalAndLevel) {
    const std::string units = Units(*t.system);
    // Searching backwards from position 0 can match only at the start, so this tests the heading
    // as a prefix.
    EXPECT_EQ(units.rfind("There are 9 variables defined in the graph, where the resulting variables are marked as [*]:\n\n", 0), 0u);
    // Each entry is searched for on its own, so the order of the units is left open. The order
    // within a list of links is not: g must stand before b. An undefined unit has no := part.
    for (const char* entry : {
             "  - resolved [*] a := 2 = 2\n"
             "\n"
             "      that depends on {}\n"
             "      that influences {g, b}\n"
             "      that returns signal [Integer, Discrete (undefined)] of level Variable\n"
             "\n",
             "  - unresolved [*] d := e = e\n"
             "\n"
             "      that depends on {e}\n"
             "      that influences {}\n"
             "      that returns signal [None (undefined)] of level Variable\n"
             "\n",
             "  - undefined [*] e\n"
             "\n"
             "      that depends on {}\n"
             "      that influences {d}\n"
             "      that returns signal [None (undefined)] of level Variable\n"
             "\n",
         })
        EXPECT_NE(units.find(entry), std::string::npos) << entry << "\nin\n" << units;
    EXPECT_NE(units.find("  - resolved [*] g := (a + 1) = (a + 1)\n"), std::string::npos);
    EXPECT_NE(units.find("of level Iterant\n"), std::string::npos);
    // No unit of the fixture lies in an indexed space, so the index line must be missing
    // altogether.
    EXPECT_EQ(units.find("that has index at"), std::string::npos);
}

TEST(CompSystemDescriptorTest, EmptyGraphsWriteNothingAndAResolvedDomainNoAppendix) {
    TestSystem t;
    // An empty graph, root domain or subdomain gives no text at all, not even a heading with a
    // count of zero.
    EXPECT_EQ(Units(*t.system), "");
    EXPECT_EQ(Trace(t.Root()), "");
    EXPECT_EQ(Trace(t.SubDomain()), "");
    // With its one unit resolved, the domain is listed without an appendix, but the two empty
    // phases keep their headings.
    TermSystem::Set(t.Unit("a"), IntegerTerm::Make(1));
    EXPECT_EQ(Trace(t.Root()),
              "The resolving algorithm for 1 of 1 variable(s) is listed below, where the resulting steps are marked as [*]:\n"
              "\n  I. Initialization phase\n\n    step 1 [*]. set a = 1\n"
              "\n  II. Parametrization phase\n\n  III. Iteration phase\n\n");
}

// A partial copy without a counter is a result through its principal's.
TEST(CompSystemDescriptorTest, ResultMarksFollowTheChainOfPrincipals) {
    TestSystem t;
    TestUnit& p = t.MakeTestUnit("p");
    p.active = Reads({});
    CompDomain& sub = t.SubDomain();
    // The copy for the subdomain must be made before it can be looked up and dereferenced in the
    // next line.
    p.Partials().PreActivate(sub);
    CompUnit& q = *p.Partials()[sub];
    // The copy's own counter has to be 0 here, or the marks below would not show that they come
    // from the principal.
    ASSERT_EQ(q.Counter(), 0);
    EXPECT_EQ(CompSystemDescriptor::GetPrefix(q), "[*] ");
    EXPECT_EQ(CompSystemDescriptor::GetAppendix(q), " [*]");
    // Without a counter on either, neither is a result (collection held off meanwhile).
    GCSuspension hold(*t.system);
    // The suspension has to be in place before the counter drops, because both units are still
    // read below.
    p.SetCounter(0);
    EXPECT_EQ(CompSystemDescriptor::GetPrefix(q), "");
    EXPECT_EQ(CompSystemDescriptor::GetAppendix(q), "");
    std::ostringstream out;
    CompSystemDescriptor::DescribeUnit(q, out);
    // The description of a copy names its principal on a line of its own, whether or not either
    // counts as a result.
    EXPECT_NE(out.str().find("\n      that has principal " + p.ToString() + "\n"), std::string::npos) << out.str();
}

TEST(CompSystemDescriptorTest, AUnitOfAnIndexedSpaceNamesItsIndex) {
    TestSystem t;
    Indices::RangeIndex range({nullptr}, nullptr);
    // The space is given the address of the local index, so the unit is described while that index
    // is in scope.
    auto* space = t.system->MakeSpace<IndexedSpace>(t.RootSpace(), "(array-0)", &range);
    CompUnit& u = *space->HiddenUnits().Allocate("(value)");
    std::ostringstream out;
    CompSystemDescriptor::DescribeUnit(u, out);
    // Comparing from the last "of level" to the end also proves that the index line closes the
    // description. This index prints as nothing, so the line ends right after "at ".
    EXPECT_EQ(out.str().substr(out.str().rfind("of level")), "of level Variable\n      that has index at \n");
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
