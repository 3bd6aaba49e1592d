// Element projectors and ranges: computed flags and range views.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/variables/TestModel.h"

namespace Tarnwell::Names::Variables::Testing {
namespace {

TEST(Projectors, AProjectorThatShowsNothing) {
    Model m;
    TestSpace* d = m.Diagram("D");
    PrincipalVariable& v = m.VariableOf(m.Item("x", d));
    PrincipalSpace& s = m.SpaceOf(d);
    // Gives v true flags to lose, so that the false results further down come from showing
    // nothing.
    v.SetDefined(true);
    v.IncReference();
    VariableProjector& vp = *v.Projector();
    VariableSpaceProjector& sp = *s.Projector();
    ASSERT_EQ(vp.Projected(), &v);
    EXPECT_TRUE(vp.IsEnabled() && vp.IsIncluded() && vp.IsDefined() && vp.IsReferenced() && vp.IsConnected());
    EXPECT_FALSE(sp.IsDegenerated());

    // Flags are read from the projected element every time; none is stored.
    vp.SetProjected(nullptr);
    sp.SetProjected(nullptr);
    EXPECT_FALSE(vp.IsEnabled() || vp.IsIncluded() || vp.IsResolved() || vp.IsDefined() || vp.IsConnected() ||
                 vp.IsReferenced());
    EXPECT_FALSE(sp.IsEnabled() || sp.IsIncluded() || sp.IsResolved() || sp.IsDefined() || sp.IsReferenced());
    // Degenerated works the other way round: a space that shows nothing counts as having no
    // variables, so it reads true.
    EXPECT_TRUE(sp.IsDegenerated());
    // Completeness is the exception: it still follows the principal while nothing is projected.
    // The first pass reads false, the second, after both SetComplete calls, true.
    for (bool complete : {false, true}) {
        if (complete) {
            v.SetComplete();
            s.SetComplete();
        }
        EXPECT_EQ(vp.IsComplete(), complete);
        EXPECT_EQ(sp.IsComplete(), complete);
    }
    // Both projectors go back to their principals before the model is destroyed.
    vp.SetProjected(&v);
    sp.SetProjected(&s);
}

// A handler subscribed to two changes at once is called for each in the place a handler of its own
// would have, and its token takes it off both.
TEST(Projectors, OneHandlerForTwoChangesKeepsItsPlaceInBoth) {
    Model m;
    TestSpace* d = m.Diagram("D");
    VariableProjector& p = *m.VariableOf(m.Item("x", d)).Projector();
    std::vector<std::string> calls;
    auto note = [&](const char* who) { return [&calls, who](Events::EventArgs&) { calls.emplace_back(who); }; };
    auto first = p.Subscribe(ProjectorEvent::ResolvedChanged, note("first"));
    auto both = p.Subscribe(ProjectorEvent::ResolvedChanged, ProjectorEvent::DefinedChanged, note("both"));
    auto last = p.Subscribe(ProjectorEvent::DefinedChanged, note("last"));
    // ResolvedChanged calls first and both, DefinedChanged calls both and last, and EnabledChanged
    // has no subscriber and adds nothing.
    p.Raise(ProjectorEvent::ResolvedChanged);
    p.Raise(ProjectorEvent::DefinedChanged);
    p.Raise(ProjectorEvent::EnabledChanged);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "both", "both", "last"}));
    calls.clear();
    // One Reset ends both subscriptions and leaves the other two handlers as they were.
    both.Reset();
    p.Raise(ProjectorEvent::ResolvedChanged);
    p.Raise(ProjectorEvent::DefinedChanged);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
}

TEST(Projectors, RangesMapMembersToTheirProjectorsLazily) {
    Model m;
    TestSpace* d = m.Diagram("D");
    std::vector<Variable*> members = {&m.VariableOf(m.Item("a", d)), &m.VariableOf(m.Item("b", d))};
    VariableProjectorRange range(members);
    EXPECT_EQ(range.Count(), 2);
    // Two projectors copied from index 1 fill slots 1 and 2; slots 0 and 3 must stay null.
    std::vector<VariableProjector*> array(4, nullptr);
    range.CopyTo(array, 1);
    EXPECT_EQ(array, (std::vector<VariableProjector*>{nullptr, members[0]->Projector(), members[1]->Projector(),
                                                      nullptr}));
    // From index 3 the first projector still fits, but the second would need slot 4 of an array of
    // four, so the copy stops there. The room is not checked in advance.
    EXPECT_THROW(range.CopyTo(array, 3), std::out_of_range);
    EXPECT_EQ(array[3], members[0]->Projector());  // written before the failure

    auto e = range.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), members[0]->Projector());
    ASSERT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());

    VariableProjectorRange empty(std::span<Variable* const>{});
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_FALSE(empty.GetEnumerator().MoveNext());
    // Index 4 is one past the end, which is allowed when there is nothing to copy.
    empty.CopyTo(array, 4);
}

TEST(Projectors, ProjectionsListEveryPrincipalInCollectionOrder) {
    Model m;
    TestSpace* d = m.Diagram("D");
    // Created as b, then a, but listed as a, then b: the order is not that of creation.
    m.VariableOf(m.Item("b", d));
    m.VariableOf(m.Item("a", d));
    VariableSystemProjector& sys = *m.system->Projector();
    std::vector<std::string> order;
    sys.VariableProjection().ForEach([&](VariableProjector& p) { order.push_back(p.Principal().ToString()); });
    EXPECT_EQ(order, (std::vector<std::string>{"D.a", "D.b"}));
    std::vector<VariableProjector*> copied(2);
    sys.VariableProjection().CopyTo(copied, 0);
    EXPECT_EQ(copied[0]->Principal().ToString(), "D.a");
    EXPECT_EQ(sys.SpaceProjection().Count(), 2);  // the project and D
    // A domain selected changes what projectors show, not what the projections list.
    TestDomain& domain = m.Domain("S");
    // S holds no copies, so both projectors now show nothing, and still both are counted.
    sys.SetProjectedDomain(&domain);
    EXPECT_EQ(sys.VariableProjection().Count(), 2);
}

}  // namespace
}  // namespace Tarnwell::Names::Variables::Testing
