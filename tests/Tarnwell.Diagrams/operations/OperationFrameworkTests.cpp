#include <gtest/gtest.h>

#include <algorithm>

#include "Tarnwell.Diagrams/graphs/GraphTestSupport.h"
#include "Tarnwell.Diagrams/operations/OperationAction.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/operations/OperationMarkers.h"
#include "model/actions/ActionLogger.h"

namespace Tarnwell::Diagrams::Operations {
namespace {

using Testing::ErrorOf;

// A graph or node as the context sees it: an id and an optional parent.
class Element final : public IOperationElement, public std::enable_shared_from_this<Element> {
public:
    // The parent is a plain pointer and is not owned, so the test must keep the parent alive as
    // long as the element uses it.
    Element(std::string id, IOperationElement* parent) : id_(std::move(id)), parent_(parent) {}
    const std::string& Id() const override { return id_; }
    IOperationElement* ParentElement() const override { return parent_; }
    // Works only for an element already owned by a shared pointer, which is why the tests create
    // elements through Make.
    std::shared_ptr<IOperationElement> SharedElement() override { return shared_from_this(); }

private:
    std::string id_;

public:
    // Public so that a test can move an element under another parent after it has been referenced.
    IOperationElement* parent_;
};

// Takes the parent as a shared pointer but passes on only its address; the caller has to hold on
// to it.
std::shared_ptr<Element> Make(const std::string& id, const std::shared_ptr<Element>& parent = nullptr) {
    return std::make_shared<Element>(id, parent.get());
}

// Gives 0 for an id without a reference, so an expected 0 means that the entry is absent.
int Counter(const OperationContext& c, const std::string& id) {
    const std::optional<OperationElementInfo> info = c.FindReference(id);
    return info ? info->Counter : 0;
}

TEST(OperationContextTest, ReferencesCountChildrenAndKeepTheirParents) {
    OperationContext c("ctx");
    auto g = Make("g");
    auto n = Make("n", g), m = Make("m", g);

    c.AddReference("n", n);
    c.AddReference("n", n);
    EXPECT_EQ(Counter(c, "n"), 2);
    // A parent counts its referenced children, not their references: n has 2, but g gets 1 for it
    // and reaches 2 only when m arrives.
    EXPECT_EQ(Counter(c, "g"), 1);
    EXPECT_EQ(c.ReferencedElements().at("g"), g);
    c.AddReference("m", m);
    EXPECT_EQ(Counter(c, "g"), 2);

    // n drops from 2 to 1 and still holds g, while m goes away and takes its share of g along.
    c.RemoveReference("n");
    c.RemoveReference("m");
    EXPECT_EQ(Counter(c, "n"), 1);
    EXPECT_EQ(Counter(c, "g"), 1);
    // The last reference to n also releases the last hold on g, which empties the context without
    // a separate call for g.
    c.RemoveReference("n");
    EXPECT_TRUE(c.ReferencedElements().empty());
    EXPECT_TRUE(c.ReferencedElements().empty());
    // An id that is no longer referenced is an error, not a silent no-op, so additions and
    // removals must balance.
    EXPECT_EQ(ErrorOf([&] { c.RemoveReference("n"); }), "The given key 'n' was not present in the dictionary.");
}

TEST(OperationContextTest, ParentsAreRecordedOnceAndCheckedAfterwards) {
    OperationContext c("ctx");
    auto g = Make("g"), h = Make("h");
    auto n = Make("n");
    c.AddReference("n", n);
    // n has no parent yet, and the entry records exactly that.
    EXPECT_EQ(c.FindReference("n")->ToString(), "{ ElementId = \"n\"; ParentId = None; Counter = 1 }");
    // Loaded into g later: the parent is recorded from then on and counts the child.
    n->parent_ = g.get();
    // The second reference fills in the parent, and from then on n counts once towards g.
    c.AddReference("n", n);
    EXPECT_EQ(c.FindReference("n")->ParentId, std::optional<std::string>("g"));
    EXPECT_EQ(Counter(c, "g"), 1);

    // The same id under another parent is refused, and nothing changes.
    n->parent_ = h.get();
    EXPECT_EQ(ErrorOf([&] { c.AddReference("n", n); }), "Invalid parent element id.");
    // The count stays at 2 and h gets no entry, so the parent is checked before anything is
    // counted.
    EXPECT_EQ(Counter(c, "n"), 2);
    EXPECT_EQ(Counter(c, "h"), 0);

    c.RemoveReference("n");
    // Two removals match the two successful additions; the refused one must not be balanced.
    c.RemoveReference("n");
    EXPECT_TRUE(c.ReferencedElements().empty());
}

TEST(OperationContextTest, ActivityAndClear) {
    OperationContext c("ctx");
    auto n = Make("n");
    c.AddActivity("n", n);
    // Activity is not counted, unlike a reference: adding an active id again is an error.
    EXPECT_EQ(ErrorOf([&] { c.AddActivity("n", n); }), "An item with the same key has already been added. Key: n");
    // At the inner level the element must be active, and a missing one throws. At the outer level
    // a missing one merely gives false.
    EXPECT_TRUE(OperationContextModule::checkActivity(OperationLevel::InnerLevel, "n", c));
    EXPECT_FALSE(OperationContextModule::checkActivity(OperationLevel::OuterLevel, "x", c));
    EXPECT_EQ(ErrorOf([&] { OperationContextModule::checkActivity(OperationLevel::InnerLevel, "x", c); }),
              "There is no active element x");
    c.AddReference("n", n);
    // Drops activity and references in one go, without matching removals; the id of the context
    // stays.
    c.Clear();
    EXPECT_TRUE(c.ActiveElements().empty());
    EXPECT_TRUE(c.ReferencedElements().empty());
    EXPECT_TRUE(c.ReferencedElements().empty());
    EXPECT_EQ(c.Id(), "ctx");
}

// Activity and references are kept apart although one entry may serve both: an active element
// that no step names is no reference, and a referenced one that is not loaded is not active.
TEST(OperationContextTest, ActivityAndReferencesOfOneIdStayApart) {
    OperationContext c("ctx");
    auto g = Make("g");
    auto n = Make("n", g);
    c.AddActivity("n", n);
    // Being active creates neither a reference to n nor one to its parent g.
    EXPECT_FALSE(c.FindReference("n"));
    EXPECT_TRUE(c.ReferencedElements().empty());
    EXPECT_EQ(ErrorOf([&] { c.RemoveReference("n"); }), "The given key 'n' was not present in the dictionary.");
    c.AddReference("n", n);
    // The two entries are n and its parent g. Only n is active, because a parent is referenced
    // along with its child but not activated.
    EXPECT_EQ(c.ReferencedElements().size(), 2u);
    EXPECT_EQ(c.ActiveElements().size(), 1u);
    // The element can still be found through its reference after its activity has ended.
    c.RemoveActivity("n");
    EXPECT_EQ(c.ActiveElements().count("n"), 0u);
    EXPECT_EQ(c.ReferencedElements().at("n"), n);
    EXPECT_EQ(Counter(c, "g"), 1);
    c.AddActivity("n", n);
    // Now the other way round: n stays active while its reference goes, and g goes too since n was
    // its only child.
    c.RemoveReference("n");
    EXPECT_TRUE(c.ReferencedElements().empty());
    EXPECT_FALSE(c.FindReference("g"));
    EXPECT_EQ(c.ActiveElements().at("n"), n);
    std::vector<std::string> active;
    c.ActiveElements().ForEach([&](const std::string& id, const OperationElementPtr&) { active.push_back(id); });
    EXPECT_EQ(active, std::vector<std::string>{"n"});
    c.RemoveActivity("n");
    EXPECT_TRUE(c.ActiveElements().empty());
    EXPECT_EQ(ErrorOf([&] { c.ActiveElements().at("n"); }), "The given key 'n' was not present in the dictionary.");
}

// Ids of every length are kept whole, short ones inside their entry and long ones beside it, and
// nodes registered in turn under changing parents are counted by the parent each names.
TEST(OperationContextTest, IdsOfAnyLengthUnderChangingParents) {
    OperationContext c("ctx");
    const std::string guid = "3c1e49e9-2e59-4f2f-b6d2-0d871f292ecd";
    // The lengths run from 0 to 200, with 40 and 41 next to each other.
    const std::vector<std::string> ids{"", "n", guid, std::string(40, 'x'), std::string(41, 'y'),
                                       std::string(200, 'z')};
    auto g = Make(std::string(64, 'g')), h = Make("h");
    // Register does both jobs at once, adding a reference and an activity, as the counters and the
    // active elements below confirm.
    c.Register(g->Id(), g);
    c.Register(h->Id(), h);
    std::vector<std::shared_ptr<Element>> nodes;
    // Indices 1 and 4 go under h, the other four under g, so the parent changes between successive
    // registrations.
    for (std::size_t k = 0; k < ids.size(); ++k) {
        nodes.push_back(Make(ids[k], k % 3 == 1 ? h : g));
        c.Register(ids[k], nodes.back());
    }
    // One for its own registration and four for its children; h has one and two, which makes 3.
    EXPECT_EQ(Counter(c, g->Id()), 5);
    EXPECT_EQ(Counter(c, "h"), 3);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        // Names the failing id by its length, since the long ones are hard to tell apart when
        // printed.
        SCOPED_TRACE(ids[k].size());
        const std::optional<OperationElementInfo> info = c.FindReference(ids[k]);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->ElementId, ids[k]);
        EXPECT_EQ(info->ParentId, std::optional<std::string>(k % 3 == 1 ? "h" : g->Id()));
        EXPECT_EQ(c.ActiveElements().at(ids[k]), nodes[k]);
    }
    std::vector<std::string> active;
    c.ActiveElements().ForEach([&](const std::string& id, const OperationElementPtr&) { active.push_back(id); });
    // Both lists are sorted, so the test does not depend on the order in which ForEach visits the
    // elements.
    std::sort(active.begin(), active.end());
    std::vector<std::string> expected = ids;
    expected.push_back(g->Id());
    expected.push_back("h");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(active, expected);
    EXPECT_EQ(ErrorOf([&] { c.AddActivity(ids[4], nodes[4]); }),
              "An item with the same key has already been added. Key: " + ids[4]);

