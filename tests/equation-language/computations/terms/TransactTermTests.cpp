/*
 * Checks how names resolve inside the space of a transact block compared with ordinary spaces. In
 * a transact space the time name becomes the block time and names under transact become attribute
 * units of that space, while other names fall through to the owner. Mistakes such as time in a
 * nested space or a two-level attribute name turn into error terms on the unit when set, whereas
 * direct calls on the unit collection throw. The fixture supplies one block space, a space nested
 * below it and a hidden unit in each.
 */
#include <gtest/gtest.h>

#include "TermTesting.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/spaces/TransactSpace.h"
#include "equation-language/computations/terms/base/ErrorMessageTerm.h"
#include "equation-language/computations/terms/blocks/TimeBlockTerm.h"
#include "equation-language/computations/terms/blocks/TransactAttributeTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/variables/InstanceTerm.h"
#include "equation-language/computations/terms/variables/TimeTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;
using Spaces::TransactSpace;

// The members are initialized in the order they are declared, and each one uses those before it:
// the system makes the transact space, which holds block and is the parent of the nested space.
// Reordering them would read members that are not yet set.
struct TransactFixture : ::testing::Test {
    TermSystem t;
    TransactSpace* transact = t.system->MakeSpace<TransactSpace>(t.RootSpace(), "(advance-block-0)");
    // A block's hidden unit in the transact space, and one in a space nested below it.
    CompUnit& block = Hidden(*transact);
    CompUnit& nested = Hidden(*t.system->MakeSpace<Spaces::AppendantSpace>(*transact, "(transact-barrier-0)"));

    // Allocates a new unit named "(value)" in the given space; the counter of 1 keeps it alive for
    // the test. Block and nested can share the name because they live in different spaces.
    static CompUnit& Hidden(CompSubSpace& space) {
        CompUnit& u = *space.HiddenUnits().Allocate("(value)");
        u.SetCounter(1);
        return u;
    }
};

TEST_F(TransactFixture, TimeIsTheBlockTimeInATransactSpaceAndAnErrorBelowIt) {
    CompTermPtr inBlock = TermSystem::Set(block, NumericDiTerm::Make(TimeTerm::Make(), DoubleTerm::Make(1.0), 0));
    const auto& sum = static_cast<const NumericDiTerm&>(*inBlock);
    // The text still reads "time", so only the type of the left operand shows that the block time
    // has replaced the ordinary one.
    EXPECT_NE(dynamic_cast<const TimeBlockTerm*>(sum.Left().get()), nullptr);
    EXPECT_EQ(inBlock->ToString(), "(time + 1)");
    EXPECT_EQ(block.Signal().Type, CompType::DiscreteScalar());
    // The block time is not read from a unit, so it adds no input. The plain unit below does read
    // the time unit and lists it as its one input.
    EXPECT_EQ(block.InputCount(), 0);

    CompTermPtr below = TermSystem::Set(nested, TimeTerm::Make());
    EXPECT_EQ(below->ToString(), "errorMessage(\"The time variable cannot be nested within block computation\")");
    EXPECT_EQ(nested.Signal(), CompSignal::Error());

    CompUnit& plain = t.Unit("x");
    CompTermPtr elsewhere = TermSystem::Set(plain, TimeTerm::Make());
    ASSERT_NE(dynamic_cast<const InstanceTerm*>(elsewhere.get()), nullptr);
    EXPECT_EQ(InputNames(plain), std::vector<std::string>{"time"});
    EXPECT_EQ(plain.Signal().Type, CompType::Scalar());
    EXPECT_EQ(plain.Signal().Dimension, CompDimension::Time());
}

