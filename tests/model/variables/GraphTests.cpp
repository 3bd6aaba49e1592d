// The variable graph: counters, adding and removing, allocation, arguments, collections and
// copy tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/variables/TestModel.h"

namespace Tarnwell::Names::Variables::Testing {
namespace {

// Counts the raisings of one element event.
template <class T>
struct Counter {
    // The callback holds this, so a counter must stay where it was built; a copy or a move would
    // leave the callback counting on the old object. count is declared before sub so that it is
    // set before the subscription exists and outlives it on destruction.
    Counter(T& element, ElementEvent kind) : sub(element.Subscribe(kind, [this](ElementEventArgs&) { ++count; })) {}
    int count = 0;
    Events::Subscription sub;
};

TEST(VariableGraph, CounterHooksFireOnlyBetweenZeroAndNonZero) {
    Model m;
    TestSpace* d = m.Diagram("D");
    PrincipalVariable& v = m.VariableOf(m.Item("x", d));
    // A space of its own, without variables, so that its reference and generation counts start at
    // 0.
    PrincipalSpace& s = m.SpaceOf(m.Diagram("Empty"));
    // Brings the incompleteness count to 0. Otherwise the first step up would go from 1 to 2 and
    // raise nothing.
    v.SetComplete();  // a new variable starts incomplete
    struct Case {
        const char* name;
        // Each case pairs one hook with the calls that move its counter. For completeness, up is
        // UnsetComplete, because the counter holds reasons to be incomplete.
        std::function<Events::Subscription(std::function<void(ElementEventArgs&)>)> subscribe;
        std::function<void()> up, down;
    };
    const std::vector<Case> cases = {
        {"variable references", [&](auto fn) { return v.Subscribe(ElementEvent::ReferencedChanged, fn); },
         [&] { v.IncReference(); }, [&] { v.DecReference(); }},
        {"variable incompleteness", [&](auto fn) { return v.Subscribe(ElementEvent::CompleteChanged, fn); },
         [&] { v.UnsetComplete(); }, [&] { v.SetComplete(); }},
        {"space references", [&](auto fn) { return s.Subscribe(ElementEvent::ReferencedChanged, fn); },
         [&] { s.IncReference(); }, [&] { s.DecReference(); }},
        {"space generations", [&](auto fn) { return s.Subscribe(ElementEvent::DegeneratedChanged, fn); },
         [&] { s.IncGeneration(); }, [&] { s.DecGeneration(); }},
        {"graph references", [&](auto fn) { return m.system->Subscribe(ElementEvent::ReferencedChanged, fn); },
         [&] { m.system->IncReference(); }, [&] { m.system->DecReference(); }},
        {"graph incompleteness", [&](auto fn) { return m.system->Subscribe(ElementEvent::CompleteChanged, fn); },
         [&] { m.system->UnsetComplete(); }, [&] { m.system->SetComplete(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> raised;
        int count = 0;
        auto sub = c.subscribe([&](ElementEventArgs&) { ++count; });
        // The counter goes 0, 1, 2, 1, 0. The hook fires on the first and the last step, so the
        // running totals after each step are 1, 1, 1, 2.
        for (auto step : {c.up, c.up, c.down, c.down}) {
            step();
            raised.push_back(count);
        }
        EXPECT_EQ(raised, (std::vector<int>{1, 1, 1, 2}));
    }
    // A step below zero is a consistency error, not a silent wrap.
    EXPECT_THROW(v.DecReference(), ConsistencyException);
    EXPECT_THROW(s.DecGeneration(), ConsistencyException);
}

TEST(VariableGraph, AddingADomainMakesTheSystemIncompleteAndCompleteAgain) {
    Model m;
    Counter<VariableSystem> complete(*m.system, ElementEvent::CompleteChanged);
    m.Domain("S");
    // One event for turning incomplete while the domain is being added and one for turning
    // complete again at the end.
    EXPECT_EQ(complete.count, 2);
    EXPECT_TRUE(m.system->IsComplete());
    EXPECT_EQ(m.system->Domains().Count(), 1);
}

TEST(VariableGraph, ArgumentsFollowTheFunctionParameterOfTheUnit) {
    Model m;
    TestSpace* d = m.Diagram("D");
    PrincipalVariable& plain = m.VariableOf(m.Item("x", d));
    EXPECT_EQ(plain.Argument(), nullptr);
    Counter<Variable> changed(plain, ElementEvent::ArgumentChanged);
    // There was no argument before, so setting null changes nothing and raises no event.
    plain.SetArgument(nullptr);
    EXPECT_EQ(changed.count, 0);

    // The call without an argument decides by this flag: it creates an argument when the flag is
    // set and drops the present one when it is clear.
    plain.parameter = true;
    plain.SetArgument();
    ASSERT_NE(plain.Argument(), nullptr);
    VariableArgument& a = *plain.Argument();
    EXPECT_EQ(changed.count, 1);
    EXPECT_TRUE(a.IsActive() && a.IsRegistered() && a.IsIncluded() && a.IsComplete());
    EXPECT_EQ(a.ToString(), "D.x");
    // The system's collection is keyed by the address of an item belonging to the variable's named
    // element, not by the variable itself.
    EXPECT_EQ(m.system->Arguments().Item(&plain.Named()[0]), &a);
    EXPECT_EQ(m.SpaceOf(d).Arguments().Count(), 1);
    // The projector leads back to the argument it was asked from, not to the variable that owns
    // the argument.
    EXPECT_EQ(a.Projector()->Projected(), &a);

    plain.parameter = false;
    plain.SetArgument();
    EXPECT_EQ(plain.Argument(), nullptr);
    EXPECT_EQ(m.system->Arguments().Count(), 0);
    EXPECT_EQ(changed.count, 2);
}

TEST(VariableGraph, AllocationFindsExistingItemsAndDeallocationKeepsReferencedOnes) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* x = m.Item("x", d);
    TestItem* y = m.Item("y", d);
    PrincipalSpace& s = m.SpaceOf(d);
    Variable* vx = std::get<Variable*>(s.AllocateItem(*x));
    // Clearing the flag leaves the variable in its space, so the next allocation finds the same
    // object and sets the flag again.
    vx->SetAllocated(false);
    EXPECT_EQ(std::get<Variable*>(s.AllocateItem(*x)), vx);
    EXPECT_TRUE(vx->IsAllocated());
    // Asked for its own diagram, the space returns itself instead of creating a second space.
    EXPECT_EQ(std::get<VariableSpace*>(s.AllocateItem(*d)), &s);

    Variable* vy = std::get<Variable*>(s.AllocateItem(*y));
    // The reference is what keeps y in the graph below.
    vy->IncReference();
    Variable* both[] = {vx, vy};
    // Both variables lose their allocation, but only x, which nobody references, leaves the space.
    // vx must not be used after this call.
    s.DeallocateVariableRange(both);
    EXPECT_EQ(s.Variables().Item(x), nullptr);
    EXPECT_EQ(s.Variables().Item(y), vy);
    EXPECT_FALSE(vy->IsAllocated());
    EXPECT_EQ(m.system->Variables().Count(), 1);
}

TEST(VariableGraph, AllocatingARangeAddsTheMissingItemsInOneRangeEach) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* x = m.Item("x", d);
    TestItem* y = m.Item("y", d);
    TestSpace* inner = m.Diagram("Inner", d);
    PrincipalSpace& s = m.SpaceOf(d);
    // x is allocated before the subscriptions are made, so its own addition is not recorded and
    // the range below finds it present.
    Variable* vx = std::get<Variable*>(s.AllocateItem(*x));
    std::vector<std::string> events;
    auto s1 = s.Variables().Subscribe(MemberRangeEvent::RangeAdding, [&](VariableRangeEventArgs& e) {
        events.push_back("variables " + std::to_string(e.Range.size()));
    });
    auto s2 = s.Variables().Subscribe(MemberEvent::Adding, [&](VariableEventArgs&) { events.push_back("single"); });
    auto s3 = m.system->Spaces().Subscribe(MemberRangeEvent::RangeAdding, [&](VariableSpaceRangeEventArgs& e) {
        events.push_back("spaces " + std::to_string(e.Range.size()));
    });
    // Mixes an item that has a variable, one that has none, and a nested diagram without a space.
    INamed* items[] = {x, y, inner};
    SpaceItems allocated = s.AllocateItemRange(items);
    // Only y and the inner space were missing, so each collection announces a range of one, and no
    // single addition is raised for y.
    EXPECT_EQ(events, (std::vector<std::string>{"variables 1", "spaces 1"}));
    ASSERT_EQ(allocated.Members.size(), 2u);
    // The result holds found and new variables together, in the order in which the items were
    // passed.
    EXPECT_EQ(allocated.Members[0], vx);
    EXPECT_EQ(allocated.Members[1], s.Variables().Item(y));
    ASSERT_EQ(allocated.Spaces.size(), 1u);
    EXPECT_EQ(allocated.Spaces[0], m.system->Spaces().Item(inner));
    EXPECT_EQ(s.GenerationCount(), 2);
    EXPECT_EQ(m.system->GenerationCount(), 2);
}

TEST(VariableGraph, GraphEnumerationFollowsTheNameTreeIntoNestedSpaces) {
    Model m;
    TestSpace* d1 = m.Diagram("D1");
    TestSpace* d2 = m.Diagram("D2");
    // The name "m" falls between "a" and "z", so the expected order shows whether the nested space
    // is visited at its place in the name tree rather than before or after the items.
    TestSpace* nested = m.Diagram("m", d1);
    TestSpace* unmirrored = m.Diagram("u", d1);
    TestItem* a = m.Item("a", d1);
    TestItem* z = m.Item("z", d1);
    TestItem* n = m.Item("n", nested);
    TestItem* u = m.Item("w", unmirrored);
    TestItem* e = m.Item("e", d2);
    // z is added before n, yet n is enumerated first: the order follows the names and not the
    // order of addition.
    for (TestItem* item : {a, z, n, e}) m.VariableOf(item);
    (void)u;  // its space is not in the graph, so neither it nor u is enumerated
    std::vector<std::string> order;
    m.system->Variables().ForEach([&](Variable& v) { order.push_back(v.ToString()); });
    EXPECT_EQ(order, (std::vector<std::string>{"D1.a", "D1.m.n", "D1.z", "D2.e"}));
    EXPECT_EQ(m.system->Variables().Count(), 4);

    // Copying four variables from offset 1 fills positions 1 to 4 and leaves position 0 untouched.
    std::vector<Variable*> copied(6, nullptr);
    m.system->Variables().CopyTo(copied, 1);
    EXPECT_EQ(copied[0], nullptr);
    EXPECT_EQ(copied[1]->ToString(), "D1.a");
    EXPECT_EQ(copied[4]->ToString(), "D2.e");
    // Two places cannot hold four variables, and the call throws.
    std::vector<Variable*> small(2);
    EXPECT_THROW(m.system->Variables().CopyTo(small, 0), std::out_of_range);

    // A space's own enumeration does not descend.
    order.clear();
    m.SpaceOf(d1).Variables().ForEach([&](Variable& v) { order.push_back(v.ToString()); });
    EXPECT_EQ(order, (std::vector<std::string>{"D1.a", "D1.z"}));
}

TEST(VariableGraph, AnEnumeratorFailsItsCheckAfterAChange) {
    Model m;
    TestSpace* d = m.Diagram("D");
    PrincipalVariable& a = m.VariableOf(m.Item("a", d));
    m.VariableOf(m.Item("b", d));
    PrincipalSpace& s = m.SpaceOf(d);
    VariableInteg::Enumerator e = s.Variables().GetEnumerator();
    // The enumerator has to be under way before the change, so that the next step is the one that
    // notices it.
    ASSERT_TRUE(e.MoveNext());
    s.RemoveVariable(a);
    // The step after the removal throws instead of going on through a list that has changed.
    EXPECT_THROW(e.MoveNext(), ConsistencyException);
    EXPECT_EQ(s.Variables().Count(), 1);
}

TEST(VariableGraph, ARangeAdditionRaisesOneRangeEventAndNoSingleEvents) {
    Model m;
    TestSpace* d = m.Diagram("D");
    PrincipalSpace& s = m.SpaceOf(d);
    std::vector<std::unique_ptr<Variable>> made;
    // Creating a variable does not add it to the space. The pointers own the three variables until
    // the range addition takes them over.
    for (const char* name : {"p", "q", "r"}) made.push_back(s.CreateVariable(*m.Item(name, d)));
    std::vector<std::string> events;
    // The callbacks copy where because they outlive this call and its argument, and refer to
    // events because they share one list. The caller has to hold the returned subscriptions for as
    // long as it wants to record.
    auto record = [&](const std::string& where, auto& collection) {
        std::vector<Events::Subscription> subs;
        for (auto k : {MemberEvent::Adding, MemberEvent::Added})
            subs.push_back(collection.Subscribe(k, [&events, where](VariableEventArgs&) { events.push_back(where + " single"); }));
        for (auto k : {MemberRangeEvent::RangeAdding, MemberRangeEvent::RangeAdded})
            subs.push_back(collection.Subscribe(k, [&events, where, k](VariableRangeEventArgs& e) {
                events.push_back(where + (k == MemberRangeEvent::RangeAdding ? " adding " : " added ") +
                                 std::to_string(e.Range.size()));
            }));
        return subs;
    };
    auto spaceSubs = record("space", s.Variables());
    auto graphSubs = record("graph", m.system->Variables());
    Counter<VariableSpace> degenerated(s, ElementEvent::DegeneratedChanged);
    s.AddVariableRange(std::move(made));
    // The space's events enclose the graph's: the space announces first and confirms last. Any
    // single event would add an entry and fail the comparison.
    EXPECT_EQ(events, (std::vector<std::string>{"space adding 3", "graph adding 3", "graph added 3", "space added 3"}));
    EXPECT_EQ(s.GenerationCount(), 3);
    // The generation count rises from 0 to 3, but the space stops being degenerated only once.
    EXPECT_EQ(degenerated.count, 1);
    EXPECT_EQ(m.system->Variables().Count(), 3);
}

TEST(VariableGraph, ASecondVariableForTheSameItemIsRefused) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* x = m.Item("x", d);
    PrincipalSpace& s = m.SpaceOf(d);
    m.VariableOf(x);
    // Creating a second variable for x is allowed; adding it to the space is what fails.
    EXPECT_THROW(s.AddVariable(s.CreateVariable(*x)), std::invalid_argument);
}

TEST(VariableGraph, RenamingADiagramRenamesEveryPathBelowIt) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestSpace* inner = m.Diagram("I", d);
    PrincipalVariable& x = m.VariableOf(m.Item("x", d));
    PrincipalVariable& y = m.VariableOf(m.Item("y", inner));
    // Gives x an argument, so that the test also covers a name derived from the variable's own.
    x.parameter = true;
    x.SetArgument();
    PrincipalSpace& innerSpace = m.SpaceOf(inner);
    TestDomain& domain = m.Domain("S");
    // The copy lives in the domain's space and takes its path from y, so renaming D must reach it
    // through its principal.
    CopyVariable& copy = CopyOf(y, domain);
    Counter<Variable> xNamed(x, ElementEvent::NameChanged);
    Counter<Variable> yNamed(y, ElementEvent::NameChanged);
    Counter<Variable> copyNamed(copy, ElementEvent::NameChanged);
    Counter<VariableSpace> innerNamed(innerSpace, ElementEvent::NameChanged);
    int copyRenamed = 0;
    // The domain's own collection has to report the renamed copy too, apart from the event on the
    // copy itself.
    auto sub = domain.Variables().Subscribe(MemberEvent::Renamed, [&](VariableEventArgs&) { ++copyRenamed; });