    // A parent whose entry went is recorded anew when a node names it again.
    auto lone = Make("lone"), child = Make(std::string(50, 'c'), lone);
    c.AddReference(child->Id(), child);
    EXPECT_EQ(Counter(c, "lone"), 1);
    // lone was referenced only through its child, so its entry disappears with that child.
    c.RemoveReference(child->Id());
    EXPECT_FALSE(c.FindReference("lone"));
    c.AddReference(child->Id(), child);
    EXPECT_EQ(Counter(c, "lone"), 1);
    EXPECT_EQ(c.ReferencedElements().at("lone"), lone);

    for (std::size_t k = 0; k < ids.size(); ++k) {
        c.RemoveActivity(ids[k]);
        c.RemoveReference(ids[k]);
    }
    // With the children gone, both parents are left with the count of their own registration.
    EXPECT_EQ(Counter(c, g->Id()), 1);
    EXPECT_EQ(Counter(c, "h"), 1);
    EXPECT_EQ(ErrorOf([&] { c.RemoveReference(ids[5]); }),
              "The given key '" + ids[5] + "' was not present in the dictionary.");
}

TEST(OperationMarkerTest, TextsAndForms) {
    OperationContext c("ctx");
    // The flag shows only as a suffix: append for a beginning, prepend for an end.
    EXPECT_EQ(BeginSourceOperation("Moving", true).ToString(), "Moving (append)");
    EXPECT_EQ(BeginSourceOperation("Moving", false).ToString(), "Moving");
    EXPECT_EQ(EndSourceOperation(true).ToString(), "End (prepend)");
    EXPECT_EQ(EndSourceOperation(false).ToString(), "End");
    // The undoable form must keep both the text and the flag of its source.
    auto begin = BeginSourceOperation("Moving", true).CreateUndoable(c);
    EXPECT_EQ(begin->ToString(), "Moving (append)");
    EXPECT_TRUE(begin->IsAppended());
    auto end = EndSourceOperation(true).CreateUndoable(c);
    EXPECT_EQ(end->ToString(), "End (prepend)");
    EXPECT_TRUE(end->IsPrepended());
    EXPECT_EQ(end->Weight(), 1);
    // Cancelling has no undoable form, so asking for one is an error.
    EXPECT_EQ(ErrorOf([&] { CancelSourceOperation().CreateUndoable(c); }), "Operation Cancel is not supported");
}

