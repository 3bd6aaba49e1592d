// The state facets: dependencies and phantoms, periods, defined and resolved flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/events/NotSupportedException.h"
#include "model/variables/TestModel.h"
#include "model/variables/facets/PhantomVariable.h"
#include "model/variables/graph/VariablePeriod.h"

namespace Tarnwell::Names::Variables::Testing {
namespace {

NamePathPtr Path(const char* text) { return NamePath::FromString(text); }

// Gives each test a fresh model with one diagram, D, holding the variables x and y. The members
// must stay declared in this order, because d is built from m, and x and y from both.
class Facets : public ::testing::Test {
protected:
    Facets() : d(m.Diagram("D")), x(m.VariableOf(m.Item("x", d))), y(m.VariableOf(m.Item("y", d))) {}
    // Returns how often v raises the event while action runs. Earlier raisings are not counted, so
    // a test can set up its state first.
    int Count(Variable& v, ElementEvent kind, const std::function<void()>& action) {
        int n = 0;
        auto sub = v.Subscribe(kind, [&](ElementEventArgs&) { ++n; });
        action();
        return n;
    }
    Model m;
    TestSpace* d;
    PrincipalVariable& x;
    PrincipalVariable& y;
};

TEST(Periods, IndexesAndTheirRefusals) {
    struct Case {
        int period;
        int index;  // -1: refused
        int grid;   // -1: refused
    };
    // Periods 0, 1 and 2 map to 1, 2 and 0 in both numberings. Period 3 has a period index but no
    // input or output index, and 4 is refused by each of the three functions.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 2, 2}, Case{2, 0, 0}, Case{3, 3, -1}, Case{4, -1, -1}}) {
        SCOPED_TRACE(c.period);
        const auto p = static_cast<VariablePeriod>(c.period);
        if (c.index < 0) EXPECT_THROW(DependentVariable::GetPeriodIndex(p), std::invalid_argument);
        else EXPECT_EQ(DependentVariable::GetPeriodIndex(p), c.index);
        if (c.grid < 0) {
            EXPECT_THROW(DependentVariable::GetInputPeriodIndex(p), std::invalid_argument);
            EXPECT_THROW(DependentVariable::GetOutputPeriodIndex(p), std::invalid_argument);
        } else {
            EXPECT_EQ(DependentVariable::GetInputPeriodIndex(p), c.grid);
            EXPECT_EQ(DependentVariable::GetOutputPeriodIndex(p), c.grid);
        }
    }
    EXPECT_EQ(VariablePeriodConverter::FromTiming(2), VariablePeriod::Init);
    EXPECT_THROW(VariablePeriodConverter::FromTiming(4), std::invalid_argument);
    EXPECT_THROW(VariablePeriodConverter::FromTiming(-1), std::invalid_argument);
}

TEST_F(Facets, OneMissingNameReferencedTwiceIsOnePhantomOfCountTwo) {
    std::vector<std::string> inputs;
    // Records the name of each member added to the cell, so a second phantom for the same name
    // would show as a second entry.
    auto sub = x.Inputs(1, 0).Subscribe(MemberEvent::Added,
                                        [&](VariableEventArgs& e) { inputs.push_back(e.Member->ToString()); });
    // The first reference creates the phantom and disconnects x. The second finds it by name and
    // only raises its count to 2, so the event comes once.
    const int connected = Count(x, ElementEvent::ConnectedChanged, [&] {
        x.AddPhantomRef(1, 0, Path("Missing"));
        x.AddPhantomRef(1, 0, Path("Missing"));
    });
    EXPECT_EQ(connected, 1);
    EXPECT_FALSE(x.IsConnected());
    EXPECT_EQ(x.PhantomRefCount(1, 0, Path("Missing")), 2);
    EXPECT_EQ(inputs, (std::vector<std::string>{"Missing"}));
    PhantomVariable* phantom = x.Phantom(1, 0, Path("Missing"));
    ASSERT_NE(phantom, nullptr);
    EXPECT_FALSE(phantom->IsResolved() || phantom->IsDefined() || phantom->IsConnected());
    EXPECT_EQ(phantom->IncompleteCount(), 1);
    EXPECT_THROW(phantom->Projector(), NotSupportedException);
    EXPECT_THROW(phantom->CreateArgument(), NotSupportedException);

    x.RemovePhantomRef(1, 0, Path("Missing"));
    EXPECT_FALSE(x.IsConnected());
    // The count goes from 1 to 0 here, which removes the phantom and reconnects x. The removal
    // before it went from 2 to 1 and changed nothing visible.
    EXPECT_EQ(Count(x, ElementEvent::ConnectedChanged, [&] { x.RemovePhantomRef(1, 0, Path("Missing")); }), 1);
    EXPECT_TRUE(x.IsConnected());
    EXPECT_EQ(x.Inputs(1, 0).Count(), 0);
}

TEST_F(Facets, TwoMissingNamesDisconnectOnce) {
    // The two phantoms sit in different cells but share one disconnection count on x. It goes 0,
    // 1, 2, and the event is raised only on leaving 0.
    EXPECT_EQ(Count(x, ElementEvent::ConnectedChanged,
                    [&] {
                        x.AddPhantomRef(0, 0, Path("P"));
                        x.AddPhantomRef(2, 1, Path("Q"));
                    }),
              1);
    EXPECT_EQ(x.DisconnectionCount(), 2);
}

TEST_F(Facets, DeactivationReconnectsAVariableAndEmptiesItsPhantoms) {
    x.AddPhantomRef(0, 0, Path("P"));
    x.AddPhantomRef(1, 2, Path("Q"));
    int removed = 0;
    auto sub = x.Inputs(1, 2).Subscribe(MemberEvent::Removed, [&](VariableEventArgs&) { ++removed; });
    int connected = 0;
    // Subscribed after both phantoms were added, so the counter sees the reconnection and not the
    // earlier disconnection.
    auto subC = x.Subscribe(ElementEvent::ConnectedChanged, [&](ElementEventArgs&) { ++connected; });
    // Removing x drops both phantoms in one go: the connected event comes once, not once per
    // phantom, and cell (1, 2) announces the loss of Q. Only y is left in the graph.
    m.SpaceOf(d).RemoveVariable(x);
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(m.system->Variables().Count(), 1);
}

TEST_F(Facets, InputReferencesAreCountedPerCellOnBothSides) {
    // Both ends write to one list, which makes the order between the input side and the dependent
    // side testable.
    std::vector<std::string> events;
    auto s1 = x.Inputs(1, 1).Subscribe(MemberEvent::Adding, [&](VariableEventArgs&) { events.push_back("in adding"); });
    auto s2 = y.Dependents(1, 1).Subscribe(MemberEvent::Adding,
                                           [&](VariableEventArgs&) { events.push_back("out adding"); });
    // Reads the other side from inside the event: by the time x announces its new input, y must
    // already list x as a dependent.
    auto s3 = x.Inputs(1, 1).Subscribe(MemberEvent::Added, [&](VariableEventArgs&) {
        events.push_back("in added, out has " + std::to_string(y.Dependents(1, 1).Count()));
    });
    auto s4 = y.Dependents(1, 1).Subscribe(MemberEvent::Removed,
                                           [&](VariableEventArgs&) { events.push_back("out removed"); });
    x.AddInputRef(1, 1, y);
    // A repeated reference only raises the count to 2. It adds no member, so the list of events
    // stays at three entries.
    x.AddInputRef(1, 1, y);
    EXPECT_EQ(events, (std::vector<std::string>{"in adding", "out adding", "in added, out has 1"}));
    EXPECT_EQ(x.InputRefCount(1, 1, y), 2);
    EXPECT_EQ(x.Inputs(1, 1).Members().front(), &y);
    EXPECT_EQ(y.Dependents(1, 1).Members().front(), &x);
    EXPECT_TRUE(x.IsConnected());
    x.RemoveInputRef(1, 1, y);
    // One reference is still held, so both sides keep their member until the second removal.
    EXPECT_EQ(y.Dependents(1, 1).Count(), 1);
    x.RemoveInputRef(1, 1, y);
    EXPECT_EQ(events.back(), "out removed");
    EXPECT_EQ(x.Inputs(1, 1).Count(), 0);
    EXPECT_THROW(x.RemoveInputRef(1, 1, y), ConsistencyException);
}

// A variable's counts of references to its inputs, kept in a row for a few inputs and hashed for
// more: at either size each input counts its own, leaves the inputs with its last one, and one
// removal more is refused.
TEST_F(Facets, InputReferencesAreCountedApartForFewAndManyInputs) {
    for (int count : {4, 20}) {
        SCOPED_TRACE(count);
        std::vector<PrincipalVariable*> inputs;
        // Both rounds share the diagram, so the count is part of the name: "i4_0" and "i20_0" do
        // not collide.
        for (int i = 0; i < count; ++i)
            inputs.push_back(&m.VariableOf(m.Item(("i" + std::to_string(count) + "_" + std::to_string(i)).c_str(), d)));
        // Gives 1, 2, 3, 1, 2, 3 and so on, so neighbouring inputs have different counts and a
        // mix-up between them would show.
        auto refs = [](std::size_t i) { return static_cast<int>(i % 3) + 1; };
        for (std::size_t i = 0; i < inputs.size(); ++i)
            for (int k = 0; k < refs(i); ++k) x.AddInputRef(1, 1, *inputs[i]);
        EXPECT_EQ(x.Inputs(1, 1).Count(), count);
        for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(x.InputRefCount(1, 1, *inputs[i]), refs(i));
        // An input that was not referenced has count 0; asking for it is no error.
        EXPECT_EQ(x.InputRefCount(1, 1, y), 0);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            for (int k = 0; k < refs(i); ++k) x.RemoveInputRef(1, 1, *inputs[i]);
            EXPECT_EQ(x.InputRefCount(1, 1, *inputs[i]), 0);
            EXPECT_FALSE(x.Inputs(1, 1).Contains(*inputs[i]));
            EXPECT_THROW(x.RemoveInputRef(1, 1, *inputs[i]), ConsistencyException);
            // Taking one input out must leave the next one's count as it was, whichever way the
            // counts are stored.
            if (i + 1 < inputs.size()) {
                EXPECT_EQ(x.InputRefCount(1, 1, *inputs[i + 1]), refs(i + 1));
            }
        }
        EXPECT_EQ(x.Inputs(1, 1).Count(), 0);
    }
}

