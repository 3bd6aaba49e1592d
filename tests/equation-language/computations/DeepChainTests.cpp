// A chain of 200,000 units: every walk over it must keep its way back without the call stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompTesting.h"
#include "equation-language/computations/graph/CompBranch.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;

TestExprPtr Follows(CompUnit* input) {
    TestExpr::Spec spec;
    spec.Inputs = {input};
    spec.SignalOfFirstInput = true;
    return std::make_shared<TestExpr>(spec);
}

TEST(DeepChainTest, TwoHundredThousandUnitsResolveAgainAndGo) {
    constexpr int n = 200000;
    TestSystem t;
    CompUnitMap& units = t.RootSpace().Units();
    std::vector<CompUnit*> chain;
    chain.reserve(n);
    for (int k = 0; k < n; ++k) {
        std::string name = "c";
        name += std::to_string(k);
        chain.push_back(units.Resolve(name));
    }
    CompUnit& head = *chain.front();
    CompUnit& tail = *chain.back();
    tail.SetCounter(1);
    // Built from the tail, so that the head's definition resolves the whole chain in one walk.
    for (int k = n - 1; k > 0; --k) chain[k]->SetRawExpr(Follows(chain[k - 1]));
    EXPECT_EQ(t.system->ResolvedCount(), 0);
    head.SetRawExpr(Typed(CompType::Scalar()));
    EXPECT_EQ(t.system->ResolvedCount(), n);
    EXPECT_TRUE(t.system->IsResolved());
    EXPECT_EQ(head.Branch()->Trace().Count(), n);

    // A new type of the head reaches the tail.
    head.SetRawExpr(Typed(CompType::Integer()));
    EXPECT_EQ(tail.Signal().Type.get(), CompType::Integer().get());
    EXPECT_TRUE(t.system->IsResolved());

    // A new level of the head moves the whole chain into a branch of time.
    head.SetRawExpr(nullptr);
    EXPECT_EQ(t.system->ResolvedCount(), 0);
    head.SetLevel(CompLevel::Iterant);
    head.SetRawExpr(Typed(CompType::Scalar()));
    EXPECT_EQ(tail.Branch()->Level(), 4);
    EXPECT_TRUE(t.system->IsResolved());

    // Closing the chain into a cycle unresolves it; opening it again resolves it.
    head.SetRawExpr(nullptr);
    head.SetLevel(CompLevel::Variable);
    head.SetRawExpr(Follows(&tail));
    EXPECT_EQ(t.system->ResolvedCount(), 0);
    head.SetRawExpr(Typed(CompType::Scalar()));
    EXPECT_TRUE(t.system->IsResolved());

    tail.SetCounter(0);
    EXPECT_EQ(t.system->TotalCount(), 0);
    EXPECT_EQ(t.system->Units().Count(), 0);
    EXPECT_EQ(head.ToString(), "(removed)");
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