// A logged change that writes its undo and redo into a trace.
struct Trace {
    std::vector<std::string> lines;
    int disposed = 0;
};

// Changes nothing when undone or redone but writes a line with its name, level and mode, so a test
// can check the order of replay.
class Probe final : public UndoableOperation {
public:
    Probe(Trace& t, std::string name, std::int32_t weight) : t_(t), name_(std::move(name)), weight_(weight) {}
    void Undo(OperationLevel level, OperationMode mode) override { Put("undo", level, mode); }
    void Redo(OperationLevel level, OperationMode mode) override { Put("redo", level, mode); }
    std::int32_t Weight() const override { return weight_; }
    std::string ToString() const override { return name_; }

protected:
    // The public Dispose () of the base stays visible beside this overload.
    using UndoableOperation::Dispose;
    // Counts the calls that get through to the operation itself, which lets a test notice a second
    // disposal.
    void Dispose(bool disposing) override {
        ++t_.disposed;
        UndoableOperation::Dispose(disposing);
    }

private:
    void Put(const char* what, OperationLevel level, OperationMode mode) {
        t_.lines.push_back(std::string(what) + " " + name_ + " " + Operations::ToString(level) + " " +
                           Operations::ToString(mode));
    }
    Trace& t_;
    std::string name_;
    std::int32_t weight_;
};