// A member list is searched while short and indexed once long: both forms keep the same members
// in the same order as they grow past the bound and shrink under it again.
TEST_F(Facets, MembersKeepTheirOrderAsTheListGrowsAndShrinksPastItsIndex) {
    std::vector<PrincipalVariable*> readers;
    for (int i = 0; i < 40; ++i) readers.push_back(&m.VariableOf(m.Item(("r" + std::to_string(i)).c_str(), d)));
    // A plain model of the member list: each addition and removal is repeated on it, and check
    // compares the two.
    std::vector<Variable*> expected;
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const auto members = y.Dependents(1, 1).Members();
        EXPECT_EQ(std::vector<Variable*>(members.begin(), members.end()), expected);
        // Looks from both sides: y must list the reader as a dependent exactly when the reader
        // lists y as an input.
        for (PrincipalVariable* r : readers) {
            const bool in = std::find(expected.begin(), expected.end(), r) != expected.end();
            EXPECT_EQ(y.Dependents(1, 1).Contains(*r), in);
            EXPECT_EQ(r->Inputs(1, 1).Contains(y), in);
        }
    };
    auto remove = [&](PrincipalVariable* r) {
        r->RemoveInputRef(1, 1, y);
        // Removal fills the gap with the last member instead of shifting the rest. Taking out
        // readers[3] first moves readers[39] to position 3; taking out readers[39] next finds it
        // there and replaces it with readers[38].
        auto at = std::find(expected.begin(), expected.end(), r);
        *at = expected.back();
        expected.pop_back();
    };
    for (PrincipalVariable* r : readers) {
        r->AddInputRef(1, 1, y);
        expected.push_back(r);
    }
    check("all added");
    // These 25 removals leave 15 of the 40 members. They jump around the list so that members
    // already moved into a gap are moved or removed again.
    for (int i : {3, 39, 0, 17, 25, 8, 31, 12, 36, 20, 5, 28, 14, 33, 1, 22, 10, 38, 19, 27, 6, 30, 15, 35, 2})
        remove(readers[static_cast<std::size_t>(i)]);
    check("shrunk under the bound");
    // Ten of the removed readers come back, making 25 members. They go to the end, not to their
    // old positions.
    for (int i : {3, 39, 0, 17, 25, 8, 31, 12, 36, 20}) {
        readers[static_cast<std::size_t>(i)]->AddInputRef(1, 1, y);
        expected.push_back(readers[static_cast<std::size_t>(i)]);
    }
    check("grown past it again");
    // Reader 3 was removed and added again, reader 4 stayed throughout. Both are members now, so a
    // second addition is refused either way.
    EXPECT_THROW(y.Dependents(1, 1).PrepareAdd(*readers[3]), std::invalid_argument);
    EXPECT_THROW(y.Dependents(1, 1).PrepareAdd(*readers[4]), std::invalid_argument);
}

