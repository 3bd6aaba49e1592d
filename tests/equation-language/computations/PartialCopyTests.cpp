/*
 * Checks the copies a unit keeps of itself in other domains: one copy for each domain, moved
 * between activating, activated, deactivating and deactivated. The state decides which of the
 * principal's expressions the copy carries and whether the principal is its parent. The fixture
 * gives the principal an active and an inactive expression and records the event of each move in
 * hooks. The tests walk through the states, then cover deactivation deferred by an operation
 * bracket, and last the rule that a copy has one principal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompTesting.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;

// Member order matters: p and sub are made from t, and subs comes last so that the subscriptions
// are destroyed before the list and the system they use.
struct PartialFixture : ::testing::Test {
    TestSystem t;
    TestUnit& p = t.MakeTestUnit("p");
    CompDomain& sub = t.SubDomain();
    CompExprPtr active = Reads({});
    CompExprPtr inactive = Typed(CompType::Integer());
    std::vector<std::string> hooks;
    Events::Subscription subs[4];

    void SetUp() override {
        p.active = active;
        p.inactive = inactive;
        const std::pair<CompModelEvent, const char*> kinds[] = {
            {CompModelEvent::UnitPartialDeactivating, "deactivating"},
            {CompModelEvent::UnitPartialDeactivated, "deactivated"},
            {CompModelEvent::UnitPartialActivating, "activating"},
            {CompModelEvent::UnitPartialActivated, "activated"},
        };
        for (int k = 0; k < 4; ++k) {
            std::string name = kinds[k].second;
            subs[k] = t.system->Subscribe(kinds[k].first, [this, name](CompModelEventArgs& a) {
                EXPECT_EQ(a.Unit, &p);
                hooks.push_back(name);
            });
        }
    }
};

TEST_F(PartialFixture, StatesDecideTheCopysExpressionAndParent) {
    p.Partials().PreActivate(sub);
    CompUnit* q = p.Partials()[sub];
    ASSERT_NE(q, nullptr);
    // The counter keeps the copy alive through the moves that take away its parent.
    q->SetCounter(1);
    EXPECT_EQ(q->Domain(), &sub);
    EXPECT_EQ(q->ToString(), sub.ToString() + ".(partial-" + std::to_string(p.Number()) + ").(value)");
    EXPECT_EQ(q->Principal(), &p);
    EXPECT_THROW(q->SetRawExpr(Reads({})), InvalidOperationException);

    // The two passing states leave the copy without an expression, but an activating copy is
    // already a child of p. The last rows show that an activating copy can be deactivated without
    // being activated first.
    const struct {
        void (CompUnit::PartialUnitSet::*move)(CompDomain&);
        const CompExpr* expr;
        bool child;
        const char* hook;
    } steps[] = {
        {&CompUnit::PartialUnitSet::Activate, active.get(), true, "activated"},
        {&CompUnit::PartialUnitSet::PreDeactivate, nullptr, false, "deactivating"},
        {&CompUnit::PartialUnitSet::Deactivate, inactive.get(), false, "deactivated"},
        {&CompUnit::PartialUnitSet::PreActivate, nullptr, true, "activating"},
        {&CompUnit::PartialUnitSet::Deactivate, inactive.get(), false, "deactivated"},
        {&CompUnit::PartialUnitSet::Activate, active.get(), true, "activated"},
    };
    for (const auto& s : steps) {
        hooks.clear();
        auto set = p.Partials();
        (set.*s.move)(sub);
        EXPECT_EQ(hooks, std::vector<std::string>{s.hook});
        EXPECT_EQ(q->RawExprField().get(), s.expr) << s.hook;
        EXPECT_EQ(q->Parent() == &p, s.child) << s.hook;
    }
    // Activating a copy that is already activated raises no event.
    hooks.clear();
    p.Partials().Activate(sub);
    EXPECT_TRUE(hooks.empty());

    // An activated copy follows its principal's expression.
    auto next = Reads({});
    // The active expression is replaced first, since setting p's own expression is what makes the
    // copy take it up. The copy gets p.active, not the expression passed to p.
    p.active = next;
    p.SetRawExpr(Reads({}));
    EXPECT_EQ(q->RawExprField(), next);
    EXPECT_EQ(p.Partials().Request(sub)->Partial, q);
    EXPECT_EQ(p.PartialCount(), 1);
}

TEST_F(PartialFixture, AResolvedCopyIsDeactivatedWhenDeferredOperationsRun) {
    CompUnit& reader = t.Unit("reader");
    // Inside a bracket the deactivation waits for the outermost close.
    reader.OnOperationStarted();
    CompUnit* q = p.Partials().Resolve(sub);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->PrincipalPart()->State, UnitPartState::Deactivating);
    EXPECT_EQ(t.system->Operations().Count(), 1);
    EXPECT_EQ(t.system->Operations().ToVector().front()->ToString(), "Deactivation");
    // The counter is set while the bracket is open, so q already has it when the deferred
    // deactivation runs.
    q->SetCounter(1);
    reader.OnOperationCompleted();
    EXPECT_EQ(q->PrincipalPart()->State, UnitPartState::Deactivated);
    EXPECT_EQ(q->RawExprField(), inactive);
    EXPECT_EQ(hooks, std::vector<std::string>{"deactivated"});
    EXPECT_EQ(p.Partials().Resolve(sub), q);

    // Outside every bracket it happens at once; a copy activated meanwhile would be left alone.
    CompDomain& other = t.SubDomain();
    CompUnit* r = p.Partials().Resolve(other);
    EXPECT_EQ(r->PrincipalPart()->State, UnitPartState::Deactivated);
    EXPECT_EQ(p.PartialCount(), 2);
    EXPECT_EQ(p.Partials().PartOf(other)->Partial, r);
}

// Adding the copy to its own principal again returns the part it already has; another principal is
// refused.
TEST_F(PartialFixture, AUnitIsThePartialCopyOfOnePrincipal) {
    TestUnit& other = t.MakeTestUnit("other");
    p.Partials().Activate(sub);
    CompUnit* q = p.Partials()[sub];
    EXPECT_EQ(p.Partials().Add(*q), q->PrincipalPart());
    EXPECT_THROW(other.Partials().Add(*q), InvalidOperationException);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