    // The new name must be in place before the graph is told, since the paths checked below are
    // built from it.
    d->Rename("Model2");
    m.system->OnSpaceRenamed(m.SpaceOf(d));
    EXPECT_EQ(x.ToString(), "Model2.x");
    EXPECT_EQ(x.Argument()->ToString(), "Model2.x");
    EXPECT_EQ(y.ToString(), "Model2.I.y");
    EXPECT_EQ(innerSpace.ToString(), "Model2.I");
    EXPECT_EQ(copy.ToString(), "Model2.I.y");
    // Each element announces its new name once, even y and its copy, which sit two levels below
    // the renamed diagram.
    EXPECT_EQ(xNamed.count, 1);
    EXPECT_EQ(yNamed.count, 1);
    EXPECT_EQ(innerNamed.count, 1);
    EXPECT_EQ(copyNamed.count, 1);
    EXPECT_EQ(copyRenamed, 1);
}

TEST(CopyTables, CountCopiesAndFollowThePrincipalsCompleteness) {
    Model m;
    TestSpace* d = m.Diagram("D");
    PrincipalVariable& v = m.VariableOf(m.Item("x", d));
    VariablePart& part = *v.Partial();
    TestDomain& domain = m.Domain("S");
    // Before the first copy the table answers with 0, null and an empty list instead of failing.
    EXPECT_EQ(part.Count(), 0);
    EXPECT_EQ(part.Item(&domain), nullptr);
    EXPECT_TRUE(part.Copies().empty());

    // Incomplete principal: the copy stays incomplete.
    CopyVariable& early = CopyOf(v, domain);
    EXPECT_EQ(part.Count(), 1);
    EXPECT_EQ(part.Item(&domain), &early);
    // The one reason for being incomplete comes from the principal, which has not been completed
    // yet.
    EXPECT_EQ(early.IncompleteCount(), 1);
    // The principal completes, and so do its copies.
    v.SetComplete();
    EXPECT_TRUE(early.IsComplete());

    // A copy added while the principal is complete counts itself complete once.
    TestDomain& other = m.Domain("T");
    CopyVariable& late = CopyOf(v, other);
    // The principal was already complete, so no later event would complete this copy; joining the
    // table has to do it.
    EXPECT_TRUE(late.IsComplete());
    int removed = 0;
    auto sub = part.Subscribe(MemberEvent::Removed, [&](VariableEventArgs& e) {
        ++removed;
        EXPECT_EQ(e.Member->IncompleteCount(), 1);  // undone before the event
    });
    // Leaving its space also takes the copy out of the principal's table, while the first copy
    // stays. late must not be used after this.
    late.Space()->RemoveVariable(late);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(part.Item(&other), nullptr);
    EXPECT_EQ(part.Count(), 1);
}

TEST(CopyTables, ACopyThatRemovesItselfFromItsOwnHookLivesUntilTheChangeEnds) {
    Model m;
    TestSpace* d = m.Diagram("D");
    PrincipalVariable& v = m.VariableOf(m.Item("x", d));
    TestDomain& domain = m.Domain("S");
    CopyVariable& copy = CopyOf(v, domain);
    // Fetched now, because the copy is gone when its former space is checked at the end.
    VariableSpace& copySpace = *copy.Space();
    std::vector<std::string> seen;
    // Records the state at each change: "on" when the count leaves 0 and "off" when it returns.
    auto sub = copy.Subscribe(ElementEvent::ReferencedChanged,
                              [&](ElementEventArgs&) { seen.push_back(copy.IsReferenced() ? "on" : "off"); });
    copy.IncReference();
    // The copy's hook removes it from its space; its remaining hooks still run on it.
    copy.DecReference();
    EXPECT_EQ(seen, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(copySpace.Variables().Count(), 0);
    EXPECT_EQ(v.Partial()->Item(&domain), nullptr);
    // A depth of 0 shows that the change opened by the removal was closed again.
    EXPECT_EQ(m.system->ChangeDepth(), 0);
}

}  // namespace
}  // namespace Tarnwell::Names::Variables::Testing
