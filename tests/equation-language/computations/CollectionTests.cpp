/*
 * Builds small graphs of units through TestSystem, releases them by dropping a counter or
 * replacing an expression, and checks which units are removed and which events the system reports.
 * A unit made with counter 0 and a hidden unit live by the units that read them, while a counted
 * unit stays until its counter falls to zero. GCLog turns the events into text so that a test can
 * compare their number and order. Units are still queried after their removal, so the tests rely
 * on the object outliving its place in the system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "CompTesting.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;

bool Removed(const CompUnit& u) { return !u.IsCreated() && u.ToString() == "(removed)"; }

// The events of collections, in order.
struct GCLog {
    // The handlers capture this, so a log must stay at its address while its subscriptions live;
    // do not copy or move it.
    explicit GCLog(CompSystem& s) {
        for (auto kind : {CompModelEvent::GCStarted, CompModelEvent::GCCompleted, CompModelEvent::UnitRemoved,
                          CompModelEvent::UnitUntraced, CompModelEvent::UnitUnbranched, CompModelEvent::GCSuspended,
                          CompModelEvent::GCResumed})
            subs.push_back(s.Subscribe(kind, [this, kind](CompModelEventArgs& a) {
                // names and kinds are matched by position. A new kind needs the same index in both
                // arrays, a place in the loop's list above and a larger bound than 7.
                static const char* names[] = {"started", "completed", "removed", "untraced", "unbranched", "suspended",
                                              "resumed"};
                const CompModelEvent kinds[] = {CompModelEvent::GCStarted,    CompModelEvent::GCCompleted,
                                                CompModelEvent::UnitRemoved,  CompModelEvent::UnitUntraced,
                                                CompModelEvent::UnitUnbranched, CompModelEvent::GCSuspended,
                                                CompModelEvent::GCResumed};
                std::string text;
                for (int k = 0; k < 7; ++k)
                    if (kinds[k] == kind) text = names[k];
                // Events about a unit carry its full name, as in "removed a"; events about the
                // whole collection, such as "started", stay bare.
                if (a.Unit) text += " " + a.Unit->GetFullName();
                log.push_back(text);
            }));
    }
    // Compares whole entries, so Count("started") finds collections but Count("removed") does not
    // match "removed a".
    int Count(const std::string& text) const { return static_cast<int>(std::count(log.begin(), log.end(), text)); }
    std::vector<std::string> log;
    std::vector<Events::Subscription> subs;
};

// The hidden unit of u's resolved test expression, the last input it reads.
CompUnit& HiddenOf(const CompUnit& u) {
    // The cast is unchecked and back() needs an element, so u must be resolved from a TestExpr
    // with at least one input.
    auto& spec = static_cast<const TestExpr&>(*u.Resolvent()).GetSpec();
    return *spec.Inputs.back();
}

TEST(CollectionTest, AHiddenUnitGoesWithItsLastDependant) {
    TestSystem t;
    CompUnit& u = t.Unit("u");
    u.SetRawExpr(WithHidden({}, {}));
    CompUnit& h = HiddenOf(u);
    EXPECT_TRUE(h.IsCreated());
    EXPECT_TRUE(h.IsResolved());
    // The new expression no longer reads h, and u was the one unit that did. Nothing has to be
    // called on h itself.
    u.SetRawExpr(Reads({}));
    EXPECT_TRUE(Removed(h));
    EXPECT_EQ(t.system->Units().Count(), 1);
    EXPECT_EQ(t.system->TotalCount(), 1);
    EXPECT_TRUE(t.system->IsResolved());
}

TEST(CollectionTest, AChainOfHiddenUnitsGoesAtOnce) {
    TestSystem t;
    CompUnit& u = t.Unit("u");
    // Built from the inside out: the expression that reads nothing ends up in b, inner in a and
    // outer in u, so u reads a and a reads b.
    TestExpr::Spec inner;
    inner.Hidden.push_back(Reads({}));
    TestExpr::Spec outer;
    outer.Hidden.push_back(std::make_shared<TestExpr>(inner));
    u.SetRawExpr(std::make_shared<TestExpr>(outer));
    // Both must be fetched before u is cleared, because HiddenOf goes through the resolved
    // expression.
    CompUnit& a = HiddenOf(u);
    CompUnit& b = HiddenOf(a);
    GCLog gc(*t.system);
    u.SetRawExpr(nullptr);
    EXPECT_TRUE(Removed(a));
    EXPECT_TRUE(Removed(b));
    // A single start shows that b goes in the same collection as a, not in a second one set off by
    // a's removal.
    EXPECT_EQ(gc.Count("started"), 1);
}

TEST(CollectionTest, WhatAReferencedUnitReachesStays) {
    TestSystem t;
    CompUnit& r = t.Unit("r");
    CompUnit& a = t.Unit("a", 0);
    CompUnit& b = t.Unit("b", 0);
    b.SetRawExpr(Reads({}));
    a.SetRawExpr(Reads({&b}));
    r.SetRawExpr(Reads({&a}));
    GCLog gc(*t.system);
    // The fall of b's counter back to zero asks for one collection and a.CheckForRemoval() for
    // another. Both run to completion and remove nothing, because r still reaches a and b.
    b.SetCounter(1);
    b.SetCounter(0);
    a.CheckForRemoval();
    EXPECT_TRUE(a.IsCreated() && b.IsCreated());
    EXPECT_EQ(gc.Count("started"), 2);
    EXPECT_EQ(gc.Count("completed"), 2);

    gc.log.clear();
    r.SetCounter(0);
    // r was the one counted unit, so its release takes the whole chain. r and a, which read an
    // input, are reported as untraced; b, which reads nothing, as unbranched.
    for (CompUnit* u : {&r, &a, &b}) EXPECT_TRUE(Removed(*u));
    // One collection; every unit leaves resolution before the first is removed, in list order.
    EXPECT_EQ(gc.log, (std::vector<std::string>{"suspended", "resumed", "started", "untraced r", "untraced a",
                                                "unbranched b", "removed r", "removed a", "removed b", "completed"}));
    EXPECT_EQ(t.system->TotalCount(), 0);
    EXPECT_TRUE(t.system->IsResolved());
    EXPECT_EQ(t.Root().Branches()[1].Count(), 0);
}

TEST(CollectionTest, ParentAndChildKeepEachOtherAlive) {
    TestSystem t;
    CompUnit& u = t.Unit("u");
    u.SetRawExpr(Reads({}));
    CompUnit* i = u.Initial();
    t.system->ForceGC();
    u.CheckForRemoval();
    EXPECT_TRUE(i->IsCreated());
    // The links between parent and child do not hold the pair up by themselves: once the parent's
    // counter is zero, both go.
    u.SetCounter(0);
    EXPECT_TRUE(Removed(u));
    EXPECT_TRUE(Removed(*i));
}

TEST(CollectionTest, NestedSuspensionsCollectOnceAtTheLastResume) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    GCLog gc(*t.system);
    t.system->SuspendGC();
    t.system->SuspendGC();
    // Both counters reach zero while two suspensions are open. The first resume leaves one open,
    // so a is still there; the second lets one collection take both units.
    a.SetCounter(0);
    b.SetCounter(0);
    t.system->ResumeGC();
    EXPECT_TRUE(a.IsCreated());
    EXPECT_EQ(gc.Count("started"), 0);
    t.system->ResumeGC();
    EXPECT_TRUE(Removed(a));
    EXPECT_TRUE(Removed(b));
    EXPECT_EQ(gc.Count("started"), 1);
    // Two SuspendGC calls give one event, since the nested one does not change whether collection
    // is suspended.
    EXPECT_EQ(gc.Count("suspended"), 1);

    gc.log.clear();
    // With nothing left to remove, a forced collection does not even log "started".
    t.system->ForceGC();
    EXPECT_TRUE(gc.log.empty());
}

// A unit whose report of being collected fails while told so.
class FailingUnit : public Spaces::SimpleSpace::Unit {
public:
    // The flag is kept by address, so a test can switch the failure off after the unit is built;
    // it must outlive the last OnCollected call.
    FailingUnit(Spaces::SimpleSpace& space, std::string name, const bool& fail)
        : Spaces::SimpleSpace::Unit(space, std::move(name)), fail_(&fail) {}
    void OnCollected() override {
        // Thrown before the base class gets the report, so its part of the work is skipped as
        // well.
        if (*fail_) throw std::runtime_error("collection report failed");
        Spaces::SimpleSpace::Unit::OnCollected();
    }

private:
    const bool* fail_;
};

TEST(CollectionTest, AFailingCollectionLeavesNoMarksBehind) {
    TestSystem t;
    bool fail = true;
    auto* r = t.system->MakeUnit<FailingUnit>(static_cast<Spaces::SimpleSpace&>(t.RootSpace()), "r", fail);
    r->Create();
    r->SetCounter(1);
    CompUnit& keep = t.Unit("keep");
    CompUnit& a = t.Unit("a", 0);
    CompUnit& z = t.Unit("z", 0);
    z.SetRawExpr(Reads({}));
    a.SetRawExpr(Reads({&z}));
    r->SetRawExpr(Reads({&a}));
    keep.SetRawExpr(Reads({&a}));
    // The exception reaches the caller of SetCounter. r stays created, and the computing and
    // deferral depths must be back at 0, or later work would be refused or held back.
    EXPECT_THROW(r->SetCounter(0), std::runtime_error);
    EXPECT_TRUE(r->IsCreated());
    EXPECT_EQ(t.system->ForegroundDepth(), 0);
    EXPECT_EQ(t.system->BackgroundDepth(), 0);
    EXPECT_EQ(t.system->DeferralDepth(), 0);
    // r still waits for its removal, so the next collection takes it although the check is made on
    // z.
    fail = false;
    // The next collection sees a alive through keep, and so z, which a reads.
    z.CheckForRemoval();
    EXPECT_TRUE(Removed(*r));
    EXPECT_TRUE(a.IsCreated());
    EXPECT_TRUE(z.IsCreated());
    EXPECT_TRUE(t.system->IsResolved());
    // keep was the last reader of a, so a goes, and with it z.
    keep.SetRawExpr(nullptr);
    EXPECT_TRUE(Removed(a));
    EXPECT_TRUE(Removed(z));
}

TEST(CollectionTest, ACollectedPartialCopyLeavesItsPrincipal) {
    TestSystem t;
    TestUnit& p = t.MakeTestUnit("p");
    p.active = Reads({});
    p.inactive = Reads({});
    CompDomain& sub = t.SubDomain();
    p.Partials().Activate(sub);
    CompUnit* q = p.Partials()[sub];
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(p.PartialCount(), 1);
    EXPECT_EQ(q->Parent(), &p);
    // Deactivated, the copy is no longer the principal's child: nothing keeps it.
    p.Partials().Deactivate(sub);
    EXPECT_TRUE(Removed(*q));
    // A unit that is already removed refuses another check by throwing.
    EXPECT_THROW(q->CheckForRemoval(), InvalidOperationException);
    EXPECT_EQ(p.PartialCount(), 0);
    EXPECT_EQ(p.Partials()[sub], nullptr);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
