/*
 * Follows a transform term from its argument to its result. Assigning the term makes a numbered
 * space in which (arg) takes the argument, the transform supplies the expression of (recipient),
 * and (result) refers to that recipient and is what the assigned unit reads. The tests switch a
 * stub transform on and off to see when the recipient is filled, cleared or left alone. They also
 * cover the form the term takes under init, and flow terms given a plain unit.
 */
#include <gtest/gtest.h>

#include "../terms/TermTesting.h"
#include "equation-language/computations/exprs/sd/TransformExpr.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/sd/FlowTerm.h"
#include "equation-language/computations/terms/sd/TransformTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;
using Descriptors::TransformDescriptor;

// A transform that gives the recipient the argument's value doubled, while it answers at all.
class Doubling final : public Transforms::CompTransform {
public:
    // Switched by the tests through the shared pointer while the descriptor is already using the
    // transform.
    bool answers = true;
    std::shared_ptr<const CompTerm> Transform(const CompTypePtr&, const CompDimensionPtr&, CompUnit*) const override {
        // The answer is the fixed term 2, whatever type, dimension or unit is passed in; nullptr
        // stands for no answer.
        return answers ? DoubleTerm::Make(2.0) : nullptr;
    }
    std::string ToString() const override { return "outflow"; }
};

TransformDescriptor::SubSpace& SpaceOf(CompUnit& result) {
    // A reference cast throws if the unit lives in another kind of space, so a wrong unit fails
    // here and not later.
    return dynamic_cast<TransformDescriptor::SubSpace&>(*result.Space());
}

TEST(TransformTest, TheRecipientFollowsTheArgument) {
    TermSystem t;
    auto doubling = std::make_shared<Doubling>();
    CompUnit& x = t.Unit("x");
    TermSystem::Set(t.Unit("a"), DoubleTerm::Make(3));
    const std::int64_t n = TransformDescriptor::Counter();
    EXPECT_EQ(TransformTerm::Make(doubling, VariableTerm::Make("a"))->ToString(), "outflow (a)");
    CompTermPtr r = TermSystem::Set(x, TransformTerm::Make(doubling, VariableTerm::Make("a")));
    EXPECT_EQ(TransformDescriptor::Counter(), n + 1);
    const std::string space = Numbered("(transform-", n);
    EXPECT_EQ(r->ToString(), space + ".(result)");
    CompUnit& result = *x.Inputs().ToVector().front();
    const auto& e = dynamic_cast<const Exprs::TransformExpr&>(*result.Resolvent());
    const TransformDescriptor& d = e.Descriptor();
    EXPECT_EQ(d.Argument().ToString(), space + ".(arg)");
    EXPECT_EQ(d.Recipient().RawExprField()->ToString(), "2");
    EXPECT_EQ(e.ToString(), "reference (" + space + ".(recipient))");
    // The argument is the only child of the result; the recipient is reached through the
    // descriptor instead.
    EXPECT_EQ(result.Children().ToVector(), std::vector<CompUnit*>{&d.Argument()});
    EXPECT_TRUE(x.IsResolved());
    EXPECT_EQ(e.ToTerm()->ToString(), "outflow (a)");

    // A transform that answers none clears the recipient.
    doubling->answers = false;
    // Operate is not called here: assigning a again is enough for the transform to be asked once
    // more, and its missing answer empties the recipient and leaves x unresolved.
    TermSystem::Set(t.Unit("a"), DoubleTerm::Make(4));
    TermSystem::Set(t.Unit("a"), IntegerTerm::Make(4));
    EXPECT_EQ(d.Recipient().RawExprField(), nullptr);
    EXPECT_FALSE(x.IsResolved());

    // One whose argument is gone leaves the recipient as it was.
    doubling->answers = true;
    auto& sub = SpaceOf(result);
    sub.Operate();
    ASSERT_NE(d.Recipient().RawExprField(), nullptr);
    // Replacing x's term drops the argument unit. The recipient has to be filled before this,
    // because the last Operate runs with a transform that answers none: with the argument present
    // that would clear the recipient, as it did above.
    TermSystem::Set(x, DoubleTerm::Make(1));
    EXPECT_FALSE(d.Argument().IsCreated());
    doubling->answers = false;
    sub.Operate();
    EXPECT_NE(d.Recipient().RawExprField(), nullptr);
}

TEST(TransformTest, TheInitialFormWorksThroughInitialUnits) {
    TermSystem t;
    auto doubling = std::make_shared<Doubling>();
    TermSystem::Set(t.Unit("a"), DoubleTerm::Make(3));
    CompUnit& y = t.Unit("y");
    const std::int64_t n = TransformDescriptor::Counter();
    CompTermPtr r = TermSystem::Set(y, InitTerm::Make(TransformTerm::Make(doubling, VariableTerm::Make("a"))));
    const std::string space = Numbered("(transform-", n);
    EXPECT_EQ(r->ToString(), space + ".(result).(init)");
    CompUnit& initial = *y.Inputs().ToVector().front();
    const auto& e = dynamic_cast<const Exprs::TransformExpr&>(*initial.Resolvent());
    EXPECT_TRUE(e.Descriptor().IsInitialMode());
    // A descriptor already in initial mode is its own initial form, so asking again makes no
    // further one.
    EXPECT_EQ(&e.Descriptor().Initial(), &e.Descriptor());
    EXPECT_EQ(e.Descriptor().Argument().RawExprField()->ToString(),
              "reference (" + space + ".(arg).(init), init (a))");
    EXPECT_EQ(e.ToTerm()->ToString(), "init (outflow (const (const (a.(init)))))");
}

TEST(TransformTest, FlowTermsNeedAConveyorAndDoNotTranslate) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    TermSystem::Set(a, DoubleTerm::Make(3));
    CompUnit& x = t.Unit("x");
    auto flow = LeakageFlowTerm::Make(VariableTerm::Make("a"), a);
    EXPECT_EQ(flow->ToString(), "leakflow (a)");
    EXPECT_EQ(OverflowTerm::Make(VariableTerm::Make("a"), a)->ToString(), "overflow (a)");
    // The unit passed as the second argument holds a plain number and is no conveyor. The result
    // carries the error signal, yet x still records a as its input.
    CompTermPtr r = TermSystem::Set(x, flow);
    EXPECT_EQ(r->GetSignal(), CompSignal::Error());
    EXPECT_EQ(InputNames(x), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
