// Between selections the projectors follow additions, removals and flag changes of the live
// model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HeapCounter.h"
#include "model/variables/TestModel.h"
#include "model/variables/Trace.h"

namespace Tarnwell::Names::Variables::Testing {
namespace {

// One diagram D with its principal space, the system projector and a trace for events. No
// sub-model is selected at first, so projectors show the principals until a test selects a domain.
class LivePath : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so an initializer may use the ones
    // above it: d needs m, and space needs both. With m moved below them, Diagram would be called
    // on a model that does not exist yet.
    LivePath() : d(m.Diagram("D")), space(m.SpaceOf(d)), projector(*m.system->Projector()) {}
    Model m;
    TestSpace* d;
    PrincipalSpace& space;
    VariableSystemProjector& projector;
    Trace trace;
};

TEST_F(LivePath, APrincipalVariableIsProjectedBeforeItsCollectionsHearOfIt) {
    TestItem* x = m.Item("x", d);
    std::vector<std::string> seen;
    // The inner lambda takes where by value because the parameter ends when record returns, and
    // seen by reference because the test reads it afterwards.
    auto record = [&](const char* where) {
        return [&seen, where](VariableProjectorEventArgs& e) {
            seen.push_back(std::string(where) + (e.Projector->Projected() ? " projected" : " empty"));
        };
    };
    auto s1 = space.Projector()->VariableProjection().Subscribe(ProjectionEvent::ProjectorAdding, record("space"));
    auto s2 = projector.VariableProjection().Subscribe(ProjectionEvent::ProjectorAdding, record("system"));
    PrincipalVariable& v = m.VariableOf(x);
    // Both handlers run on ProjectorAdding, before the addition is complete, and still find an
    // element on the projector. The space's collection hears of it before the system's.
    EXPECT_EQ(seen, (std::vector<std::string>{"space projected", "system projected"}));
    EXPECT_TRUE(v.Projector()->IsEnabled());
    EXPECT_EQ(v.Projector()->IsIncluded(), v.Projector()->IsEnabled());
}

TEST_F(LivePath, APrincipalVariableOfASpaceTheSelectedDomainLacksStaysUnprojected) {
    TestDomain& domain = m.Domain("S");
    // S holds no copy of D, so the variable added below has nothing to show. Selecting before the
    // trace starts keeps the selection's own events out of the expected lines.
    projector.SetProjectedDomain(&domain);
    trace.Watch(projector);
    trace.Watch(*space.Projector());
    PrincipalVariable& v = m.VariableOf(m.Item("x", d));
    // The announcements nest: Adding goes from the space to the system, Added from the system back
    // to the space. They go out although the projector shows nothing.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "S:D.Variables ProjectorAdding V:D.x",
                               "sys.Variables ProjectorAdding V:D.x",
                               "sys.Variables ProjectorAdded V:D.x",
                               "S:D.Variables ProjectorAdded V:D.x",
                           }));
    EXPECT_EQ(v.Projector()->Projected(), nullptr);
}

TEST_F(LivePath, ACopyInADomainThatIsNotSelectedChangesNoProjector) {
    PrincipalVariable& v = m.VariableOf(m.Item("x", d));
    TestDomain& domain = m.Domain("S");
    trace.WatchAll(projector);
    CopyVariable& copy = CopyOf(v, domain);
    domain.Include(copy);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(v.Projector()->Projected(), &v);
}

TEST_F(LivePath, ASpaceCopyEnteringTheSelectedDomain) {
    TestDomain& domain = m.Domain("S");
    projector.SetProjectedDomain(&domain);
    trace.Watch(projector);
    trace.Watch(*space.Projector());
    // The domain's own Adding event is written into the same list, which fixes its place: after
    // ProjectorEnabling, before the projector changes its element.
    auto sub = domain.Spaces().Subscribe(MemberEvent::Adding,
                                         [&](VariableSpaceEventArgs&) { trace.lines.push_back("domain SpaceAdding"); });
    CopySpace& copy = CopyOf(space, domain);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "sys.Spaces ProjectorEnabling S:D",
                               "domain SpaceAdding",
                               "S:D ProjectedChanged",
                               "S:D EnabledChanged",
                               "sys.Spaces ProjectorEnabled S:D",
                           }));
    EXPECT_EQ(space.Projector()->Projected(), &copy);
    // A copy only enables the projector. Inclusion is a step of its own, made by Include below
    // with its own three events.
    EXPECT_FALSE(space.Projector()->IsIncluded());

    trace.Clear();
    domain.Include(copy);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "sys.Spaces ProjectorIncluding S:D",
                               "S:D IncludedChanged",
                               "sys.Spaces ProjectorIncluded S:D",
                           }));
}

