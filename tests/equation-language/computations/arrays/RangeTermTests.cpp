/*
 * Checks the typing of ranges and of their length, low and high properties, including how a range
 * follows later changes of its bounds. A valid range is read from the type of the unit set to it,
 * a failed one from the hidden unit below, because the error stops there.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArrayTesting.h"
#include "equation-language/computations/exprs/arrays/RangeDescriptor.h"
#include "equation-language/computations/types/CompType.h"

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Testing;

namespace {

// The reference belongs to the unit's signal, so the tests call this again after each change of a
// bound.
const CompTypePtr& TypeOf(CompUnit& u) { return u.Signal().Type; }
// The expanded unit shows the error signal; the unit reading it is then left unresolved.
bool IsError(CompUnit& u) { return Hidden(u).Signal() == CompSignal::Error(); }

TEST(RangeTerm, IsARangeOfIntegerBoundsOnly) {
    TextSystem m;
    m.Let("n", "4");
    m.Let("x", "2.5");
    CompUnit& fixed = m.Let("r", "1 .. n");
    ASSERT_TRUE(CompType::IsRange(TypeOf(fixed).get()));
    EXPECT_TRUE(CompType::IsDiscrete(TypeOf(fixed).get()));
    EXPECT_TRUE(IsError(m.Let("real", "1 .. x")));
    // Two ranges are two types, even over the same bounds.
    EXPECT_NE(TypeOf(m.Let("s", "1 .. n")), TypeOf(fixed));
    // Changing a bound to a real turns the range into an error and back.
    m.Let("n", "4.5");
    // The unit r is not set again: its error, and the range type after the next change, come only
    // from the new value of n.
    EXPECT_TRUE(IsError(fixed));
    m.Let("n", "3");
    EXPECT_TRUE(CompType::IsRange(TypeOf(fixed).get()));
}

TEST(RangeTerm, ExpandsIntoANumberedSpaceAndPrintsBack) {
    TextSystem m;
    // A new space takes the counter's value before the increment: with the counter at 7, the name
    // carries 7 and the counter goes to 8.
    const std::int64_t before = Descriptors::RangeDescriptor::Counter();
    CompUnit& r = m.Let("r", "1 .. 3");
    EXPECT_EQ(Descriptors::RangeDescriptor::Counter(), before + 1);
    ASSERT_EQ(InputNames(r).size(), 1u);
    EXPECT_NE(InputNames(r)[0].find(Numbered("(range-", before)), std::string::npos) << InputNames(r)[0];
    EXPECT_EQ(Compile("1 .. n")->ToString(), "1 .. n");
}

TEST(RangePropertyTerm, TypesByArgumentAndDimension) {
    TextSystem m;
    m.Let("r", "1 .. 3");
    struct Case {
        const char* text;
        CompTypePtr type;  // none for Error
    };
    // A range has the single dimension 0, so asking for dimension 1 is an error, as is a property
    // of a plain number.
    const Case cases[] = {
        {"length(r)", CompType::DiscreteInteger()},
        {"low(r)", CompType::DiscreteInteger()},
        {"high(r, 0)", CompType::DiscreteInteger()},
        {"high(r, 1)", nullptr},
        {"low(5)", nullptr},
    };
    std::string name = "p";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        name += "'";
        CompUnit& p = m.Let(name, c.text);
        if (c.type) EXPECT_EQ(TypeOf(p), c.type);
        else EXPECT_EQ(p.Signal(), CompSignal::Error());
    }
    // Compiling alone checks no dimension: this text prints although dimension 1 is an error once
    // it is set on a unit.
    EXPECT_EQ(Compile("low(r, 1)")->ToString(), "low (r, 1)");
    EXPECT_EQ(Compile("length(r)")->ToString(), "length (r)");
}

}  // namespace