TEST_F(Facets, DefinedContainersCountTheirDefinedChildren) {
    PrincipalSpace& empty = m.SpaceOf(m.Diagram("E"));
    // A space with no variables has no undefined child, so it counts as defined.
    EXPECT_TRUE(empty.IsDefined());
    int spaceDefined = 0;
    auto sub = empty.Subscribe(ElementEvent::DefinedChanged, [&](ElementEventArgs&) { ++spaceDefined; });
    // The new variable starts undefined, which turns the space undefined and raises the event for
    // the first time.
    PrincipalVariable& v = m.VariableOf(m.Item("v", dynamic_cast<TestSpace*>(&empty.Named())));
    EXPECT_FALSE(empty.IsDefined());
    EXPECT_EQ(spaceDefined, 1);
    v.SetDefined(true);
    EXPECT_TRUE(empty.IsDefined());
    EXPECT_EQ(spaceDefined, 2);
    // The system counts spaces: D (x, y undefined) keeps it undefined.
    EXPECT_FALSE(m.system->IsDefined());
    x.SetDefined(true);
    y.SetDefined(true);
    EXPECT_TRUE(m.system->IsDefined());
    // Removing a child that was defined does not change the number of undefined ones, so no third
    // event comes.
    empty.RemoveVariable(v);
    EXPECT_TRUE(empty.IsDefined());
    EXPECT_EQ(spaceDefined, 2);
}