TEST_F(LivePath, ARangeOfCopiesIsProjectedWholeBeforeAnyEvent) {
    std::vector<PrincipalVariable*> principals;
    std::vector<INamed*> items;
    for (const char* name : {"p", "q", "r"}) {
        TestItem* item = m.Item(name, d);
        items.push_back(item);
        principals.push_back(&m.VariableOf(item));
    }
    TestDomain& domain = m.Domain("S");
    CopySpace& copySpace = CopyOf(space, domain);
    projector.SetProjectedDomain(&domain);

    std::vector<std::string> seen;
    std::vector<Events::Subscription> subs;
    for (PrincipalVariable* p : principals) {
        VariableProjector* vp = p->Projector();
        // vp is captured by value, as it ends with each pass of the loop while the handler lives
        // on.
        subs.push_back(vp->Subscribe(ProjectorEvent::ProjectedChanged, [&, vp](Events::EventArgs&) {
            bool all = true;
            for (PrincipalVariable* q : principals) all = all && q->Projector()->Projected() != nullptr;
            seen.push_back(std::string("projected ") + (all ? "all set" : "partly set"));
        }));
        subs.push_back(vp->Subscribe(ProjectorEvent::EnabledChanged,
                                     [&](Events::EventArgs&) { seen.push_back("enabled"); }));
    }
    std::vector<std::string> ranges;
    subs.push_back(space.Projector()->VariableProjection().Subscribe(
        ProjectionRangeEvent::ProjectorRangeEnabling,
        [&](VariableProjectorRangeEventArgs& e) { ranges.push_back("space " + std::to_string(e.Range.Count())); }));
    subs.push_back(projector.VariableProjection().Subscribe(
        ProjectionRangeEvent::ProjectorRangeEnabling,
        [&](VariableProjectorRangeEventArgs& e) { ranges.push_back("system " + std::to_string(e.Range.Count())); }));

    // The three copies come in one call. Were they projected one by one, the first
    // ProjectedChanged handler would find q and r still null and write "partly set".
    // EnabledChanged waits until the last ProjectedChanged is out.
    copySpace.AllocateItemRange(items);
    EXPECT_EQ(seen, (std::vector<std::string>{"projected all set", "projected all set", "projected all set",
                                              "enabled", "enabled", "enabled"}));
    EXPECT_EQ(ranges, (std::vector<std::string>{"space 3", "system 3"}));
}

TEST_F(LivePath, CompletenessOfAPrincipalWithoutCopyReachesItsProjector) {
    PrincipalVariable& lone = m.VariableOf(m.Item("lone", d));
    PrincipalVariable& copied = m.VariableOf(m.Item("copied", d));
    TestDomain& domain = m.Domain("S");
    CopyOf(copied, domain);
    projector.SetProjectedDomain(&domain);
    trace.Watch(projector);
    trace.Watch(*space.Projector());
    trace.Watch(*lone.Projector());
    trace.Watch(*copied.Projector());
    lone.SetComplete();
    // Without a copy the principal itself reports: its projector first, then the system, then the
    // space. The copied variable further down puts its own projector last instead.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "V:D.lone CompleteChanged",
                               "sys.Variables ProjectorCompleteChanged V:D.lone",
                               "S:D.Variables ProjectorCompleteChanged V:D.lone",
                           }));
    trace.Clear();
    // The copy follows its principal; its own hooks report it, in the domain's collections.
    copied.SetComplete();
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "sys.Variables ProjectorCompleteChanged V:D.copied",
                               "S:D.Variables ProjectorCompleteChanged V:D.copied",
                               "V:D.copied CompleteChanged",
                           }));
}

TEST_F(LivePath, TheFirstVariableOfTheShownGraphEndsItsDegeneration) {
    // The space of D already exists here, so a space alone does not end the degeneration; a
    // variable does.
    EXPECT_TRUE(projector.IsDegenerated());
    trace.Watch(projector);
    m.VariableOf(m.Item("x", d));
    EXPECT_FALSE(projector.IsDegenerated());
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "sys DegeneratedChanged"), 1);
}

TEST_F(LivePath, AFlagChangeNobodyHearsRaisesNothingAndAllocatesNothing) {
    PrincipalVariable& x = m.VariableOf(m.Item("x", d));
    x.SetComplete();
    // Creation and SetComplete come before the counter starts, so only the four calls below are
    // measured.
    const std::int64_t before = m.system->ReferenceCount();
    ::Tarnwell::Testing::HeapCounter::Scope counting;
    x.SetDefined(true);
    x.SetResolved(false);
    x.IncReference();
    x.DecReference();
    EXPECT_EQ(::Tarnwell::Testing::HeapCounter::Allocations(), 0);
    EXPECT_EQ(m.system->ReferenceCount(), before);
}

}  // namespace
}  // namespace Tarnwell::Names::Variables::Testing
