/*
 * Drives a partition over a small name tree and checks two things: the activated, selected and
 * included flags that Contains reports, and the order in which the protected hooks run. A
 * recording subclass turns each hook into a line of text, so that whole sequences can be compared.
 * The first group of tests uses the plain partition, for selecting, deactivating, tracing and
 * reacting to tree changes. The second group adds an action log and checks that undo and redo
 * bring both the flags and the hook order back. In each test the partition goes away before the
 * tree, storage and log it was given pointers to, because it is declared after them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestTree.h"
#include "model/actions/Action.h"
#include "model/actions/ActionLogger.h"
#include "model/actions/ActionScopes.h"
#include "model/events/NotSupportedException.h"
#include "model/names/LoggingNamePartition.h"

using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Testing;
using namespace Tarnwell::Actions;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Joins the texts of a range with commas. The separator is added only once the result has content,
// so L and M give "L,M", and an empty range gives an empty string.
std::string Names(const NameRange& range) {
    std::string s;
    for (INamed* n : range) {
        if (!s.empty()) s += ',';
        s += n->GetName().Text();
    }
    return s;
}

// Records every hook of a partition as a line of text.
template <class Base>
class Recorded : public Base {
public:
    using Base::Base;
    // Public so that a test can clear it between two phases and compare only what the second phase
    // raised.
    std::vector<std::string> log;

protected:
// One use makes three overrides, for the root name, a single subname and a range of subnames. The
// step is both pasted into the method name and turned into text: Activating gives OnNameActivating
// and the line "NameActivating R". Each override logs before it calls the base, so its line stands
// ahead of whatever the base call sets off.
#define NAME_HOOK(step)                                         \
    void OnName##step(NameEventArgs& e) override {              \
        log.push_back("Name" #step " " + e.Item->GetName().Text()); \
        Base::OnName##step(e);                                  \
    }                                                           \
    void OnSubname##step(SubnameEventArgs& e) override {        \
        log.push_back("Subname" #step " " + e.Item->GetName().Text()); \
        Base::OnSubname##step(e);                               \
    }                                                           \
    void OnSubrange##step(SubnameRangeEventArgs& e) override {  \
        log.push_back("Subrange" #step " " + Names(e.Range));   \
        Base::OnSubrange##step(e);                              \
    }
    NAME_HOOK(Activating)
    NAME_HOOK(Activated)
    NAME_HOOK(Deactivating)
    NAME_HOOK(Deactivated)
    NAME_HOOK(Selecting)
    NAME_HOOK(Selected)
    NAME_HOOK(Deselecting)
    NAME_HOOK(Deselected)
    NAME_HOOK(Including)
    NAME_HOOK(Included)
    NAME_HOOK(Excluding)
    NAME_HOOK(Excluded)
#undef NAME_HOOK
    void OnReplicaStarted(EventArgs& e) override {
        // Logged ahead of the base call, as in the macro, so the line opens the sequence it
        // belongs to.
        log.push_back("ReplicaStarted");
        Base::OnReplicaStarted(e);
    }
    void OnReplicaCompleted(EventArgs& e) override {
        log.push_back("ReplicaCompleted");
        Base::OnReplicaCompleted(e);
    }
};

// R holds A and T, A holds B, and B holds L and M. Members are initialised in the order of
// declaration, so the tree must stay first and each space must come before its children.
struct Model {
    Tree tree;
    TestSpace* root = tree.Space("R");
    TestSpace* a = tree.Space("A", root);
    TestSpace* b = tree.Space("B", a);
    TestItem* leaf = tree.Item("L", b);
    TestItem* leaf2 = tree.Item("M", b);
    TestItem* top = tree.Item("T", root);
    NameStorage storage;
};

// Compares all three flags at once, in the order activated, selected, included, so that a test
// can't overlook one that should have stayed false.
bool Is(NamePartitionResult r, bool activated, bool selected, bool included) {
    return r.IsActivated == activated && r.IsSelected == selected && r.IsIncluded == included;
}

TEST(NamePartition, SelectingALeafThreeLevelsDown) {
    Model m;
    Recorded<NamePartition> p(m.root, &m.storage);
    p.Select(m.leaf, p.AgentOf(m.leaf));
    // Activation walks down from the root, and each level opens its Activating and Including pair
    // before the next level starts. The pairs then close in reverse, from L back up to R.
    // Selection starts only after the whole chain is closed, and it concerns L alone: four levels
    // with four lines each, plus two, make eighteen lines.
    EXPECT_THAT(p.log, ElementsAre("NameActivating R", "NameIncluding R", "SubnameActivating A", "SubnameIncluding A",
                                   "SubnameActivating B", "SubnameIncluding B", "SubnameActivating L",
                                   "SubnameIncluding L", "SubnameIncluded L", "SubnameActivated L",
                                   "SubnameIncluded B", "SubnameActivated B", "SubnameIncluded A",
                                   "SubnameActivated A", "NameIncluded R", "NameActivated R", "SubnameSelecting L",
                                   "SubnameSelected L"));
    EXPECT_TRUE(Is(p.Contains(m.leaf), true, true, true));
    // The spaces above a selected name are activated and included to carry it, but they aren't
    // selected themselves. M and T are off the path and stay untouched.
    EXPECT_TRUE(Is(p.Contains(m.b), true, false, true));
    EXPECT_TRUE(Is(p.Contains(m.root), true, false, true));
    EXPECT_TRUE(Is(p.Contains(m.leaf2), false, false, false));
    EXPECT_TRUE(Is(p.Contains(m.top), false, false, false));
}

TEST(NamePartition, SelectingASpaceSelectsEverythingBelow) {
    Model m;
    NamePartition p(m.root, &m.storage);
    p.Select(m.a, nullptr);
    for (INamed* n : std::vector<INamed*>{m.a, m.b, m.leaf, m.leaf2}) EXPECT_TRUE(Is(p.Contains(n), true, true, true));
    EXPECT_TRUE(Is(p.Contains(m.root), true, false, true));
    // Under a selected space there is nothing more to select.
    Recorded<NamePartition> q(m.root, &m.storage);
    q.Select(m.a, nullptr);
    // Drops the lines of the first Select, so that the check below sees only what selecting B
    // adds.
    q.log.clear();
    q.Select(m.b, q.AgentOf(m.b));
    EXPECT_THAT(q.log, IsEmpty());
}

// A space counts as selected only while everything below it is. Taking X out therefore costs S its
// selection, though S stays activated, while Y and Z keep the selection they had received through
// S.
TEST(NamePartition, DeactivatingOneOfThreeSelectedSiblings) {
    Tree t;
    TestSpace* root = t.Space("R");
    TestSpace* s = t.Space("S", root);
    TestItem* x = t.Item("X", s);
    TestItem* y = t.Item("Y", s);
    TestItem* z = t.Item("Z", s);
    NameStorage storage;
    NamePartition p(root, &storage);
    p.Select(s, nullptr);
    p.Deactivate(x, p.AgentOf(x));
    EXPECT_TRUE(Is(p.Contains(s), true, false, true));
    EXPECT_TRUE(Is(p.Contains(x), false, false, false));
    EXPECT_TRUE(Is(p.Contains(y), true, true, true));
    EXPECT_TRUE(Is(p.Contains(z), true, true, true));
    EXPECT_TRUE(Is(p.Contains(root), true, false, true));
}

// With L gone, B has nothing activated below it and is released, then A, then R for the same
// reason. The partition must end up empty rather than holding a bare chain of spaces.
TEST(NamePartition, DeactivatingTheOnlyNameEmptiesThePartition) {
    Model m;
    NamePartition p(m.root, &m.storage);
    p.Select(m.leaf, nullptr);
    p.Deactivate(m.leaf, p.AgentOf(m.leaf));
    for (INamed* n : std::vector<INamed*>{m.root, m.a, m.b, m.leaf})
        EXPECT_TRUE(Is(p.Contains(n), false, false, false)) << n->GetName().Text();
    // Releasing the chain must also leave no entry behind in the context of the root.
    EXPECT_EQ(m.root->Context().Count(), 0u);
}

TEST(NamePartition, SelectingTheRootAndDisposing) {
    Model m;
    Recorded<NamePartition> p(m.root, &m.storage);
    p.Select(m.root, nullptr);
    EXPECT_TRUE(Is(p.Contains(m.leaf), true, true, true));
    p.Dispose();
    EXPECT_TRUE(Is(p.Contains(m.leaf), false, false, false));
    p.log.clear();
    // A second Dispose finds nothing to release and raises none of the recorded hooks.
    p.Dispose();
    EXPECT_THAT(p.log, IsEmpty());
}

// A name from another tree is refused with an exception before any state changes, which is why R
// is still inactive afterwards.
TEST(NamePartition, CallerErrors) {
    Model m;
    Tree other;
    TestSpace* stranger = other.Space("Q");
    TestItem* outside = other.Item("O", stranger);
    NamePartition p(m.root, &m.storage);
    EXPECT_THROW(p.Select(outside, nullptr), std::invalid_argument);
    EXPECT_TRUE(Is(p.Contains(m.root), false, false, false));
    p.Select(m.leaf, nullptr);
    // The agent is made directly, without selecting T. T is an item and not a space, and its agent
    // answers a subname event with NotSupportedException.
    auto item = p.CreateAgent(m.top);
    SubnameEventArgs e(m.top, m.root);
    EXPECT_THROW(item->OnSubnameActivating(e, nullptr), Tarnwell::NotSupportedException);
    p.Deactivate(m.top, nullptr);  // no agent: nothing
    EXPECT_TRUE(Is(p.Contains(m.leaf), true, true, true));
}

// Reads the partition back with the tracer.
struct Tracer : INameTracer {
    // Both callbacks write to one list, which keeps the root and the ranges in the order in which
    // they arrive. The root is reported as a name, the levels below it as ranges.
    std::vector<std::string> calls;
    void NameTraced(NamePartition&, NameEventArgs& e) override { calls.push_back("name " + e.Item->GetName().Text()); }
    void SubrangeTraced(NamePartition&, SubnameRangeEventArgs& e) override { calls.push_back("range " + Names(e.Range)); }
};

TEST(NamePartition, Tracing) {
    Model m;
    NamePartition p(m.root, &m.storage);
    p.Select(m.b, nullptr);
    Tracer including, included;
    p.TraceIncluding(including);
    p.TraceIncluded(included);
    // The including trace runs from the root down and the included trace from the leaves up, the
    // same nesting that the hooks show. L and M appear together because selecting B took in both.
    EXPECT_THAT(including.calls, ElementsAre("name R", "range A", "range B", "range L,M"));
    EXPECT_THAT(included.calls, ElementsAre("range L,M", "range B", "range A", "name R"));
}

TEST(NamePartition, FollowsTheTreeInteractively) {
    Model m;
    TestSpace* d = m.tree.Space("D", m.a, true);  // subnames in a list: single additions
    Recorded<NamePartition> p(m.root, &m.storage);
    p.Select(m.a, nullptr);
    p.log.clear();
    // A name space with two subnames added under a selected space.
    TestSpace* c = m.tree.Space("C");
    // C is filled while it has no parent, so the partition hears nothing until the finished space
    // is added to D.
    m.tree.Item("X", c);
    m.tree.Item("Y", c);
    d->Add(c);
    // The replica pair frames the whole reaction. Inside it the activation of C encloses that of
    // its range X,Y and closes completely before selection begins, and selection nests in the same
    // way.
    EXPECT_THAT(p.log, ElementsAre("ReplicaStarted", "SubnameActivating C", "SubnameIncluding C",
                                   "SubrangeActivating X,Y", "SubrangeIncluding X,Y", "SubrangeIncluded X,Y",
                                   "SubrangeActivated X,Y", "SubnameIncluded C", "SubnameActivated C",
                                   "SubnameSelecting C", "SubrangeSelecting X,Y", "SubrangeSelected X,Y",
                                   "SubnameSelected C", "ReplicaCompleted"));
    EXPECT_TRUE(Is(p.Contains(c), true, true, true));
    // Removing a subname of a selected space leaves the space selected.
    d->Remove(c);
    EXPECT_TRUE(Is(p.Contains(c), false, false, false));
    // Unlike Deactivate, which costs the space its selection, a removal leaves nothing unselected
    // below D, so D keeps it.
    EXPECT_TRUE(Is(p.Contains(d), true, true, true));
    // A set announces additions as ranges.
    p.log.clear();
    TestItem* z = m.tree.Item("Z");
    m.b->Add(z);
    EXPECT_THAT(p.log, ElementsAre("ReplicaStarted", "SubrangeActivating Z", "SubrangeIncluding Z",
                                   "SubrangeIncluded Z", "SubrangeActivated Z", "SubrangeSelecting Z",
                                   "SubrangeSelected Z", "ReplicaCompleted"));
}

// Only a selected space passes its state on to additions. B is merely activated here, because L
// below it is selected, so N arrives without a single hook being raised.
TEST(NamePartition, AdditionsUnderAnUnselectedSpaceChangeNothingAndRemovalsRelease) {
    Model m;
    Recorded<NamePartition> p(m.root, &m.storage);
    p.Select(m.leaf, nullptr);
    p.log.clear();
    TestItem* n = m.tree.Item("N");
    m.b->Add(n);
    EXPECT_THAT(p.log, IsEmpty());
    EXPECT_TRUE(Is(p.Contains(n), false, false, false));
    // The last activated subname leaves the tree: the chain above it is released too.
    m.b->Remove(m.leaf);
    EXPECT_TRUE(Is(p.Contains(m.leaf), false, false, false));
    EXPECT_TRUE(Is(p.Contains(m.b), false, false, false));
    EXPECT_TRUE(Is(p.Contains(m.root), false, false, false));
}

// A tree change recorded in the log, as a logging diagram records its nodes.
class TreeAdd : public Action {
public:
    // Only stores the pointers. The caller makes the first addition itself, and Redo repeats it
    // after an undo. Space and item must exist for as long as the action can still be replayed.
    TreeAdd(TestSpace* space, TestItem* item) : space_(space), item_(item) {}
    void Undo() override {
        Action::Undo();
        space_->Remove(item_);
    }
    void Redo() override {
        Action::Redo();
        space_->Add(item_);
    }
    std::string ToString() const override { return "add " + item_->GetName().Text(); }

private:
    TestSpace* space_;
    TestItem* item_;
};

// The partition is declared last because it takes pointers to the model's storage and to the log.
// Destruction runs in reverse, so it goes while both still exist.
struct Logged {
    Model m;
    ActionLogger log;
    Recorded<LoggingNamePartition> p{m.root, &m.storage, &log};
};

// Entry 0 carries the title of the whole operation and entry 1 its first part, yet a single Undo
// takes everything back.
TEST(LoggingNamePartition, SelectionIsOneUndoStep) {
    Logged l;
    l.p.Select(l.m.leaf, nullptr);
    ASSERT_TRUE(l.log.CanUndo());
    EXPECT_EQ(l.log.At(0)->ToString(), "Select a name for the partition");
    EXPECT_EQ(l.log.At(1)->ToString(), "Activating partition name R");
    l.p.log.clear();
    l.log.Undo();
    EXPECT_TRUE(Is(l.p.Contains(l.m.root), false, false, false));
    EXPECT_TRUE(Is(l.p.Contains(l.m.leaf), false, false, false));
    // Undo runs the parts backwards. Selecting L came last, so it is undone first, and the root,
    // which was activated first, goes last.
    EXPECT_EQ(l.p.log.front(), "SubnameDeselecting L");
    EXPECT_EQ(l.p.log.back(), "NameDeactivated R");
    l.p.log.clear();
    l.log.Redo();
    EXPECT_TRUE(Is(l.p.Contains(l.m.leaf), true, true, true));
    EXPECT_TRUE(Is(l.p.Contains(l.m.a), true, false, true));
    // Redo runs forwards again and gives the same first and last hooks as the original selection.
    EXPECT_EQ(l.p.log.front(), "NameActivating R");
    EXPECT_EQ(l.p.log.back(), "SubnameSelected L");
}

TEST(LoggingNamePartition, OneUndoRevertsTheTreeChangeAndTheReaction) {
    Logged l;
    TestItem* n = l.m.tree.Item("N");
    l.p.Select(l.m.b, nullptr);
    l.log.Clear();
    // As a diagram does: the tree change is logged, then the partition appends its reaction.
    l.log.Log(std::make_shared<TreeAdd>(l.m.b, n));
    l.m.b->Add(n);
    EXPECT_TRUE(Is(l.p.Contains(n), true, true, true));
    EXPECT_EQ(l.log.At(1)->ToString(), "Add a subrange to the partition (append)");
    l.p.log.clear();
    l.log.Undo();
    // Nothing is left to undo, which shows that the tree change and the reaction appended to it
    // formed one step.
    EXPECT_FALSE(l.log.CanUndo());
    EXPECT_TRUE(Is(l.p.Contains(n), false, false, false));
    // The undo reached the tree as well: N is gone from B and not merely from the partition.
    EXPECT_EQ(l.m.b->Subnames().Find(Name::FromText("N")), nullptr);
    l.log.Redo();
    EXPECT_TRUE(Is(l.p.Contains(n), true, true, true));
    l.p.log.clear();
    l.log.Undo();
    // While the log replays, the tree handlers raise only inclusion and exclusion events.
    for (const auto& line : l.p.log)
        EXPECT_TRUE(line.find("Including") != std::string::npos || line.find("Included") != std::string::npos ||
                    line.find("Excluding") != std::string::npos || line.find("Excluded") != std::string::npos ||
                    line.find("Deselect") != std::string::npos || line.find("Deactivat") != std::string::npos ||
                    line.find("Replica") != std::string::npos)
            << line;
}

TEST(LoggingNamePartition, UndoingARemovalRestoresTheAgentAndReplayIncludesIt) {
    Logged l;
    l.p.Select(l.m.b, nullptr);
    l.log.Clear();
    {
        // The removal itself is not logged as an action here, so the step holds only the
        // partition's reaction, and undoing it leaves L outside the tree.
        ActionBracket bracket(&l.log, "Remove a node");
        l.m.b->Remove(l.m.leaf);
        bracket.Complete();
    }
    EXPECT_TRUE(Is(l.p.Contains(l.m.leaf), false, false, false));
    l.p.log.clear();
    // Undo the partition's reaction only: the leaf comes back activated and selected, but it is
    // not in the tree, so it is not included.
    l.log.Undo();
    EXPECT_TRUE(Is(l.p.Contains(l.m.leaf), true, true, false));
    // Putting it back into the tree while the log replays only includes it.
    l.p.log.clear();
    {
        // Suspending the log stands in for a replay. Activation and selection of L are already
        // restored, so the tree handler has only the inclusion left to add, without a replica
        // pair.
        LoggingSuspension s(l.log);
        l.m.b->Add(l.m.leaf);
    }
    EXPECT_THAT(l.p.log, ElementsAre("SubrangeIncluding L", "SubrangeIncluded L"));
    EXPECT_TRUE(Is(l.p.Contains(l.m.leaf), true, true, true));
}

TEST(LoggingNamePartition, TextsAndReplicaMerging) {
    Logged l;
    l.p.Select(l.m.a, nullptr);
    std::vector<std::string> texts;
    for (int i = 0; i < l.log.Count(); ++i) texts.push_back(l.log.At(i)->ToString());
    // The number in the text is the size of the range: 2 for L and M.
    EXPECT_THAT(texts, ::testing::Contains("Activating the partition subrange (2)"));
    EXPECT_THAT(texts, ::testing::Contains("Selected partition subname A"));
    // An addition under an unselected space is no change: no replica is left in the log.
    int before = l.log.Count();
    // R is activated but not selected, so neither adding N nor taking it out changes the
    // partition. The count must not grow by an empty replica.
    TestItem* n = l.m.tree.Item("N");
    l.m.root->Add(n);
    EXPECT_EQ(l.log.Count(), before);
    l.m.root->Remove(n);
    // Not recording: nothing is logged.
    l.log.Clear();
    {
        LoggingSuspension s(l.log);
        // The partition still changes under the suspension; only the recording is off.
        l.p.Deactivate(l.m.a, l.p.AgentOf(l.m.a));
    }
    EXPECT_EQ(l.log.Count(), 0);
}

TEST(LoggingNamePartition, ReplicaBrackets) {
    Logged l;
    l.p.StartReplica();
    l.p.CompleteReplica();
    EXPECT_EQ(l.log.Count(), 0);  // an empty replica merges away
    l.p.Select(l.m.b, nullptr);
    l.log.Clear();
    // An action without any effect of its own. Undo and redo of the step therefore touch the
    // partition only, and L stays out of the tree.
    struct TreeChange : Action {};
    l.log.Log(std::make_shared<TreeChange>());  // the reaction appends to the tree change
    l.m.b->Remove(l.m.leaf);                     // a removal reacts inside a semi-replica
    // Searches the whole log, because the undo check is about a line that must not occur at any
    // position.
    auto has = [&](const char* line) { return std::find(l.p.log.begin(), l.p.log.end(), line) != l.p.log.end(); };
    l.p.log.clear();
    l.log.Undo();
    EXPECT_FALSE(has("ReplicaStarted"));
    EXPECT_FALSE(has("ReplicaCompleted"));
    l.p.log.clear();
    l.log.Redo();
    // Redo frames the reaction with the replica pair, whereas the undo above raised neither of the
    // two.
    EXPECT_EQ(l.p.log.front(), "ReplicaStarted");
    EXPECT_EQ(l.p.log.back(), "ReplicaCompleted");
}

TEST(LoggingNamePartition, FailureInsideAnOperationCancelsItsBracket) {
    Logged l;
    l.p.Select(l.m.leaf, nullptr);
    l.log.Clear();
    // A type of its own, so that the check can't be met by some other runtime_error thrown on the
    // way.
    struct Boom : std::runtime_error {
        Boom() : std::runtime_error("boom") {}
    };
    bool armed = true;
    // Throws once T is reported as included, in the middle of the operation, when the log bracket
    // is open and activation has already begun.
    l.p.AddSubnameIncluded(SubnameEventHandler([&](SubnameEventArgs& e) {
        if (armed && e.Item == l.m.top) throw Boom();
    }));
    EXPECT_THROW(l.p.Select(l.m.top, nullptr), Boom);
    armed = false;
    // Depth 0 means that no bracket was left open, and count 0 that no half-finished step stayed
    // in the log. The flags of T are rolled back too, while L keeps its earlier selection although
    // both hang under R.
    EXPECT_EQ(l.log.Depth(), 0);
    EXPECT_EQ(l.log.Count(), 0);
    EXPECT_TRUE(Is(l.p.Contains(l.m.top), false, false, false));
    EXPECT_TRUE(Is(l.p.Contains(l.m.leaf), true, true, true));
}

}  // namespace
