/*
 * Checks the plain, the name-sorted and the priority-sorted parameter list by the exact sequence
 * of what they announce. Recorded wraps such a list and writes its events and its group hooks into
 * one vector of text lines, so that order and indexes can be compared in one step. The derived
 * recorders add conflicts, and for priorities also the priority changes. A typical test fills a
 * list, clears the lines, changes a parameter or the list, and then compares lines, order and
 * lookups.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/variables/parameters/ParameterList.h"
#include "model/variables/parameters/ParameterSortedList.h"
#include "model/variables/parameters/PrioritizedParameterCollection.h"
#include "model/variables/parameters/TestParameter.h"

namespace Tarnwell::Names::Parameters::Testing {
namespace {

using Lines = std::vector<std::string>;

std::string NameOf(const IParameter* p) { return NamePath::ToString(p->ParameterName()); }

// Records the collection's events, the groups it opens and the conflicts it reports.
template <class Base>
class Recorded : public Base {
public:
    Lines lines;

    // The handlers capture this, so a recorded list must not be copied or moved after
    // construction. The list base is complete by now, which makes it possible to subscribe to it
    // here.
    Recorded() {
        auto& self = static_cast<IParameterCollection&>(*this);
        subs_.push_back(Events::Subscribe(self, &IParameterCollection::AddParameterAdded,
                                          &IParameterCollection::RemoveParameterAdded,
                                          std::function<void(IndexedParameterEventArgs&)>([this](auto& e) {
                                              lines.push_back("added " + NameOf(e.Parameter) + " " +
                                                              std::to_string(e.Index));
                                          })));
        subs_.push_back(Events::Subscribe(self, &IParameterCollection::AddParameterRemoved,
                                          &IParameterCollection::RemoveParameterRemoved,
                                          std::function<void(IndexedParameterEventArgs&)>([this](auto& e) {
                                              // A countdown that is off at 0. With 2 the first
                                              // removal is recorded and the second throws before
                                              // its line is written; the counter is then 0 again,
                                              // so later removals pass.
                                              if (throwOnRemove && --throwOnRemove == 0)
                                                  throw std::runtime_error("handler failed");
                                              lines.push_back("removed " + NameOf(e.Parameter) + " " +
                                                              std::to_string(e.Index));
                                          })));
        subs_.push_back(Events::Subscribe(
            self, &IParameterCollection::AddParameterRenamed, &IParameterCollection::RemoveParameterRenamed,
            std::function<void(IndexedParameterRenameArgs&)>([this](auto& e) {
                // Writes the names as old>new, followed by the indexes as old>new.
                lines.push_back("renamed " + NamePath::ToString(e.OldName) + ">" + NamePath::ToString(e.NewName) +
                                " " + std::to_string(e.OldIndex) + ">" + std::to_string(e.NewIndex));
            })));
    }
    std::string Names() const { return this->ToString(); }
    int throwOnRemove = 0;

protected:
    // These three hooks just write text. Cancelling a group here puts no removed entry back.
    void StartAction(const std::string& text) override { lines.push_back("start " + text); }
    void CompleteAction() override { lines.push_back("complete"); }
    void CancelAction() noexcept override { lines.push_back("cancel"); }

private:
    // Destroyed before lines and before the list base, so the subscriptions go while both the text
    // and the collection still exist.
    std::vector<Events::Subscription> subs_;
};

class RecordedList : public Recorded<ParameterList> {};

class RecordedSortedList : public Recorded<ParameterSortedList> {
protected:
    void OnParameterConflicted(const IParameterPtr& p, const IParameterPtr& other, int index,
                               int otherIndex) override {
        // Marks the case where the two conflicting entries are one and the same object, which a
        // test would otherwise not be able to tell from two parameters of equal name.
        lines.push_back("conflict " + NameOf(p.get()) + " " + std::to_string(index) + " with " +
                        std::to_string(otherIndex) + (other == p ? " (self)" : ""));
    }
};

TEST(ParameterListTest, ChangesAreAnnouncedWithTheirIndexes) {
    RecordedList list;
    EXPECT_EQ(list.IndexOf(Path("a")), -1);  // no storage yet
    EXPECT_EQ(list.ToString(), "");
    auto a = MakeParameter("a"), b = MakeParameter("b"), c = MakeParameter("c");
    EXPECT_EQ(list.Add(a), 0);
    EXPECT_EQ(list.Add(c), 1);
    list.Insert(1, b);
    // The order goes from a, b, c to b, c, a. Moves have an event of their own that Recorded does
    // not subscribe to, so neither this nor the move in place below gives a line.
    list.Move(0, 2);
    list.Move(1, 1);
    // This list is not sorted, so a rename leaves the entry where it is and reports 0>0.
    b->Rename("x.y");
    list.RemoveAt(0);
    EXPECT_EQ(list.lines, (Lines{"added a 0", "added c 1", "added b 1", "renamed b>x.y 0>0", "removed x.y 0"}));
    EXPECT_EQ(list.ToString(), "c, a");
    EXPECT_EQ(list.IndexOf(Path("a")), 1);
    EXPECT_EQ(list.IndexOf(a.get()), 1);
    // A miss gives the complement of the count: two entries are left, so ~2, which is -3. The -1
    // of the empty list above is ~0 by the same rule.
    EXPECT_EQ(list.IndexOf(b.get()), ~2);
    EXPECT_EQ(list.IndexOf(Path("b")), ~2);
    std::vector<IParameterPtr> copy(3);
    list.CopyTo(copy, 1);
    EXPECT_EQ(copy, (std::vector<IParameterPtr>{nullptr, c, a}));
    // From offset 2 a vector of three has room for one entry, but the list holds two. Offset 1
    // just fits and leaves slot 0 untouched.
    EXPECT_THROW(list.CopyTo(copy, 2), std::invalid_argument);
}

TEST(ParameterListTest, MovesShiftTheEntriesBetween) {
    ParameterList list;
    for (auto name : {"a", "b", "c", "d"}) list.Add(MakeParameter(name));
    std::vector<std::string> moves;
    auto sub = Events::Subscribe(*static_cast<IParameterList*>(&list), &IParameterList::AddParameterMoved,
                                 &IParameterList::RemoveParameterMoved,
                                 std::function<void(IndexedParameterMoveArgs&)>([&](auto& e) {
                                     moves.push_back(NameOf(e.Parameter) + " " + std::to_string(e.OldIndex) + ">" +
                                                     std::to_string(e.NewIndex));
                                 }));
    // The new index is the place in the finished order: b and c each shift down by one, and a ends
    // at 2.
    list.Move(0, 2);
    EXPECT_EQ(list.ToString(), "b, c, a, d");
    list.Move(3, 0);
    EXPECT_EQ(list.ToString(), "d, b, c, a");
    EXPECT_EQ(moves, (std::vector<std::string>{"a 0>2", "d 3>0"}));
}

TEST(ParameterListTest, BadIndexesThrowOutOfRange) {
    ParameterList list;
    list.Add(MakeParameter("a"));
    EXPECT_THROW(list.Item(1), std::out_of_range);
    EXPECT_THROW(list.Insert(2, MakeParameter("b")), std::out_of_range);
    // The target of a move must be the index of an existing entry, and with one entry that is 0
    // alone.
    EXPECT_THROW(list.Move(0, 1), std::out_of_range);
    EXPECT_THROW(list.RemoveAt(-1), std::out_of_range);
    // The rejected calls must leave the list as it was.
    EXPECT_EQ(list.Count(), 1);
}

// A parameter is watched exactly while it is held, whatever ends the holding.
TEST(ParameterListTest, WatchingEndsWithTheEntry) {
    auto a = MakeParameter("a"), b = MakeParameter("b");
    {
        RecordedSortedList list;
        list.Add(a);
        list.Add(b);
        EXPECT_EQ(a->Watchers(), 1u);
        list.Remove(a.get());
        EXPECT_EQ(a->Watchers(), 0u);
        a->Rename("z");
        EXPECT_EQ(list.lines, (Lines{"added a 0", "added b 1", "removed a 0"}));
    }
    // Parameter b was never removed and outlives the list, so the destruction of the list has to
    // end the watching. A watch left behind would call into a dead list on the next rename.
    EXPECT_EQ(b->Watchers(), 0u);
}

// Runs the same checks on the plain and on the sorted recorder, as both must group a Clear alike.
// L needs lines and throwOnRemove.
template <class L>
void CheckClear() {
    L list;
    list.Clear();
    EXPECT_TRUE(list.lines.empty());  // no group for an empty list
    for (auto name : {"a", "b", "c"}) list.Add(MakeParameter(name));
    list.lines.clear();
    list.Clear();
    // Removal starts at the end, so each reported index is the last one at that moment and no
    // remaining entry has to shift.
    EXPECT_EQ(list.lines, (Lines{"start Clearing the list", "removed c 2", "removed b 1", "removed a 0", "complete"}));

    // A failing handler must not leave the group open: it is cancelled and the error passes on.
    for (auto name : {"a", "b", "c"}) list.Add(MakeParameter(name));
    list.lines.clear();
    list.throwOnRemove = 2;
    EXPECT_THROW(list.Clear(), std::runtime_error);
    // The removal of b throws before its line is written, so the cancel follows directly on c and
    // no complete appears.
    EXPECT_EQ(list.lines, (Lines{"start Clearing the list", "removed c 2", "cancel"}));
}

TEST(ParameterListTest, ClearIsOneGroupThatAnExceptionCancels) {
    CheckClear<RecordedList>();
    CheckClear<RecordedSortedList>();
}

TEST(ParameterSortedListTest, AddKeepsNameOrderAndGoesBeforeAnEqualName) {
    RecordedSortedList list;
    auto c = MakeParameter("c"), b = MakeParameter("b"), a = MakeParameter("a"), none = MakeParameter("");
    list.Add(c);
    list.Add(a);
    list.Add(b);
    auto b2 = MakeParameter("b");
    // The list holds a, b, c, and the new b takes index 1, pushing the older one to 2.
    EXPECT_EQ(list.Add(b2), 1);
    EXPECT_EQ(list.Item(1), b2);
    EXPECT_EQ(list.Add(none), 0);  // a missing name sorts first
    EXPECT_EQ(list.ToString(), ", a, b, b, c");
    // Lookup by object tells equal names apart. The order is now the nameless one, a, b2, b, c, so
    // b is at 3 and b2 at 2.
    EXPECT_EQ(list.IndexOf(b.get()), 3);
    EXPECT_EQ(list.IndexOf(b2.get()), 2);
    // A miss in a sorted list gives the complement of the place where the name would go: bb
    // belongs between b at 3 and c at 4, hence ~4, which is -5.
    EXPECT_EQ(list.IndexOf(Path("bb")), ~4);
    // An equal name is not enough for a lookup by object: this b was never added.
    EXPECT_LT(list.IndexOf(MakeParameter("b").get()), 0);
    list.Remove(b.get());
    EXPECT_EQ(list.Item(2), b2);
    list.Remove(b.get());  // absent: nothing
    EXPECT_EQ(list.Count(), 4);
}

struct RenameCase {
    int index;
    const char* newName;
    const char* order;
    Lines lines;
};

TEST(ParameterSortedListTest, RenameMovesTheEntryAndReportsAConflict) {
    // Each case starts from a, b, c, and index picks the parameter to rename. An entry that meets
    // an equal name stops at the near side of it: a renamed to c comes from the left and stands at
    // 1 before the c at 2, while c renamed to a comes from the right and stands at 1 behind the a
    // at 0. Reported indexes are those after the move.
    const RenameCase cases[] = {
        {0, "d", "b, c, d", {"renamed a>d 0>2"}},
        {0, "c", "b, c, c", {"renamed a>c 0>1", "conflict c 1 with 2"}},
        {2, "a", "a, a, b", {"renamed c>a 2>1", "conflict a 1 with 0"}},
        {1, "bb", "a, bb, c", {"renamed b>bb 1>1"}},
        {2, "bz", "a, b, bz", {"renamed c>bz 2>2"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.newName);
        RecordedSortedList list;
        std::vector<std::shared_ptr<TestParameter>> ps;
        // The vector keeps the original order, so the index of a case stays valid while the list
        // rearranges itself.
        for (auto name : {"a", "b", "c"}) list.Add(ps.emplace_back(MakeParameter(name)));
        list.lines.clear();
        auto renamed = ps[static_cast<std::size_t>(k.index)];
        renamed->Rename(k.newName);
        EXPECT_EQ(list.ToString(), k.order);
        EXPECT_EQ(list.lines, k.lines);
        // The renamed object must be found again under its new name, which shows that the entry is
        // where a lookup expects it.
        EXPECT_GE(list.IndexOf(renamed.get()), 0);
    }
}

// The same object held twice moves as one run.
TEST(ParameterSortedListTest, AnObjectHeldTwiceMovesAsOneRun) {
    RecordedSortedList list;
    auto a = MakeParameter("a");
    list.Add(a);
    list.Add(a);
    list.Add(MakeParameter("b"));
    list.lines.clear();
    // Being held twice, the object announces its rename to the list twice. Both entries must move
    // together, as they share the one name that has changed. No conflict is reported, since the
    // neighbour of equal name is the same object.
    a->Rename("c");
    EXPECT_EQ(list.ToString(), "b, c, c");
    EXPECT_EQ(list.Item(1), a);
    EXPECT_EQ(list.Item(2), a);
    // The first notice moves the run (found at its second entry); the second finds it in place.
    EXPECT_EQ(list.lines, (Lines{"renamed a>c 1>2", "renamed a>c 1>1"}));
}

}  // namespace
}  // namespace Tarnwell::Names::Parameters::Testing

namespace Tarnwell::Names::Parameters::Testing {
namespace {

class RecordedPrioritizedList : public Recorded<PrioritizedParameterList> {
public:
    RecordedPrioritizedList() {
        AddParameterPriorityChanged(IndexedParameterReprioritizeHandler([this](IndexedParameterReprioritizeArgs& e) {
            // Gives the priorities as old>new and then the indexes as old>new, so a change that
            // keeps the place still shows, as in 1>0 0>0.
            lines.push_back("priority " + NameOf(e.Parameter) + " " + std::to_string(e.OldPriority) + ">" +
                            std::to_string(e.NewPriority) + " " + std::to_string(e.OldIndex) + ">" +
                            std::to_string(e.NewIndex));
        }));
    }

protected:
    void OnParameterConflicted(const IParameterPtr& p, const IParameterPtr&, int index, int otherIndex) override {
        lines.push_back("conflict " + NameOf(p.get()) + " " + std::to_string(index) + " with " +
                        std::to_string(otherIndex));
    }
};

std::shared_ptr<TestPrioritizedParameter> Prioritized(std::int32_t priority, const char* name) {
    return std::make_shared<TestPrioritizedParameter>(priority, name);
}

TEST(PrioritizedParameterListTest, OrdersByPriorityThenName) {
    RecordedPrioritizedList list;
    auto a = Prioritized(2, "a"), c = Prioritized(1, "c"), b = Prioritized(1, "b"), none = Prioritized(2, "");
    for (const auto& p : {a, c, b, none}) list.Add(p);
    // Lower numbers come first: b and c have priority 1, the nameless one and a have 2. Within a
    // priority names decide, and the missing name prints as nothing between two commas.
    EXPECT_EQ(list.ToString(), "b, c, , a");
    EXPECT_EQ(list.IndexOf(Path("a")), 3);
    EXPECT_EQ(list.IndexOf(Path("c")), 1);
    EXPECT_LT(list.IndexOf(Path("q")), 0);
    EXPECT_EQ(list.IndexOf(c.get()), 1);
    EXPECT_EQ(list.IndexOf(MakeParameter("c").get()), -1);  // no priority
    list.Remove(c.get());
    // The list watches both the name and the priority of an entry, and a removal has to end both.
    EXPECT_EQ(c->PriorityWatchers(), 0u);
    EXPECT_EQ(c->Watchers(), 0u);
    EXPECT_EQ(list.lines.back(), "removed c 1");
}

struct KeyCase {
    const char* title;
    // Receives the parameters in the order b, c, a, which is also their order in the list at the
    // start, so p[0] is b.
    std::function<void(std::vector<std::shared_ptr<TestPrioritizedParameter>>&)> change;
    const char* order;
    Lines lines;
};

TEST(PrioritizedParameterListTest, KeyChangesMoveTheEntry) {
    using Ps = std::vector<std::shared_ptr<TestPrioritizedParameter>>;
    // Priority decides before the name. Renaming b to d moves it behind c but not behind a, which
    // has priority 2. A conflict needs both parts equal: a renamed to c at priority 2 does not
    // clash with the c at priority 1, but once its own priority drops to 1 it stands at 2 and
    // clashes with the entry at 1.
    const KeyCase cases[] = {
        {"priority up", [](Ps& p) { p[1]->SetPriority(2); }, "b, a, c", {"priority c 1>2 1>2"}},
        {"priority in place", [](Ps& p) { p[0]->SetPriority(0); }, "b, c, a", {"priority b 1>0 0>0"}},
        {"priority down", [](Ps& p) { p[2]->SetPriority(0); }, "a, b, c", {"priority a 2>0 2>0"}},
        {"rename", [](Ps& p) { p[0]->Rename("d"); }, "c, d, a", {"renamed b>d 0>1"}},
        {"rename conflict", [](Ps& p) { p[1]->Rename("b"); }, "b, b, a", {"renamed c>b 1>1", "conflict b 1 with 0"}},
        {"priority conflict", [](Ps& p) { p[2]->Rename("c"), p[2]->SetPriority(1); }, "b, c, c",
         {"renamed a>c 2>2", "priority c 2>1 2>2", "conflict c 2 with 1"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.title);
        RecordedPrioritizedList list;
        Ps ps{Prioritized(1, "b"), Prioritized(1, "c"), Prioritized(2, "a")};
        for (const auto& p : ps) list.Add(p);
        list.lines.clear();
        k.change(ps);
        EXPECT_EQ(list.ToString(), k.order);
        EXPECT_EQ(list.lines, k.lines);
    }
}

}  // namespace
}  // namespace Tarnwell::Names::Parameters::Testing