TEST_F(TransactFixture, AttributesAreUnitsOfTheTransactSpace) {
    CompTermPtr r = TermSystem::Set(block, VariableTerm::Make("transact.weight"));
    // Resolving the name created the attribute unit and made it an input of block, and this is how
    // the test gets hold of it.
    CompUnit& weight = *block.Inputs().ToVector().front();
    EXPECT_EQ(weight.ToString(), "(advance-block-0).(calc).transact.weight");
    EXPECT_EQ(weight.RawExprField()->ToString(), "transact.weight");
    EXPECT_EQ(weight.Signal().Type, CompType::Scalar());
    EXPECT_EQ(weight.Space()->Caching(), 0);
    // Looking the name up again has to give the existing unit; a second one would split the
    // attribute in two.
    EXPECT_EQ(transact->Units().Resolve("transact.weight"), &weight);
    EXPECT_EQ(transact->Units().Item("transact.weight"), &weight);
    try {
        transact->Units().Allocate("transact.weight");
        // Reached only if Allocate did not throw. The try block is used instead of EXPECT_THROW
        // because the message is checked as well.
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The transact attribute transact.weight cannot be allocated twice");
    }
    // Other names are the owner's.
    EXPECT_EQ(transact->Units().Resolve("x"), &t.Unit("x"));
    const auto& attribute = static_cast<const TransactAttributeTerm&>(*weight.Resolvent()->ToTerm());
    EXPECT_EQ(attribute.Unit(), &weight);
    EXPECT_EQ(attribute.Attribute(), "weight");
}

TEST_F(TransactFixture, ANameOfTwoLevelsMakesTheUnitIllTypedInsteadOfFailing) {
    CompTermPtr r;
    // r is declared outside the macro so that the returned term can be inspected after the check
    // that nothing was thrown.
    ASSERT_NO_THROW(r = TermSystem::Set(block, VariableTerm::Make("transact.a.b")));
    EXPECT_EQ(r->ToString(), "errorMessage(\"The transact attribute transact.a.b must have only one sub-level name\")");
    EXPECT_TRUE(block.IsDefined());
    EXPECT_EQ(block.InputCount(), 0);
    EXPECT_EQ(block.Signal(), CompSignal::Error());
    // The rejected name leaves nothing behind: block has no input and no attribute unit was made.
    EXPECT_EQ(transact->AttributeTable().Count(), 0);
    // Through a path as well.
    r = TermSystem::Set(block, VariableTerm::Make(Names::NamePath::FromString("transact.a.b")));
    EXPECT_NE(dynamic_cast<const ErrorMessageTerm*>(r.get()), nullptr);
    // Asking the collection directly has no unit to carry an error message, so it throws.
    EXPECT_THROW(transact->Units().Item("transact.a.b"), InvalidOperationException);
}

TEST_F(TransactFixture, CountAndEnumerationTakeAttributesThenHiddenUnitsThenTheAncestors) {
    // Called for its effect, which is to create the attribute that should come first in the
    // enumeration.
    transact->Units().Resolve("transact.a");
    std::vector<std::string> names;
    for (CompUnit* u : transact->Units()) names.push_back(u->Name());
    EXPECT_EQ(static_cast<std::int32_t>(names.size()), transact->Units().Count());
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "transact.a");
    EXPECT_EQ(names[1], "(value)");
    // The 2 stands for the attribute transact.a and the hidden unit of block; the rest are the
    // units of the root space. The hidden unit of the nested space is not counted, as the listing
    // goes up to ancestors and not down.
    EXPECT_EQ(transact->Units().Count(), 2 + t.RootSpace().Units().Count());
}

TEST(TransactSpaceTest, TimingsOfTheTransactSpaces) {
    TermSystem t;
    auto* plain = t.system->MakeSpace<TransactSpace>(t.RootSpace(), "(queue-block-0)");
    auto* delayed = t.system->MakeSpace<Spaces::DelayedTransactSpace>(t.RootSpace(), "(seize-block-0)");
    EXPECT_TRUE(plain->IsTransactSpace());
    EXPECT_TRUE(delayed->IsTransactSpace());
    EXPECT_EQ(plain->Timing(), 0);
    EXPECT_EQ(delayed->Timing(), 1);
    EXPECT_FALSE(delayed->IsNestedTransactSubSpace());
}

TEST(TransactTermTest, TextsAndSignalsOfTheBlockLevelTerms) {
    // The attribute is built with a null unit, since its text and signal do not depend on one.
    auto attribute = TransactAttributeTerm::Make(nullptr, "weight");
    EXPECT_EQ(attribute->ToString(), "transact.weight");
    // The extra parentheses keep the comma inside the braces from being taken as a macro argument
    // separator.
    EXPECT_EQ(attribute->GetSignal(), (CompSignal{CompType::Scalar(), CompDimension::Undefined()}));
    EXPECT_EQ(TimeBlockTerm::Make()->ToString(), "time");
    TermSystem t;
    CompUnit& x = t.Unit("x");
    // The block time is built for units of transact spaces only.
    EXPECT_THROW(TimeBlockTerm::Make()->GetResolvent(x), InvalidOperationException);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