// The source side of a Probe. The inner and outer flags are independent, and the weight is handed
// on to the probe.
class ProbeSource final : public SourceOperation {
public:
    ProbeSource(Trace& t, std::string name, bool inner, bool outer, std::int32_t weight = 1)
        : t_(t), name_(std::move(name)), inner_(inner), outer_(outer), weight_(weight) {}
    bool IsInner() const override { return inner_; }
    bool IsOuter() const override { return outer_; }
    std::string ToString() const override { return name_; }
    UndoableOperationPtr CreateUndoable(IOperationContext&) override {
        // The name bad stands for an operation whose undoable form cannot be made.
        if (name_ == "bad") throw std::runtime_error("refused");
        return std::make_unique<Probe>(t_, name_, weight_);
    }

private:
    Trace& t_;
    std::string name_;
    bool inner_, outer_;
    std::int32_t weight_;
};

// Wires the register to the logger and the logger to the log and the context, as the tests below
// need them together. Log sends a probe down the whole path.
struct Chain {
    OperationContext ctx{"ctx"};
    Actions::ActionLogger log;
    OperationActionLogger logger{log, ctx};
    OperationActionRegister reg{logger};
    Trace trace;
    // The register also gets the log itself, in addition to the logger it was built with.
    Chain() { reg.SetActionLogger(&log); }
    void Log(const std::string& name, bool inner, bool outer, std::int32_t weight = 1) {
        reg.Log(std::make_shared<ProbeSource>(trace, name, inner, outer, weight));
    }
};

TEST(OperationRegisterTest, OpeningAndClosingFollowTheBracketDepth) {
    Chain c;
    std::vector<std::string> seen;
    c.reg.OperationLogging() += SourceOperationEventHandler([&](SourceOperationEventArgs& e) {
        // Stored before the nested call, so inside appears ahead of from handler.
        seen.push_back(e.Operation->ToString() + (e.IsOpening ? " opening" : "") + (e.IsClosing ? " closing" : ""));
        // Logged from a handler: nested, neither opening nor closing.
        if (e.Operation->ToString() == "inside") c.Log("from handler", true, false);
    });
    // Outside a bracket, a single operation both opens and closes.
    c.Log("alone", true, false);
    c.reg.BeginOperation("Outer");
    // The depth is already 1, so Inner does not open, and its End does not close because it only
    // returns to depth 1. The last End brings the depth to 0 and is the closing one.
    c.reg.BeginOperation("Inner");
    c.Log("inside", true, false);
    c.reg.EndOperation();
    c.reg.EndOperation(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"alone opening closing", "Outer opening", "Inner", "inside",
                                              "from handler", "End", "End (prepend) closing"}));
    // Every Begin has been matched by an End, so the depth is back at zero.
    EXPECT_EQ(c.reg.Begins(), 0);
}

