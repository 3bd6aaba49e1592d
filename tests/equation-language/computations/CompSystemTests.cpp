/*
 * Checks the system as a whole: the flags of its graphs, the order in which hooks run, deferred
 * operations, the computing states and the unit lists. Counter records which graph raised an
 * event, and RecordedOperation logs its name when it runs, so that both number and order can be
 * compared. Operations created inside a bracket wait on a stack until the outermost bracket
 * closes. Several tests therefore end by checking that the deferral depth is back at 0, also after
 * an exception, since a bracket left open would hold back later operations.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CompTesting.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;

struct Counter {
    // The handler captures this, so a Counter must not be copied or moved. graphs is declared
    // before sub: it exists before the handler can run and is destroyed after the subscription.
    Counter(CompModel& model, CompModelEvent kind)
        : sub(model.Subscribe(kind, [this](CompModelEventArgs& a) { graphs.push_back(a.Graph); })) {}
    int Count() const { return static_cast<int>(graphs.size()); }
    std::vector<CompGraph*> graphs;
    Events::Subscription sub;
};

class RecordedOperation final : public CompOperation {
public:
    // The log is held by address and must outlive the operation.
    RecordedOperation(std::vector<std::string>& log, std::string name, bool fail = false)
        : log_(&log), name_(std::move(name)), fail_(fail) {}
    void Operate() override {
        // Logged before the throw, so a failing operation still shows that it was run.
        log_->push_back(name_);
        if (fail_) throw std::runtime_error("operation failed");
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
    bool fail_;
};

TEST(CompSystemTest, ANewSystemIsEmptyResolvedAndDefined) {
    TestSystem t;
    CompSystem& s = *t.system;
    EXPECT_EQ(&s.RootDomain().System(), &s);
    EXPECT_EQ(s.RootDomain().Parent(), nullptr);
    EXPECT_EQ(s.Units().Count(), 0);
    EXPECT_EQ(s.TotalCount(), 0);
    // With no units there is nothing unresolved or undefined, so both flags start out true.
    EXPECT_TRUE(s.IsResolved());
    EXPECT_TRUE(s.IsDefined());
    EXPECT_FALSE(s.Modified());
    EXPECT_EQ(s.Operations().Count(), 0);
    EXPECT_EQ(t.RootSpace().ToString(), "");
    EXPECT_EQ(t.RootSpace().Units().Count(), 0);
}

TEST(CompSystemTest, TheGraphFlagsFlipOncePerChange) {
    TestSystem t;
    CompSystem& s = *t.system;
    Counter defined(s.RootDomain(), CompModelEvent::GraphDefinedChanged);
    Counter resolved(s.RootDomain(), CompModelEvent::GraphResolvedChanged);
    Counter modified(s.RootDomain(), CompModelEvent::GraphModifiedChanged);
    // Subscribed on the system, this one also hears flips of the root domain, which is why the
    // graphs are compared below and not just counted.
    Counter systemResolved(s, CompModelEvent::GraphResolvedChanged);

    // A unit without an expression makes the graph undefined, unresolved and modified, one flip
    // for each flag. b then finds all three in that state and adds no event.
    CompUnit& a = t.Unit("a");
    EXPECT_EQ(defined.Count(), 1);
    EXPECT_EQ(resolved.Count(), 1);
    EXPECT_EQ(modified.Count(), 1);
    EXPECT_FALSE(s.RootDomain().IsDefined());
    CompUnit& b = t.Unit("b");
    EXPECT_EQ(defined.Count(), 1);
    EXPECT_EQ(modified.Count(), 1);

    // a is defined now but b is not, so the graph stays undefined. Only b's expression brings the
    // flags back, giving 2 flips for each of the two.
    a.SetRawExpr(Reads({}));
    EXPECT_EQ(defined.Count(), 1);
    b.SetRawExpr(Reads({&a}));
    EXPECT_EQ(defined.Count(), 2);
    EXPECT_EQ(resolved.Count(), 2);
    EXPECT_TRUE(s.RootDomain().IsResolved());
    EXPECT_TRUE(s.IsResolved());
    EXPECT_EQ(s.RootDomain().ResolvedUnits().ToVector(), (std::vector<CompUnit*>{&a, &b}));

    // The system hears its own flips and its domain's, the domain's after the domain's handlers.
    EXPECT_EQ(systemResolved.graphs,
              (std::vector<CompGraph*>{&s, &s.RootDomain(), &s, &s.RootDomain()}));

    // Clearing the flag is the second flip and the next change sets it again, the third. The
    // change after that finds it set already.
    s.RootDomain().SetModified(false);
    EXPECT_EQ(modified.Count(), 2);
    // Each replacement turns defined off and on again, so two of them take its count from 2 to 6.
    a.SetRawExpr(Reads({}));
    a.SetRawExpr(Reads({}));
    EXPECT_EQ(modified.Count(), 3);
    // Replacing an expression passes through the undefined state; the source keeps its branch.
    EXPECT_EQ(defined.Count(), 6);
    EXPECT_EQ(resolved.Count(), 2);

    // b reads a, so clearing a leaves both units unresolved, yet the graph's resolved flag flips
    // just once, from 2 to 3.
    a.SetRawExpr(nullptr);
    EXPECT_EQ(defined.Count(), 7);
    EXPECT_EQ(resolved.Count(), 3);
    EXPECT_EQ(s.RootDomain().UnresolvedUnits().ToVector(), (std::vector<CompUnit*>{&a, &b}));
    EXPECT_EQ(s.RootDomain().UnresolvedUnits().Count(), 2);
}

TEST(CompSystemTest, HooksRunFromTheUnitOutwards) {
    TestSystem t;
    CompSystem& s = *t.system;
    auto* hidden = s.MakeSpace<Spaces::AppendantSpace>(t.RootSpace(), "(h)");
    CompUnit& u = *hidden->HiddenUnits().Allocate("(value)");
    // Nothing reads this hidden unit; the counter keeps it from being collected during the test.
    u.SetCounter(1);
    std::vector<std::string> order;
    CompUnitChannel::Add(u.Channel(), CompUnitEvent::ExprChanged,
                         CompUnitHandler([&order](CompUnitArgs&) { order.push_back("unit"); }));
    auto a = s.Subscribe(CompModelEvent::UnitExprChanged, [&order](CompModelEventArgs&) { order.push_back("system"); });
    auto b = s.RootDomain().Subscribe(CompModelEvent::UnitExprChanged,
                                      [&order](CompModelEventArgs&) { order.push_back("domain"); });
    CompUnitChannel::Add(hidden->Channel(), CompUnitEvent::ExprChanged,
                         CompUnitHandler([&order](CompUnitArgs&) { order.push_back("space"); }));
    CompUnitChannel::Add(t.RootSpace().Channel(), CompUnitEvent::ExprChanged,
                         CompUnitHandler([&order](CompUnitArgs&) { order.push_back("root space"); }));
    u.SetRawExpr(Reads({}));
    EXPECT_EQ(order, (std::vector<std::string>{"unit", "system", "domain", "space", "root space"}));

    // A handler of another kind for the same event is refused.
    EXPECT_THROW(CompUnitChannel::Add(u.Channel(), CompUnitEvent::ExprChanged, CompUnitLinker([](CompUnitPairArgs&) {})),
                 std::bad_variant_access);
}

TEST(CompSystemTest, DeferredOperationsRunWhenTheOutermostBracketCloses) {
    TestSystem t;
    CompSystem& s = *t.system;
    CompUnit& u = t.Unit("u");
    std::vector<std::string> log;
    std::vector<std::string> performed;
    auto sub = s.Subscribe(CompModelEvent::OperationPerformed, [&performed](CompModelEventArgs& a) {
        performed.push_back(a.Operation->ToString());
    });

    // No bracket is open, so the operation runs within the call.
    s.CreateOperation(std::make_shared<RecordedOperation>(log, "now"));
    EXPECT_EQ(log, std::vector<std::string>{"now"});

    // Opens two nested brackets. The first completion closes just the inner one, so the log still
    // has its single entry; the second runs what has been queued.
    u.OnOperationStarted();
    u.OnOperationStarted();
    u.OnOperationCreated(std::make_shared<RecordedOperation>(log, "first"));
    u.OnOperationCreated(std::make_shared<RecordedOperation>(log, "second"));
    u.OnOperationCompleted();
    EXPECT_EQ(log.size(), 1u);
    u.OnOperationCompleted();
    // Waiting operations come off a stack, so the one created last runs first.
    EXPECT_EQ(log, (std::vector<std::string>{"now", "second", "first"}));
    // The operation that ran at once is reported as well as the two deferred ones.
    EXPECT_EQ(performed.size(), 3u);
    EXPECT_EQ(s.DeferralDepth(), 0);
}

TEST(CompSystemTest, AFailingDeferredOperationDoesNotBlockLaterOnes) {
    TestSystem t;
    CompSystem& s = *t.system;
    CompUnit& u = t.Unit("u");
    std::vector<std::string> log;
    u.OnOperationStarted();
    u.OnOperationCreated(std::make_shared<RecordedOperation>(log, "left"));
    // Created last, so it runs first and throws before "left" gets its turn.
    u.OnOperationCreated(std::make_shared<RecordedOperation>(log, "failing", true));
    // The exception reaches the caller that closes the bracket. The bracket is closed all the
    // same, and the one operation that has not run stays on the stack.
    EXPECT_THROW(u.OnOperationCompleted(), std::runtime_error);
    EXPECT_EQ(s.DeferralDepth(), 0);
    EXPECT_EQ(s.Operations().Count(), 1);
    // Outside every bracket an operation runs at once again; the one left runs at the next close.
    s.CreateOperation(std::make_shared<RecordedOperation>(log, "now"));
    EXPECT_EQ(log, (std::vector<std::string>{"failing", "now"}));
    // An empty bracket is enough to run what is left, since closing it works off the stack.
    u.OnOperationStarted();
    u.OnOperationCompleted();
    EXPECT_EQ(log, (std::vector<std::string>{"failing", "now", "left"}));
    EXPECT_EQ(s.Operations().Count(), 0);
}

TEST(CompSystemTest, ComputingStatesCannotBeReentered) {
    TestSystem t;
    CompSystem& s = *t.system;
    // Pairs of member functions let both computing states go through the same steps.
    const struct {
        void (CompSystem::*enter)();
        void (CompSystem::*leave)();
        const char* message;
    } states[] = {
        {&CompSystem::SetForegroundComputing, &CompSystem::SetForegroundComputed,
         "The modeling system is in a foreground computing state."},
        {&CompSystem::SetBackgroundComputing, &CompSystem::SetBackgroundComputed,
         "The modeling system is in a background computing state."},
    };
    for (const auto& st : states) {
        (s.*st.enter)();
        try {
            (s.*st.enter)();
            FAIL();
        } catch (const InvalidOperationException& e) {
            EXPECT_STREQ(e.what(), st.message);
        }
        (s.*st.leave)();
        // The refused second entry added no level, so one leave has already ended the state and a
        // further one throws.
        EXPECT_THROW((s.*st.leave)(), InvalidOperationException);
        EXPECT_EQ(s.DeferralDepth(), 0);
    }

    // Resolution inside a computing state fails the same way and leaves nothing behind.
    CompUnit& u = t.Unit("u");
    s.SetForegroundComputing();
    // Setting an expression resolves the unit within the same call and so meets the state entered
    // above.
    EXPECT_THROW(u.SetRawExpr(Reads({})), InvalidOperationException);
    s.SetForegroundComputed();
    // A suspension left behind by the throw would block later collections, because each one needs
    // its own resume.
    EXPECT_EQ(s.GCSuspension(), 0);
    EXPECT_EQ(s.DeferralDepth(), 0);
}

TEST(CompSystemTest, OperationStackWalksFromTheTop) {
    CompOperationStack stack;
    std::vector<std::string> log;
    auto a = std::make_shared<RecordedOperation>(log, "a");
    auto b = std::make_shared<RecordedOperation>(log, "b");
    stack.Push(a);
    stack.Push(b);
    auto e = stack.GetEnumerator();
    // The enumerator starts before the top element, so Current may be read only after a successful
    // MoveNext.
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), b);
    stack.Pop();
    // Changing the stack invalidates an enumerator under way: it throws rather than walking on
    // through altered elements.
    EXPECT_THROW(e.MoveNext(), InvalidOperationException);
    EXPECT_EQ(stack.Pop(), a);
    EXPECT_THROW(stack.Pop(), InvalidOperationException);
}

TEST(CompSystemTest, UnitListsKeepTheirLinks) {
    TestSystem t;
    CompSystem& s = *t.system;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    CompUnit& c = t.Unit("c");
    auto& sa = static_cast<SystemUnit&>(a);
    // Adding a unit to the list it is already in changes nothing, and the count stays at 3.
    s.UnitList().Add(sa);
    EXPECT_EQ(s.Units().Count(), 3);
    // While a unit is in the unit list, the collected list refuses both to take it in and to take
    // it out.
    EXPECT_THROW(s.CollectedUnits().Add(sa), InvalidOperationException);
    EXPECT_THROW(s.CollectedUnits().Remove(sa), InvalidOperationException);
    EXPECT_THROW(sa.GetList(2), std::invalid_argument);
    // Taking the current unit out while enumerating goes on with the next.
    std::vector<CompUnit*> seen;
    for (CompUnit* u : s.Units()) {
        seen.push_back(u);
        if (u == &b) s.UnitList().Remove(static_cast<SystemUnit&>(*u));
    }
    EXPECT_EQ(seen, (std::vector<CompUnit*>{&a, &b, &c}));
    // A unit added again goes to the end, giving a, c, b. The root domain keeps its own order a,
    // b, c, so its list does not share these links.
    s.UnitList().Add(static_cast<SystemUnit&>(b));
    EXPECT_EQ(s.Units().ToVector(), (std::vector<CompUnit*>{&a, &c, &b}));
    EXPECT_EQ(t.Root().Units().ToVector(), (std::vector<CompUnit*>{&a, &b, &c}));

    const auto& empty = EmptyUnitCollection::Instance();
    EXPECT_EQ(empty.Count(), 0);
    auto e = empty.GetEnumerator();
    EXPECT_FALSE(e->MoveNext());
    // After MoveNext has returned false there is no current unit, and reading it throws instead of
    // returning null.
    EXPECT_THROW(e->Current(), InvalidOperationException);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
