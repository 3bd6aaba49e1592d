/*
 * Checks the rename protocol of named items, the order in which event channels call their
 * handlers, and the collections built on both. An item asks before it changes its name, and
 * NameList and NameSet use that question to refuse a name another member holds. The two differ
 * when a clashing item is added: the list throws, while the set renames the newcomer to a free
 * number. Smaller tests at the end cover data attached to items, the extraction of named items and
 * the order of name sources.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "TestTree.h"
#include "model/names/NameChannels.h"
#include "model/names/NameStorage.h"
#include "platform/InvalidOperationException.h"

using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Testing;
using ::testing::ElementsAre;

namespace {

// Empty types whose classes alone matter: the channels sort a handler by what its bound target is,
// so these serve as targets that count as a collection or an agent.
struct FakeCollection : NameList {};
struct FakeAgent : INameChangeAgent, IIndexedNamePreEventAgent, IIndexedNamePostEventAgent {};

std::vector<std::string> Texts(const INameCollection& c) {
    std::vector<std::string> v;
    c.ForEach([&](INamed* n) { v.push_back(n->GetName().Text()); });
    return v;
}

TEST(NameItem, RenameProtocol) {
    TestItem item("Stock 2");
    std::vector<std::string> log;
    item.AddNameProbing(NameProbeHandler([&](NameProbeArgs& e) { log.push_back("probing " + e.NewName.Text()); }));
    // Both change handlers read the name from the item and not from the arguments, which proves
    // that the first runs before the name is replaced and the second after it.
    item.AddNameChanging(NameChangeHandler([&](NameChangeArgs& e) { log.push_back("changing " + e.Item->GetName().Text()); }));
    item.AddNameChanged(NameChangeHandler([&](NameChangeArgs& e) { log.push_back("changed " + e.Item->GetName().Text()); }));

    item.Rename("Stock_2");  // equal name: nothing at all
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(item.GetName().Text(), "Stock 2");

    item.Rename("Flow");
    EXPECT_THAT(log, ElementsAre("probing Flow", "changing Stock 2", "changed Flow"));

    log.clear();
    NameProbeHandler refuse([&](NameProbeArgs& e) { e.Accepted = false; });
    // The earlier probing handler is still called and logs its line, but the refusal ends the
    // rename before the changing and changed events.
    item.AddNameProbing(refuse);
    item.Rename("Other");
    EXPECT_THAT(log, ElementsAre("probing Other"));
    EXPECT_EQ(item.GetName().Text(), "Flow");
}

// Targets of many classes seen through one pointer type: more classes than the markers remember
// at once, so that a class comes back after it was forgotten.
struct MarkedBase {
    // Makes the type polymorphic, so that the class of the object can be found behind a base
    // pointer, and lets unique_ptr delete the derived objects properly.
    virtual ~MarkedBase() = default;
};
// Fills the place of an interface that is switched off. K keeps these fillers distinct, because a
// class cannot name the same direct base twice.
template <int K>
struct Unmarked {};
// Bits selects the interfaces and Copy makes separate classes with the same selection. Marked<5,
// 0> and Marked<5, 1>, for example, both have the interfaces of bits 1 and 4 but are different
// types.
template <unsigned Bits, int Copy>
struct Marked : MarkedBase,
                std::conditional_t<(Bits & 1u) != 0, INameChangeAgent, Unmarked<1>>,
                std::conditional_t<(Bits & 2u) != 0, INamePostEventAgent, Unmarked<2>>,
                std::conditional_t<(Bits & 4u) != 0, IIndexedNamePreEventAgent, Unmarked<3>> {};

// States the expected answer separately from the class hierarchy, so the bits here must match
// those in Marked. For 6 the result combines NamePostEventAgent and IndexedNamePreEventAgent.
unsigned MarkersOfBits(unsigned bits) {
    return ((bits & 1u) != 0 ? Marker::NameChangeAgent : 0u) | ((bits & 2u) != 0 ? Marker::NamePostEventAgent : 0u) |
           ((bits & 4u) != 0 ? Marker::IndexedNamePreEventAgent : 0u);
}

TEST(HandlerMarkers, FollowEachTargetsClassAcrossManyClasses) {
    struct Target {
        std::unique_ptr<MarkedBase> object;
        unsigned bits;
    };
    std::vector<Target> targets;
    // The lambda has template parameters but no function parameters to deduce them from, so it has
    // to be called as operator() with explicit arguments.
    auto add = [&]<unsigned Bits, int Copy>() { targets.push_back({std::make_unique<Marked<Bits, Copy>>(), Bits}); };
    // Twelve classes in all: the eight combinations of bits, then four of them again as a second
    // copy.
    add.operator()<0, 0>(), add.operator()<1, 0>(), add.operator()<2, 0>(), add.operator()<3, 0>();
    add.operator()<4, 0>(), add.operator()<5, 0>(), add.operator()<6, 0>(), add.operator()<7, 0>();
    add.operator()<7, 1>(), add.operator()<0, 1>(), add.operator()<5, 1>(), add.operator()<2, 1>();
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < targets.size(); ++i) {
            // The step 5 shares no factor with the 12 targets, so a round visits each target once,
            // in the order 0, 5, 10, 3 and so on. The next round starts one place further on,
            // which varies which classes follow each other.
            const Target& t = targets[(i * 5 + static_cast<std::size_t>(round)) % targets.size()];
            // The static type carries no marker interface, so a right answer has to come from the
            // object's own class. A null target has no markers, as checked below.
            EXPECT_EQ(MarkersOf(static_cast<const MarkedBase*>(t.object.get())), MarkersOfBits(t.bits)) << t.bits;
        }
    EXPECT_EQ(MarkersOf(static_cast<const MarkedBase*>(nullptr)), 0u);
}

TEST(NameChangeChannel, CallsCollectionsThenAgentsThenOthersWhateverTheOrderOfSubscription) {
    FakeCollection collection;
    FakeAgent agent;
    TestItem item("X");
    std::vector<std::string> calls;
    NameChangeHandler other([&](NameChangeArgs&) { calls.push_back("other"); });
    // Subscribed in exactly the reverse of the order expected below, so the result cannot come
    // from the order of subscription.
    item.AddNameChanged(other);
    item.AddNameChanged(Bind<NameChangeArgs>(&agent, [&](NameChangeArgs&) { calls.push_back("agent"); }));
    // The cast makes Bind see the target as an INameCollection, the interface by which the channel
    // ranks it.
    item.AddNameChanged(Bind<NameChangeArgs>(static_cast<INameCollection*>(&collection),
                                             [&](NameChangeArgs&) { calls.push_back("collection"); }));
    item.Rename("Y");
    EXPECT_THAT(calls, ElementsAre("collection", "agent", "other"));
}

TEST(NameChangeChannel, IsAnImmutableValue) {
    NameChangeChannel empty;
    EXPECT_TRUE(empty.IsNull());
    int calls = 0;
    NameChangeHandler h([&](NameChangeArgs&) { ++calls; });
    // Addition yields a new channel and leaves its operand alone, so empty is still null
    // afterwards.
    NameChangeChannel one = empty + h;
    EXPECT_TRUE(empty.IsNull());
    EXPECT_FALSE(one.IsNull());
    // The same handler may be held more than once: it is called twice, and each subtraction takes
    // away one occurrence, from two to one to none.
    NameChangeChannel two = one + h;
    NameChangeArgs e(nullptr, Name(), Name());
    two.Invoke(e);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(((two - h) - h).IsNull());
    EXPECT_FALSE(one.IsNull());
    // Removing a handler from an empty channel does no harm, and a channel made from three empty
    // lists is null as well.
    EXPECT_TRUE((empty - h).IsNull());
    EXPECT_TRUE(NameChangeChannel::CreateFrom({}, {}, {}).IsNull());
}

TEST(NameChangeChannel, HandlerRemovedDuringAnInvokeDoesNotChangeTheRunningCall) {
    TestItem item("X");
    int first = 0, second = 0;
    // Declared before a, which captures it in order to remove it.
    NameChangeHandler b([&](NameChangeArgs&) { ++second; });
    NameChangeHandler a([&](NameChangeArgs&) {
        ++first;
        item.RemoveNameChanged(b);
    });
    item.AddNameChanged(a);
    item.AddNameChanged(b);
    // The first rename calls both: a removes b, but the call under way goes on with the handlers
    // it started with. The second rename reaches just a, so the counts end at 2 and 1.
    item.Rename("Y");
    item.Rename("Z");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST(Subscription, RemovesItsHandlerAndOutlivesItsSourceSafely) {
    int calls = 0;
    // Lives outside the block of the item, so that it outlasts the source it is subscribed to.
    Tarnwell::Events::Subscription s;
    {
        TestItem item("X");
        s = Tarnwell::Events::Subscribe<NameChangeArgs, INamed>(
            item, &INamed::AddNameChanged, &INamed::RemoveNameChanged, [&](NameChangeArgs&) { ++calls; });
        item.Rename("Y");
        EXPECT_EQ(calls, 1);
        {
            // Ends with this inner block, before the next rename. Had its handler stayed, that
            // rename would have brought calls to 12 instead of 2.
            auto inner = Tarnwell::Events::Subscribe<NameChangeArgs, INamed>(
                item, &INamed::AddNameChanged, &INamed::RemoveNameChanged, [&](NameChangeArgs&) { calls += 10; });
        }
        item.Rename("Z");
        EXPECT_EQ(calls, 2);
    }
    s.Reset();  // the item is gone: nothing to do, nothing touched
    EXPECT_FALSE(s);
}

TEST(AgentEventChannels, AgentsLastOnAdditionFirstOnRemoval) {
    NameList list;
    FakeAgent agent;
    std::vector<std::string> calls;
    // The agent subscribes first here but is called last; on removal it subscribes last but is
    // called first. Agents thus see a new member after the other handlers and let go of it before
    // them.
    list.AddNameAdded(Bind<IndexedNameEventArgs>(&agent, [&](IndexedNameEventArgs&) { calls.push_back("agent added"); }));
    list.AddNameAdded(IndexedNameEventHandler([&](IndexedNameEventArgs&) { calls.push_back("other added"); }));
    list.AddNameRemoved(IndexedNameEventHandler([&](IndexedNameEventArgs&) { calls.push_back("other removed"); }));
    list.AddNameRemoved(Bind<IndexedNameEventArgs>(&agent, [&](IndexedNameEventArgs&) { calls.push_back("agent removed"); }));
    TestItem x("X");
    list.Add(&x);
    list.Remove(&x);
    EXPECT_THAT(calls, ElementsAre("other added", "agent added", "agent removed", "other removed"));
}

TEST(NameList, RefusesTakenNames) {
    NameList list;
    // An underscore and a space count as equal in names, so a and b clash although their texts
    // differ.
    TestItem a("Stock_2"), b("Stock 2"), c("Flow");
    list.Add(&a);
    EXPECT_THROW(list.Add(&b), std::invalid_argument);
    // An item that is already a member is refused too, since its own name is taken.
    EXPECT_THROW(list.Add(&a), std::invalid_argument);
    EXPECT_THROW(list.Insert(0, &b), std::invalid_argument);
    EXPECT_EQ(list.Count(), 1);
    list.Add(&c);
    // A rename is refused through the probe and not by an exception: c silently keeps its old
    // name.
    c.Rename("Stock 2");
    EXPECT_EQ(c.GetName().Text(), "Flow");
    // A probe whose old and new names are equal passes although the member holds that name.
    std::vector<int> indexes;
    list.AddNameChanged(IndexedNameChangeHandler([&](IndexedNameChangeArgs& e) { indexes.push_back(e.Index); }));
    a.Rename("Stock  2");
    a.Rename("Inventory");
    EXPECT_EQ(list.Find(Name::FromText("Inventory")), &a);
    // One event for two renames: the first leads to an equal name and changes nothing. The list
    // finds the member under its new name at its old position.
    EXPECT_THAT(indexes, ElementsAre(0));
    EXPECT_EQ(list.IndexOf(Name::FromText("Flow")), 1);
    list.Remove(&a);
    list.Remove(&c);
}

TEST(NameList, MoveClearAndEvents) {
    NameList list;
    TestItem a("A"), b("B"), c("C");
    for (auto* i : {&a, &b, &c}) list.Add(i);
    std::vector<std::string> events;
    list.AddNameMoved(IndexedNameMoveHandler([&](IndexedNameMoveArgs& e) {
        events.push_back("moved " + e.Item->GetName().Text() + " " + std::to_string(e.OldIndex) + "->" +
                         std::to_string(e.NewIndex));
    }));
    list.AddNameRemoved(IndexedNameEventHandler([&](IndexedNameEventArgs& e) {
        events.push_back("removed " + e.Item->GetName().Text() + " " + std::to_string(e.Index));
    }));
    list.Move(2, 0);
    EXPECT_THAT(Texts(list), ElementsAre("C", "A", "B"));
    list.Move(0, 2);
    EXPECT_THAT(Texts(list), ElementsAre("A", "B", "C"));
    list.Move(5, 5);  // equal positions: no check, no event
    // Three members allow positions 0 to 2, so 3 is refused as a target and as a source.
    EXPECT_THROW(list.Move(0, 3), std::invalid_argument);
    EXPECT_THROW(list.Move(3, 0), std::invalid_argument);
    // Clear removes from the back, C at 2, B at 1, A at 0, so each reported index is still true
    // when it is announced. Clearing an empty list announces nothing.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Clear();
    EXPECT_THAT(events, ElementsAre("moved C 2->0", "moved C 0->2", "removed C 2", "removed B 1", "removed A 0"));
    // Removed members are no longer followed.
    a.Rename("Z");
    EXPECT_THROW(list.At(0), std::out_of_range);
}

TEST(NameSet, RenumbersClashingNames) {
    NameSet set;
    TestItem s1("Stock"), s2("Stock"), s3("Stock"), s4("Stock"), s7("Stock 7"), s8("Stock");
    set.Add(&s1);
    set.Add(&s2);
    set.Add(&s3);
    EXPECT_THAT(Texts(set), ElementsAre("Stock", "Stock 2", "Stock 3"));
    set.Remove(&s3);
    // With s3 gone the highest number in the family is 2, so 3 is given out again.
    set.Add(&s4);
    EXPECT_EQ(s4.GetName().Text(), "Stock 3");
    set.Add(&s7);
    // The new number follows the highest one in use, 7, and does not fill the gap from 4 to 6.
    set.Add(&s8);
    EXPECT_EQ(s8.GetName().Text(), "Stock 8");
    EXPECT_EQ(set.Find(Name::FromText("Stock_8")), &s8);
    EXPECT_TRUE(set.Contains(Name::FromText("Stock 7")));
    EXPECT_EQ(set.Count(), 5);

    NameSet ones;
    TestItem o1("Stock 1"), o2("Stock 1");
    ones.Add(&o1);
    // An explicit 1 is continued with 2, just like a name without a number.
    ones.Add(&o2);
    EXPECT_EQ(o2.GetName().Text(), "Stock 2");
    ones.RemoveRange({&o1, &o2});
    set.RemoveRange({&s1, &s2, &s4, &s7, &s8});
    EXPECT_EQ(set.Count(), 0);
}

TEST(NameSet, EnumeratesFamiliesByNumberAndFollowsRenames) {
    NameSet set;
    TestItem a("Stock 10"), b("Stock"), c("Stock 2"), d("Flow");
    set.AddRange({&a, &b, &c, &d});
    // Numbers are compared as numbers, so 10 comes after 2, and the name without a number leads
    // its family.
    EXPECT_THAT(Texts(set), ElementsAre("Flow", "Stock", "Stock 2", "Stock 10"));
    d.Rename("Stock 2");  // taken: refused
    EXPECT_EQ(d.GetName().Text(), "Flow");
    d.Rename("Stock 3");
    EXPECT_EQ(set.Find(Name::FromText("Stock 3")), &d);
    EXPECT_EQ(set.Find(Name::FromText("Flow")), nullptr);
    EXPECT_THAT(Texts(set), ElementsAre("Stock", "Stock 2", "Stock 3", "Stock 10"));
    // The set keeps up with renames when it numbers: the highest is now 11, so the next clashing
    // Stock becomes 12.
    a.Rename("Stock 11");
    TestItem e("Stock");
    set.Add(&e);
    EXPECT_EQ(e.GetName().Text(), "Stock 12");
    set.RemoveRange({&a, &b, &c, &d, &e});
}

TEST(NameSet, RegisterRefusedRenumberingLeavesTheSetUnchanged) {
    NameSet set;
    TestItem a("Stock"), b("Stock");
    set.Add(&a);
    std::vector<std::string> ranges;
    set.AddRangeAdded(NameRangeEventHandler([&](NameRangeEventArgs&) { ranges.push_back("added"); }));
    // This item refuses every rename, including the one to Stock 2 that the set needs to resolve
    // the clash. Add therefore throws, and neither the item nor an announcement may remain.
    b.AddNameProbing(NameProbeHandler([](NameProbeArgs& e) { e.Accepted = false; }));
    EXPECT_THROW(set.Add(&b), Tarnwell::InvalidOperationException);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.Find(Name::FromText("Stock")), &a);
    EXPECT_EQ(set.Find(Name::FromText("Stock 2")), nullptr);
    EXPECT_TRUE(ranges.empty());
    // Nor does a range that holds it: the members filed before it are taken out again.
    TestItem c("Flow");
    // c comes first and has no clash, so it is filed before b fails; the set has to undo that
    // step.
    EXPECT_THROW(set.AddRange({&c, &b}), Tarnwell::InvalidOperationException);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_FALSE(set.Contains(Name::FromText("Flow")));
    c.Rename("Stock");  // not followed by the set any more: no refusal
    EXPECT_EQ(c.GetName().Text(), "Stock");
    set.Remove(&a);
}

TEST(NameStorage, AttachesDataPerStorageAndKey) {
    NameStorage storage;
    TestItem item("X");
    // The addresses serve as keys, so the values of these variables play no part. A key that is in
    // use is refused, and the first value stays.
    int key1 = 0, key2 = 0;
    storage.AddValue(item, &key1, 1);
    storage.AddValue(item, &key2, 2);
    EXPECT_THROW(storage.AddValue(item, &key1, 3), std::invalid_argument);
    EXPECT_EQ(std::any_cast<int>(*storage.GetValue(item, &key1)), 1);
    storage.RemoveValue(item, &key1);
    EXPECT_EQ(storage.GetValue(item, &key1), nullptr);
    EXPECT_EQ(item.Context().Count(), 1u);
    storage.RemoveValue(item, &key2);
    // Once the last value is removed, the storage leaves nothing behind on the item.
    EXPECT_EQ(item.Context().Count(), 0u);
}

TEST(NameExtractor, NamedItemsOrNone) {
    TestItem a("A");
    // The virtual destructor makes the type polymorphic, so its elements can be tested for INamed
    // at run time. No named element gives an empty optional, not an empty range.
    struct NotNamed {
        virtual ~NotNamed() = default;
    } other;
    std::vector<NotNamed*> none{&other};
    EXPECT_FALSE(NameExtractor::ToNameRange(none).has_value());
    std::vector<INamed*> some{&a};
    EXPECT_THAT(*NameExtractor::ToNameRange(some), ElementsAre(&a));
}

TEST(NameSource, OrdersByPath) {
    NameSource a(Name::FromText("A"), NamePath::FromString("P.A"));
    NameSource b(Name::FromText("B"), NamePath::FromString("P.B"));
    NameSource none(Name::FromText("N"), nullptr);
    EXPECT_LT(a.CompareTo(&b), 0);
    // The two kinds of absence sort to opposite ends: a null source comes after a real one, but a
    // source without a path comes before one that has a path.
    EXPECT_LT(a.CompareTo(nullptr), 0);
    EXPECT_LT(none.CompareTo(&a), 0);
    EXPECT_EQ(a.ToString(), "P.A");
    EXPECT_EQ(none.ToString(), "");
}

}  // namespace