TEST(OperationActionLoggerTest, LevelsAndSuspensions) {
    struct Case {
        const char* name;
        std::vector<OperationLevel> suspended;
        bool inner, outer;
    };
    // Suspending the outer level stops the inner one as well, but suspending the inner level
    // leaves the outer one running.
    const Case cases[] = {
        {"none", {}, true, true},
        {"inner", {OperationLevel::InnerLevel}, false, true},
        {"outer", {OperationLevel::OuterLevel}, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chain c;
        for (OperationLevel l : k.suspended) c.reg.SuspendLogging(l);
        EXPECT_EQ(c.reg.IsLogging(OperationLevel::InnerLevel), k.inner);
        EXPECT_EQ(c.reg.IsLogging(OperationLevel::OuterLevel), k.outer);
        // Without a level, the question is answered for the inner one.
        EXPECT_EQ(c.logger.IsLogging(), k.inner);
        // Only outer operations pass an inner suspension; markers and plain actions never pass one.
        c.reg.BeginOperation("Group");
        c.Log("inner", true, false);
        c.Log("outer", false, true);
        c.reg.EndOperation();
        // A plain action carries no level, so it is recorded only while nothing is suspended.
        c.reg.Log(std::make_shared<Actions::EmptyPostAction>());
        std::vector<std::string> recorded;
        for (int i = 0; i < c.log.Count(); ++i) recorded.push_back(c.log.At(i)->ToString());
        std::vector<std::string> expected;
        // In the remaining case, with the outer level suspended, the expected list stays empty.
        if (k.suspended.empty())
            expected = {"Group", "OperationAction { inner }", "OperationAction { outer }", "Closing",
                        "Empty Post-Action"};
        else if (k.outer)
            expected = {"OperationAction { outer }"};
        EXPECT_EQ(recorded, expected);
        for (OperationLevel l : k.suspended) c.reg.ResumeLogging(l);
        // Each suspension needs its own resume; both counters must return to zero.
        EXPECT_EQ(c.logger.Suspended(), 0);
        EXPECT_EQ(c.logger.OuterSuspended(), 0);
    }
}

TEST(OperationActionLoggerTest, HeavyOperationsFillTheHistoryAndUndoAsOne) {
    Chain c;
    c.Log("batch", false, true, 62);
    // A weight of 62 takes up 62 places in the log: one real action followed by 61 empty
    // post-actions.
    ASSERT_EQ(c.log.Count(), 62);
    EXPECT_EQ(c.log.At(0)->ToString(), "OperationAction { batch }");
    for (int i = 1; i < 62; ++i) EXPECT_EQ(c.log.At(i)->ToString(), "Empty Post-Action");
    // One call undoes all 62 entries together, and the trace shows that the probe itself ran only
    // once in each direction.
    c.log.Undo();
    EXPECT_FALSE(c.log.CanUndo());
    c.log.Redo();
    EXPECT_FALSE(c.log.CanRedo());
    EXPECT_EQ(c.trace.lines,
              (std::vector<std::string>{"undo batch OuterLevel ForegroundMode", "redo batch OuterLevel ForegroundMode"}));
}

TEST(OperationActionLoggerTest, BracketsBecomeGroupsOfTheLog) {
    Chain c;
    // An empty bracket leaves no step.
    c.reg.BeginOperation("Empty");
    // Closing a bracket with nothing in it also takes its opening marker out of the log.
    c.reg.EndOperation();
    EXPECT_EQ(c.log.Count(), 0);
    EXPECT_FALSE(c.log.CanUndo());
    // A cancelled bracket is rolled back at once, newest first, and nothing of it stays.
    c.reg.BeginOperation("Cancelled");
    c.Log("a", true, false);
    c.Log("b", false, true);
    c.reg.CancelOperation();
    EXPECT_EQ(c.log.Count(), 0);
    // b was logged after a and is undone first, each at the level it was logged with.
    EXPECT_EQ(c.trace.lines,
              (std::vector<std::string>{"undo b OuterLevel ForegroundMode", "undo a InnerLevel ForegroundMode"}));
    // The probes are disposed as soon as the bracket is cancelled, since the log no longer holds
    // them.
    EXPECT_EQ(c.trace.disposed, 2);
    // An operation both inner and outer is replayed at the inner level.
    c.trace.lines.clear();
    c.Log("both", true, true);
    c.log.Undo();
    EXPECT_EQ(c.trace.lines, (std::vector<std::string>{"undo both InnerLevel ForegroundMode"}));
    EXPECT_EQ(c.reg.Begins(), 0);
}

TEST(OperationActionLoggerTest, AFailingUndoableFormLogsNothing) {
    Chain c;
    // The error reaches the caller of Log, and the depth is still zero afterwards, so the failure
    // leaves no bracket open.
    EXPECT_EQ(ErrorOf([&] { c.Log("bad", true, false); }), "refused");
    EXPECT_EQ(c.log.Count(), 0);
    EXPECT_EQ(c.reg.Begins(), 0);
    // The next operation is recorded as usual.
    c.Log("good", true, false);
    EXPECT_EQ(c.log.Count(), 1);
}

TEST(OperationActionTest, NeverMergesAndDisposesItsOperation) {
    // Declared first so that it outlives the two actions, whose probes write to it by reference.
    Trace t;
    OperationAction a(std::make_unique<Probe>(t, "op", 1), true, false);
    OperationAction b(std::make_unique<Probe>(t, "other", 1), true, false);
    EXPECT_EQ(a.ToString(), "OperationAction { op }");
    // Two actions never join into one. Include and Modify throw, so a caller has to ask CanInclude
    // or CanModify first.
    EXPECT_FALSE(a.CanInclude(b));
    EXPECT_FALSE(a.CanModify(b));
    EXPECT_EQ(ErrorOf([&] { a.Include(b); }), "Not Supported Operation");
    EXPECT_EQ(ErrorOf([&] { a.Modify(b); }), "Not Supported Operation");
    a.Dispose();
    // Disposing twice is allowed, and the operation inside is disposed only once.
    a.Dispose();
    EXPECT_EQ(t.disposed, 1);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Operations
