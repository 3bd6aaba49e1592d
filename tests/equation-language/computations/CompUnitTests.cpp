/*
 * Tests single units and their direct surroundings: numbering, links, parents, initial companions,
 * levels and failed resolutions. Each test builds its own TestSystem, so counts and names start
 * afresh. Most of them act through SetRawExpr, which resolves the unit and links its inputs, and
 * then check both ends of each link or the system's totals. Direct edits of inputs or children are
 * made between Unlock and Lock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompTesting.h"
#include "equation-language/computations/exprs/InitExpr.h"
#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;

// Counts the unit's own events by kind.
struct UnitEvents {
    // Only events after construction are counted, so tests create this once their setup is done.
    // The handlers capture this, so the object must not be copied or moved.
    explicit UnitEvents(CompUnit& u) {
        for (auto key : {CompUnitEvent::ExprChanging, CompUnitEvent::ExprChanged, CompUnitEvent::CounterChanging,
                         CompUnitEvent::CounterChanged, CompUnitEvent::LevelChanged})
            CompUnitChannel::Add(u.Channel(), key, CompUnitHandler([this, key](CompUnitArgs&) { ++count[key]; }));
        CompUnitChannel::Add(u.Channel(), CompUnitEvent::LinkAdded,
                             CompUnitLinker([this](CompUnitPairArgs& a) { linked.push_back(&a.Unit); }));
    }
    // A kind gets an entry when it first fires, so an empty map means that none of the five
    // happened.
    std::map<CompUnitEvent, int> count;
    std::vector<CompUnit*> linked;
};

TEST(CompUnitTest, UnitsAreNumberedInCreationOrderAndPrintTheirPlace) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    EXPECT_GE(a.Number(), 1);
    EXPECT_EQ(b.Number(), a.Number() + 1);
    EXPECT_LT(a, b);
    EXPECT_EQ(a.CompareTo(b), -1);
    EXPECT_EQ(a.ToString(), "a");
    EXPECT_EQ(a.GetFullName(), "a");

    CompDomain& sub = t.SubDomain();
    CompDomain& nested = t.SubDomain(&sub);
    // Domains are numbered in turn and print the path from the root, whose own text is empty: were
    // sub number 5, nested would print "(domain-5).(domain-6)".
    EXPECT_EQ(nested.Number(), sub.Number() + 1);
    EXPECT_EQ(t.Root().ToString(), "");
    std::string subText = Cat(Cat("(domain-", std::to_string(sub.Number())), ")");
    EXPECT_EQ(sub.ToString(), subText);
    EXPECT_EQ(nested.ToString(), subText + ".(domain-" + std::to_string(nested.Number()) + ")");
    // Resolved directly and not through t.Unit, so no counter is set to hold it and
    // CheckForRemoval can remove it.
    CompUnit& x = *sub.RootSpace().Units().Resolve("x");
    EXPECT_EQ(x.ToString(), subText + ".x");
    x.CheckForRemoval();
    EXPECT_EQ(x.ToString(), "(removed)");
    EXPECT_FALSE(x.IsCreated());
}

TEST(CompUnitTest, SettingTheSameExpressionAgainDoesNothing) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    // Kept in a variable because the test needs to pass the same object twice; the recorder is
    // attached after the first time.
    auto e = Reads({&b});
    a.SetRawExpr(e);
    UnitEvents events(a);
    a.SetRawExpr(e);
    EXPECT_TRUE(events.count.empty());
    // Unit already gave it counter 1, so this too is no change.
    a.SetCounter(1);
    EXPECT_TRUE(events.count.empty());
    EXPECT_EQ(a.InputCount(), 1);
}

TEST(CompUnitTest, AnInputIsLinkedOnceAndOnlyWhileUnlocked) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    UnitEvents events(a);
    try {
        a.Inputs().Add(b);
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The input of a is locked");
    }
    // Adding an output to b would add an input to a, so the lock of a guards the link from this
    // end as well.
    EXPECT_THROW(b.Outputs().Add(a), InvalidOperationException);
    a.Unlock();
    a.Inputs().Add(b);
    // The same link seen from the other end. Three adds therefore leave one input, one output and
    // one LinkAdded event.
    b.Outputs().Add(a);
    a.Inputs().Add(b);
    EXPECT_EQ(a.InputCount(), 1);
    EXPECT_EQ(b.OutputCount(), 1);
    EXPECT_EQ(events.linked, std::vector<CompUnit*>{&b});
    EXPECT_EQ(a.Inputs().ToVector(), std::vector<CompUnit*>{&b});
    EXPECT_EQ(b.Outputs().ToVector(), std::vector<CompUnit*>{&a});
    EXPECT_TRUE(a.Inputs().Remove(b));
    // The first Remove cleared both ends, so the second finds nothing and reports false without
    // throwing.
    EXPECT_FALSE(a.Inputs().Remove(b));
    EXPECT_EQ(b.OutputCount(), 0);
    a.Lock();
}

TEST(CompUnitTest, AUnitHasOneParent) {
    TestSystem t;
    CompUnit& p = t.Unit("p");
    CompUnit& q = t.Unit("q");
    CompUnit& c = t.Unit("c");
    try {
        p.Children().Add(c);
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The child set of p is locked");
    }
    p.Unlock();
    q.Unlock();
    p.Children().Add(c);
    // Adding a child again to its own parent is accepted and changes nothing.
    p.Children().Add(c);
    EXPECT_EQ(p.ChildCount(), 1);
    EXPECT_EQ(c.Parent(), &p);
    try {
        // q is unlocked by now, so what refuses the child is its existing parent, not the lock.
        q.Children().Add(c);
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The parent unit for c is already defined as p instead of q");
    }
    // A unit that is not the parent cannot detach the child; only the removal from p resets
    // Parent.
    EXPECT_FALSE(q.Children().Remove(c));
    EXPECT_TRUE(p.Children().Remove(c));
    EXPECT_EQ(c.Parent(), nullptr);
    p.Lock();
    q.Lock();
}

TEST(CompUnitTest, ClearingTheExpressionClearsInputsResolventAndTheInitialForm) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    b.SetRawExpr(Reads({}));
    a.SetRawExpr(Reads({&b}));
    CompUnit* i = a.Initial();
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->IsDefined());
    // The companion becomes an input of its owner and reads the companions of the owner's inputs.
    EXPECT_TRUE(a.Inputs().Contains(*i));
    EXPECT_TRUE(i->Inputs().Contains(*b.Initial()));
    EXPECT_TRUE(a.IsResolved());
    a.SetRawExpr(nullptr);
    EXPECT_EQ(a.InputCount(), 0);
    EXPECT_FALSE(a.IsDefined());
    EXPECT_FALSE(a.IsResolved());
    // The companion loses its definition and inputs along with its owner, but the unit itself
    // remains and can still be asked.
    EXPECT_FALSE(i->IsDefined());
    EXPECT_EQ(i->InputCount(), 0);
}

// The companion is a constant child of its owner, named "(init)" below it. Asking it for its
// initial unit returns itself, which ends any further nesting.
TEST(CompUnitTest, TheInitialCompanionIsMadeOnceAndIsItsOwnInitial) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    auto e = Reads({});
    a.SetRawExpr(e);
    CompUnit* i = a.Initial();
    EXPECT_EQ(a.Initial(), i);
    EXPECT_EQ(i->Initial(), i);
    EXPECT_TRUE(i->IsInitialUnit());
    EXPECT_EQ(i->InitialOwner(), &a);
    EXPECT_EQ(i->Level(), CompLevel::Constant);
    EXPECT_EQ(i->Parent(), &a);
    EXPECT_EQ(i->ToString(), "a.(init)");
    // Making the companion does not raise the owner's counter.
    EXPECT_EQ(a.Counter(), 1);
    EXPECT_TRUE(i->IsResolved());
    // Its raw expression is init of the owner's, made on first request.
    const CompExprPtr& raw = i->RawExpr();
    auto* init = dynamic_cast<const Exprs::InitExpr*>(raw.get());
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->Expr(), e);
    EXPECT_EQ(raw->ToString(), "init (test)");
    EXPECT_EQ(i->RawExpr().get(), raw.get());
    // The companion follows its owner, so neither its expression nor its counter may be set from
    // outside.
    EXPECT_THROW(i->SetRawExpr(Reads({})), InvalidOperationException);
    EXPECT_THROW(i->SetCounter(1), InvalidOperationException);
}

// With a reading b and b reading c, one call on a has to make all three companions and link them
// in the same order.
TEST(CompUnitTest, InitialCompanionsAreMadeForEverythingTheUnitReaches) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    CompUnit& c = t.Unit("c");
    c.SetRawExpr(Reads({}));
    b.SetRawExpr(Reads({&c}));
    a.SetRawExpr(Reads({&b}));
    CompUnit* ia = a.Initial();
    // Read through InitialField, since Initial() would make a missing companion and hide the
    // failure.
    ASSERT_NE(b.InitialField(), nullptr);
    ASSERT_NE(c.InitialField(), nullptr);
    EXPECT_TRUE(ia->Inputs().Contains(*b.InitialField()));
    EXPECT_TRUE(b.InitialField()->Inputs().Contains(*c.InitialField()));
    for (CompUnit* i : {ia, b.InitialField(), c.InitialField()}) {
        EXPECT_TRUE(i->IsPostInitializable());
        EXPECT_TRUE(i->IsResolved()) << i->ToString();
        EXPECT_EQ(i->Branch()->Level(), 1);
    }
    // A new expression of an owner gives its companion the initial form at once.
    b.SetRawExpr(Reads({}));
    EXPECT_EQ(b.InitialField()->InputCount(), 0);
}

// The hidden unit reads u while u reads the hidden unit, so the walk that makes companions comes
// back to where it began.
TEST(CompUnitTest, ACompanionTakesItsInitialFormOnceWhenItsHiddenUnitsReadTheOwner) {
    TestSystem t;
    CompUnit& u = t.Unit("u");
    u.SetRawExpr(WithHidden({}, {&u}));
    u.Initial();
    // The new hidden unit's companion is made while u's companion takes its new form; the walk
    // that makes it reaches u and must leave u's companion to the edit in progress.
    u.SetRawExpr(WithHidden({}, {&u}));
    // Counted afresh from the units and compared with the system's running total, which would be
    // off if a companion had been defined twice.
    int defined = 0;
    for (CompUnit* x : t.system->Units()) defined += x->IsDefined() ? 1 : 0;
    EXPECT_EQ(t.system->DefinedCount(), defined);
    EXPECT_TRUE(t.system->IsDefined());
    EXPECT_TRUE(u.InitialField()->IsDefined());
}

TEST(CompUnitTest, LevelsAndParametersChangeOnlyWhenAllowed) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    UnitEvents events(a);
    a.SetLevel(CompLevel::Parameter);
    // Setting the level it already has raises no second event.
    a.SetLevel(CompLevel::Parameter);
    EXPECT_EQ(events.count[CompUnitEvent::LevelChanged], 1);
    TestExpr::Spec spec;
    spec.Parameter = CompParameter::FromDouble(2);
    a.SetRawExpr(std::make_shared<TestExpr>(spec));
    EXPECT_EQ(a.Parameter(), CompParameter::FromDouble(2));
    // While the expression supplies a parameter, the unit must stay at Parameter level; the
    // refused call leaves the level as it was. Clearing the expression lifts the restriction, and
    // the same change then succeeds.
    EXPECT_THROW(a.SetLevel(CompLevel::Constant), InvalidOperationException);
    EXPECT_EQ(a.Level(), CompLevel::Parameter);
    a.SetRawExpr(nullptr);
    EXPECT_FALSE(a.Parameter().has_value());
    a.SetLevel(CompLevel::Constant);
    EXPECT_EQ(a.Level(), CompLevel::Constant);
}

TEST(CompUnitTest, AFailingResolutionLeavesTheUnitUndefinedAndConsistent) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    b.SetRawExpr(Reads({}));
    a.SetRawExpr(Reads({&b}));
    EXPECT_TRUE(t.system->IsResolved());

    TestExpr::Spec failing;
    // GetResolvent links b before it throws, so the input count of 0 below proves that the link
    // was undone.
    failing.Inputs = {&b};
    failing.FailWith = "The system of equations must be the same";
    EXPECT_THROW(a.SetRawExpr(std::make_shared<TestExpr>(failing)), std::invalid_argument);
    EXPECT_FALSE(a.IsDefined());
    EXPECT_EQ(a.InputCount(), 0);
    EXPECT_FALSE(a.IsResolved());
    // Only b is left resolved and defined.
    EXPECT_EQ(t.system->ResolvedCount(), 1);
    EXPECT_EQ(t.system->DefinedCount(), 1);
    // Both depths must be back at zero after the exception, and the next SetRawExpr shows that the
    // unit can be used again.
    EXPECT_EQ(t.system->GCSuspension(), 0);
    EXPECT_EQ(t.system->ForegroundDepth(), 0);
    a.SetRawExpr(Reads({&b}));
    EXPECT_TRUE(t.system->IsResolved());
}

// A hidden unit refuses the partial form that TestUnit supplies by its override.
TEST(CompUnitTest, OnlySpaceUnitsOfTheirOwnKindHavePartialForms) {
    TestSystem t;
    CompSpace& hidden = *t.system->MakeSpace<Spaces::AppendantSpace>(t.RootSpace(), "(h)");
    CompUnit& h = *static_cast<CompSubSpace&>(hidden).HiddenUnits().Allocate("(value)");
    EXPECT_THROW(h.GetPartialExpr(true), NotSupportedException);
    h.CheckForRemoval();
}

TEST(CompUnitTest, AnnotationsAreKeptPerUnit) {
    TestSystem t;
    CompUnit& a = t.Unit("a");
    static const int key = 0;
    // The address of key identifies the entry, not its value; being static, it keeps one address
    // for the whole run.
    a.Annotations()[&key] = 42;
    EXPECT_EQ(std::any_cast<int>(a.Annotations().at(&key)), 42);
    EXPECT_TRUE(t.Unit("b").Annotations().empty());
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
