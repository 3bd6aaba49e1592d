/*
 * Checks what a CompSpace works out from the spaces above it and how its unit tables and events
 * behave. Timing, caching, index and transact nesting depend on the chain of parents, and
 * TunedSpace supplies a chosen value at one level of that chain. Hidden units belong to one space
 * and are reached through HiddenUnits(), while visible names looked up through Units() are
 * answered by the root space. Unit events start at the innermost space and pass through each
 * enclosing one to the root.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CompTesting.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using Spaces::AppendantSpace;
using Spaces::InitSpace;

// Spaces with their own timing, caching, index or transact nature.
class TunedSpace : public AppendantSpace {
public:
    // The index is held by pointer and not owned, so it must outlive the space's use of it.
    // IndicesNest declares its indices before the TestSystem, and they are therefore destroyed
    // after it.
    TunedSpace(CompSpace& parent, std::string name, int timing, int caching = 1, bool transact = false,
               const CompIndex* index = nullptr)
        : AppendantSpace(parent, std::move(name)), timing_(timing), caching_(caching), transact_(transact), index_(index) {}
    // These getters give the space's own values. Timing(), Caching() and Index(), which the tests
    // call, combine them with those of the parents.
    std::int32_t GetTiming() const override { return timing_; }
    std::int32_t GetCaching() const override { return caching_; }
    bool IsTransactSpace() const override { return transact_; }
    const CompIndex* GetIndex() const override { return index_; }

private:
    int timing_, caching_;
    bool transact_;
    const CompIndex* index_;
};

std::vector<std::string> Names(const CompUnitEnumeration& units) {
    std::vector<std::string> out;
    for (CompUnit* u : units) out.push_back(u->Name());
    return out;
}

TEST(CompSpaceTest, TimingIsTheLargestOnTheWayToTheRoot) {
    TestSystem t;
    CompSystem& s = *t.system;
    // The chain is root, delayed (1), then either plain (0) or init, with delayedUnderInit (1)
    // below init. plain takes the 1 from above; init has 2, which beats the 1 above it and the 1
    // below it.
    auto* delayed = s.MakeSpace<TunedSpace>(t.RootSpace(), "(delay)", 1);
    auto* plain = s.MakeSpace<TunedSpace>(*delayed, "(plain)", 0);
    auto* init = s.MakeSpace<InitSpace>(*delayed, "x");
    auto* delayedUnderInit = s.MakeSpace<TunedSpace>(*init, "(delay)", 1);
    EXPECT_EQ(plain->Timing(), 1);
    EXPECT_EQ(init->Timing(), 2);
    EXPECT_EQ(delayedUnderInit->Timing(), 2);
    // delayed was not asked for anything itself; it is initialized by the time the spaces below it
    // have answered.
    EXPECT_TRUE(delayed->IsInitialized());

    // A caching of 0 carries down to the InitSpace below, while timing is worked out separately
    // and still gives 2 there. The root keeps its 1, so nothing flows upwards.
    auto* calculable = s.MakeSpace<TunedSpace>(t.RootSpace(), "(calc)", 0, 0);
    auto* initUnderCalc = s.MakeSpace<InitSpace>(*calculable, "y");
    EXPECT_EQ(initUnderCalc->Caching(), 0);
    EXPECT_EQ(initUnderCalc->Timing(), 2);
    EXPECT_EQ(t.RootSpace().Caching(), 1);
}

TEST(CompSpaceTest, KinshipAndTransactNesting) {
    TestSystem t;
    CompSystem& s = *t.system;
    auto* child = s.MakeSpace<AppendantSpace>(t.RootSpace(), "(a)");
    auto* grandchild = s.MakeSpace<AppendantSpace>(*child, "(b)");
    // Descent is strict: a space is not a descendant of itself.
    EXPECT_FALSE(child->IsDescendantOf(*child));
    EXPECT_TRUE(grandchild->IsDescendantOf(t.RootSpace()));
    EXPECT_FALSE(t.RootSpace().IsDescendantOf(*child));
    // Names are joined with dots from the outside in. The root's own text is empty and adds
    // neither a name nor a dot.
    EXPECT_EQ(grandchild->ToString(), "(a).(b)");

    auto* transact = s.MakeSpace<TunedSpace>(t.RootSpace(), "(transact)", 0, 1, true);
    auto* inside = s.MakeSpace<AppendantSpace>(*transact, "(inside)");
    // Nested means lying below a transact space, so the transact space directly under the root
    // does not count, but a plain space inside it does.
    EXPECT_FALSE(transact->IsNestedTransactSubSpace());
    EXPECT_TRUE(inside->IsNestedTransactSubSpace());
    EXPECT_FALSE(child->IsNestedTransactSubSpace());
}

TEST(CompSpaceTest, IndicesNest) {
    FixedIndex a(nullptr), b(&a), unrelated(nullptr);
    // Of two indices on one line of parents the inner one wins, so a and b give b. A null gives
    // way to the other index, and two indices where neither derives from the other are an error.
    EXPECT_EQ(CompSpace::AggregateIndex(&a, &b), &b);
    EXPECT_EQ(CompSpace::AggregateIndex(&a, &a), &a);
    EXPECT_EQ(CompSpace::AggregateIndex(nullptr, &b), &b);
    EXPECT_EQ(CompSpace::AggregateIndex(&a, nullptr), &a);
    EXPECT_THROW(CompSpace::AggregateIndex(&a, &unrelated), std::domain_error);
    // The outer index is the first argument: b has a as its parent, so the call holds in this
    // order and fails in the other.
    EXPECT_TRUE(Indices::AbstractIndex::Derives(&a, &b));
    EXPECT_FALSE(Indices::AbstractIndex::Derives(&b, &a));

    FixedIndex two(nullptr);
    Indices::RangeIndex parent({nullptr, nullptr}, nullptr);
    // SubRank counts the range's own 3 entries; Rank adds the parent's 2 to make 5. Null entries
    // count towards both ranks, yet SubUnits lists none of them.
    Indices::RangeIndex range({nullptr, nullptr, nullptr}, &parent);
    EXPECT_EQ(range.Rank(), 5);
    EXPECT_EQ(range.SubRank(), 3);
    EXPECT_EQ(range.Parent(), &parent);
    EXPECT_EQ(range.SubUnits().Count(), 0);

    TestSystem t;
    auto* outer = t.system->MakeSpace<TunedSpace>(t.RootSpace(), "(outer)", 0, 1, false, &a);
    // Making a space with an index foreign to its parent's succeeds. The conflict shows when
    // Index() is first asked for, and the space then stays uninitialized.
    auto* wrong = t.system->MakeSpace<TunedSpace>(*outer, "(wrong)", 0, 1, false, &unrelated);
    EXPECT_EQ(outer->Index(), &a);
    EXPECT_THROW(wrong->Index(), std::domain_error);
    EXPECT_FALSE(wrong->IsInitialized());
}

TEST(CompSpaceTest, HiddenUnitsAreAskedForOnceAndVisibleNamesResolveInTheOwner) {
    TestSystem t;
    CompUnit& x = t.Unit("x");
    auto* space = t.system->MakeSpace<AppendantSpace>(t.RootSpace(), "(integ-7)");
    // Resolve creates a hidden unit and hands it out once; asking again throws instead of
    // returning the same unit. Item is the lookup that may be repeated.
    CompUnit* value = space->HiddenUnits().Resolve("(value)");
    EXPECT_EQ(value->ToString(), "(integ-7).(value)");
    try {
        space->HiddenUnits().Resolve("(value)");
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Hidden unit (value) cannot be allocated or resolved twice!");
    }
    EXPECT_EQ(space->Units().Item("x"), &x);
    // Looking up a hidden name through Units() gives null, although the count of 2 and the
    // enumeration below do include the hidden unit.
    EXPECT_EQ(space->Units().Item("(value)"), nullptr);
    EXPECT_EQ(space->HiddenUnits().Item("(value)"), value);
    EXPECT_EQ(space->Units().Count(), 2);
    // Enumerating lists the hidden units first, then the root's.
    space->HiddenUnits().Resolve("(init)")->CheckForRemoval();
    EXPECT_EQ(Names(space->Units()), (std::vector<std::string>{"(value)", "x"}));
    // Once removed, the name is free again.
    value->CheckForRemoval();
    EXPECT_EQ(space->HiddenUnits().Count(), 0);
    EXPECT_NE(space->HiddenUnits().Resolve("(value)"), value);

    try {
        // Visible names behave differently from hidden ones: Allocate refuses a name in use, but
        // Resolve returns the unit that already has it.
        t.RootSpace().Units().Allocate("x");
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Unit x cannot be allocated twice!");
    }
    EXPECT_EQ(t.RootSpace().Units().Resolve("x"), &x);
}

// A table of hidden units holds a few names in a row and hashes a larger one. At every size each
// name finds its unit and is taken once, a removed name is free again, and the units are listed
// in the order they came.
TEST(CompSpaceTest, HiddenTablesOfEverySizeFindAndListTheirUnits) {
    for (int count : {4, 9, 20}) {
        SCOPED_TRACE(count);
        TestSystem t;
        auto* space = t.system->MakeSpace<AppendantSpace>(t.RootSpace(), "(integ-1)");
        auto& hidden = space->HiddenUnits();
        std::vector<std::string> listed;
        std::vector<CompUnit*> units;
        auto name = [](int i) { return "(h" + std::to_string(i) + ")"; };
        for (int i = 0; i < count; ++i) {
            units.push_back(hidden.Resolve(name(i)));
            listed.push_back(name(i));
            // The second attempt comes right after the first, so a taken name is refused at each
            // fill level from 1 up to count.
            EXPECT_THROW(hidden.Resolve(name(i)), InvalidOperationException);
        }
        EXPECT_EQ(hidden.Count(), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(hidden.Item(name(i)), units[static_cast<std::size_t>(i)]);
        // One past the last name: with 4 units they run from (h0) to (h3), and (h4) is not found.
        EXPECT_EQ(hidden.Item(name(count)), nullptr);
        EXPECT_EQ(Names(hidden), listed);

        // The first and the last leave; the first comes back as a new unit, at the end.
        units.front()->CheckForRemoval();
        units.back()->CheckForRemoval();
        EXPECT_EQ(hidden.Count(), count - 2);
        EXPECT_EQ(hidden.Item(name(0)), nullptr);
        EXPECT_EQ(hidden.Item(name(count - 1)), nullptr);
        CompUnit* again = hidden.Resolve(name(0));
        EXPECT_NE(again, units.front());
        EXPECT_EQ(hidden.Item(name(0)), again);
        EXPECT_EQ(hidden.Item(name(1)), units[1]);
        // The expected list gets the same changes. For 4 units it becomes (h1), (h2), (h0): the
        // name that came back does not regain its old place.
        listed.pop_back();
        listed.erase(listed.begin());
        listed.push_back(name(0));
        EXPECT_EQ(Names(hidden), listed);
    }
}

TEST(CompSpaceTest, UnitEventsTravelUpTheSpaceChain) {
    TestSystem t;
    auto* outer = t.system->MakeSpace<AppendantSpace>(t.RootSpace(), "(outer)");
    auto* inner = t.system->MakeSpace<AppendantSpace>(*outer, "(inner)");
    std::vector<std::string> seen;
    auto listen = [&](CompSpace& s, const std::string& who) {
        // who is copied into the handler because the string passed to listen is a temporary that
        // is gone when the event arrives; seen is shared by reference.
        CompUnitChannel::Add(s.Channel(), CompUnitEvent::Created,
                             CompUnitHandler([&seen, who](CompUnitArgs& a) { seen.push_back(who + ":" + a.Unit.Name()); }));
    };
    listen(*inner, "inner");
    listen(*outer, "outer");
    listen(t.RootSpace(), "root");
    CompUnit& h = *inner->HiddenUnits().Allocate("(value)");
    EXPECT_EQ(seen, (std::vector<std::string>{"inner:(value)", "outer:(value)", "root:(value)"}));
    h.CheckForRemoval();

    std::vector<std::string> named;
    // Space events carry the space in place of a unit and so take a CompSpaceHandler. The root
    // hears of a space two levels below it.
    CompUnitChannel::Add(t.RootSpace().Channel(), CompUnitEvent::SpaceNameChanged,
                         CompSpaceHandler([&named](CompSpaceArgs& a) { named.push_back(a.Space.Name()); }));
    inner->CallNameChanged();
    EXPECT_EQ(named, std::vector<std::string>{"(inner)"});
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