TEST_F(Facets, ResolvedFlagsAnnounceEachChange) {
    EXPECT_TRUE(x.IsResolved());
    // The second call sets the value already held and must stay silent.
    EXPECT_EQ(Count(x, ElementEvent::ResolvedChanged, [&] {
                  x.SetResolved(false);
                  x.SetResolved(false);
              }),
              1);
    std::vector<int> periods;
    auto sub = x.Subscribe(ElementEvent::PeriodDefinedChanged,
                           [&](ElementEventArgs& e) { periods.push_back(e.PeriodIndex); });
    // The event arguments carry the period index. Setting period 0 twice reports it once, which
    // leaves {3, 0} in the order of the calls.
    x.SetPeriodDefined(3, true);
    x.SetPeriodDefined(0, true);
    x.SetPeriodDefined(0, true);
    EXPECT_EQ(periods, (std::vector<int>{3, 0}));
    EXPECT_TRUE(x.IsPeriodResolved(2));
    EXPECT_THROW(x.SetPeriodResolved(4, false), std::out_of_range);
}

TEST_F(Facets, ReferencesOfVariablesReachTheirSpaceAndGraph) {
    PrincipalSpace& s = m.SpaceOf(d);
    EXPECT_FALSE(s.IsReferenced() || m.system->IsReferenced());
    x.IncReference();
    y.IncReference();
    // Each variable passes its first reference on to the space, giving 2. The space passes on only
    // its own first one, so the graph counts 1. Releasing both unwinds the chain to 0.
    EXPECT_EQ(s.ReferenceCount(), 2);
    EXPECT_EQ(m.system->ReferenceCount(), 1);
    x.DecReference();
    y.DecReference();
    EXPECT_FALSE(s.IsReferenced() || m.system->IsReferenced());
}

}  // namespace
}  // namespace Tarnwell::Names::Variables::Testing
