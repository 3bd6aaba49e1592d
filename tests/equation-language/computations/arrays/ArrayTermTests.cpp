/*
 * Checks how array comprehensions, subscripts, array properties and aggregates are typed, and how
 * they print and lift. Each test sets units of a TextSystem from equation texts and then reads a
 * signal, either from the unit itself or, for a term that expands, from the hidden unit it reads
 * last. Units of one test share a system, so a later text can name a unit set earlier. The bundle
 * builds this file in one unit with the range and vector tests, so helper names in the unnamed
 * namespaces must differ between the three.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArrayTesting.h"
#include "equation-language/computations/exprs/arrays/ArrayDescriptor.h"
#include "equation-language/computations/terms/arrays/ArrayTerm.h"
#include "equation-language/computations/terms/arrays/InvokeTerm.h"
#include "equation-language/computations/terms/arrays/SubscriptTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/types/CompType.h"

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Terms;
using namespace Tarnwell::Lang::Computations::Testing;

namespace {

// The hidden unit that a unit set to one expanded term reads: its signal is the term's.
const CompSignal& ExpandedSignal(CompUnit& u) { return Hidden(u).Signal(); }

// The unit with the error signal among the units u reads, nearest first; an error stops there
// and leaves the units above it unresolved.
CompUnit* ErrorBelow(CompUnit& u) {
    // A breadth-first walk: the list grows while it is read, so it is indexed rather than
    // iterated, since push_back may move its storage. Visited units are not remembered, and the
    // bound of 100 ends the walk on a cycle. Null means no error among the units looked at.
    std::vector<CompUnit*> todo{&u};
    for (std::size_t k = 0; k < todo.size() && k < 100; ++k) {
        if (todo[k]->Signal() == CompSignal::Error()) return todo[k];
        for (CompUnit* x : todo[k]->Inputs()) todo.push_back(x);
        for (CompUnit* x : todo[k]->Children()) todo.push_back(x);
    }
    return nullptr;
}

// Null when the expanded unit has no type or one that is not an array, so it serves both the
// positive and the negative checks. The pointer is borrowed from the unit's signal; read it again
// after the unit or its inputs change.
const Types::ArrayType* ArrayOf(CompUnit& u) { return dynamic_cast<const Types::ArrayType*>(ExpandedSignal(u).Type.get()); }

TEST(ArrayTerm, IsAnArrayOfItsElementTypeOverItsIndices) {
    TextSystem m;
    m.Let("r", "1 .. 3");
    // The counter outlives a single test, so only the difference is checked: setting one
    // comprehension must advance it by exactly one.
    const std::int64_t before = Descriptors::ArrayDescriptor::Counter();
    CompUnit& a = m.Let("a", "[i * 2 | i <- 1 .. 3]");
    EXPECT_EQ(Descriptors::ArrayDescriptor::Counter(), before + 1);
    const Types::ArrayType* type = ArrayOf(a);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Element(), CompType::DiscreteInteger());
    ASSERT_NE(type->Index(), nullptr);
    EXPECT_EQ(type->Index()->SubRank(), 1);
    // One index runs over the named range r and one over a range written in place. The factor 0.5
    // makes the element a scalar, where i * 2 above stays an integer.
    const Types::ArrayType* square = ArrayOf(m.Let("b", "[0.5 * i + j | i <- r, j <- 1 .. 2]"));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->Element(), CompType::DiscreteScalar());
    EXPECT_EQ(square->Index()->SubRank(), 2);
}

TEST(ArrayTerm, IsAnErrorWhereTheIndicesOrTheElementAre) {
    TextSystem m;
    m.Let("r", "1 .. 3");
    m.Let("x", "2.5");
    struct Case {
        const char* text;
        const char* error;  // the unit that shows the error
    };
    const Case cases[] = {
        {"[i + j | i <- r, j <- r]", "(result)"},          // two dimensions over one range
        {"[i * 2 | i <- r, i <- 1 .. 2]", "(result)"},    // one index named twice
        {"[i | i <- 1 .. x]", "(range-"},                  // a range of a real bound
        {"[i | i <- x]", "(index).i"},                     // not a range
        {"[1 .. i | i <- r]", "(value).(range-"},          // a range inside an array
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same unit is set again for each text, so each case also replaces the failed
        // expansion of the one before.
        CompUnit& e = m.Let("e", c.text);
        EXPECT_EQ(ArrayOf(e), nullptr);
        // A missing array type does not tell where the typing failed, so the unit that carries the
        // error is looked up and its name compared.
        CompUnit* error = ErrorBelow(e);
        ASSERT_NE(error, nullptr);
        // Only a part of the name is matched, because names such as "(range-" go on with a running
        // number.
        EXPECT_NE(error->ToString().find(c.error), std::string::npos) << error->ToString();
    }
}

TEST(ArrayTerm, SubscriptsAndPropertiesAreTypedByTheArraysDimensions) {
    TextSystem m;
    m.Let("a", "[i * 2 | i <- 1 .. 3]");
    m.Let("b", "[0.5 * i + j | i <- 1 .. 3, j <- 1 .. 2]");
    struct Case {
        const char* text;
        CompTypePtr type;  // none for Error
    };
    // Dimensions count from 0: b has dimensions 0 and 1, so low(b, 1) is typed while 2 and -1 are
    // errors. Without a dimension, low is refused for the two dimensions of b, but length is
    // accepted. A subscript needs as many indices as the array has dimensions, and integer ones.
    const Case cases[] = {
        {"a[2]", CompType::DiscreteInteger()},
        {"b[1, 2]", CompType::DiscreteScalar()},
        {"a[1, 2]", nullptr},
        {"b[1]", nullptr},
        {"a[1.5]", nullptr},
        {"length(b)", CompType::DiscreteInteger()},
        {"low(a)", CompType::DiscreteInteger()},
        {"low(b)", nullptr},
        {"low(b, 1)", CompType::DiscreteInteger()},
        {"high(b, 2)", nullptr},
        {"length(b, -1)", nullptr},
    };
    std::string name = "p";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The name gains a prime per case (p', p'', ...), so each text gets a unit of its own.
        name += "'";
        CompUnit& u = m.Let(name, c.text);
        // The unit's own signal is read here, not a hidden unit's: these terms show their type or
        // error on the unit itself.
        if (c.type) EXPECT_EQ(u.Signal().Type, c.type);
        else EXPECT_EQ(u.Signal(), CompSignal::Error());
    }
}

TEST(ArrayTerm, AggregatesOfOneArrayReduceItsElementType) {
    TextSystem m;
    m.Let("a", "[i * 2 | i <- 1 .. 3]");
    m.Let("b", "[0.5 * i | i <- 1 .. 3]");
    EXPECT_EQ(ExpandedSignal(m.Let("s", "sum(a)")).Type, CompType::DiscreteInteger());
    EXPECT_EQ(ExpandedSignal(m.Let("t", "max(b)")).Type, CompType::DiscreteScalar());
    // The mean of two integers is a scalar, while the sum of an integer array above keeps the
    // integer type.
    EXPECT_EQ(ExpandedSignal(m.Let("u", "mean(1, 2)")).Type, CompType::DiscreteScalar());
    // An array cannot be mixed with a further argument.
    EXPECT_EQ(ExpandedSignal(m.Let("v", "sum(a, 1)")), CompSignal::Error());
}

TEST(ArrayTerm, PrintsItsIndicesAndElementAndLiftsOverThem) {
    EXPECT_EQ(Compile("[x * i | i <- 1 .. 3]")->ToString(), "[i -> (x * i)]");
    EXPECT_EQ(Compile("[i + j | i <- 1 .. 3, j <- 1 .. n]")->ToString(), "[i, j -> (i + j)]");
    EXPECT_EQ(Compile("a [i, j]")->ToString(), "a [i, j]");
    auto plus = [](const CompTermPtr& x, const CompTermPtr& y) { return NumericDiTerm::Make(x, y, 0); };
    // Lifting gives an invocation over the array rather than a plain sum with an array operand.
    // The 0 handed to the lambda's term is the operator that prints as +.
    CompTermPtr lifted = Compile("[i + j | i <- 1 .. 3, j <- 1 .. 2]")->Lift2(plus, Compile("y"));
    ASSERT_TRUE(dynamic_cast<const InvokeTerm*>(lifted.get()));
    // The body subscripts the bound value with the index variables.
    TextSystem m;
    CompUnit& u = m.Unit("u");
    m.Let("y", "[2 * i + j | i <- 1 .. 3, j <- 1 .. 2]");
    TermSystem::Set(u, lifted);
    std::string texts;
    for (CompUnit* x : u.Inputs()) texts += x->ToString() + ";";
    // The names of the inputs are joined, so the check does not depend on where the invoke unit
    // stands among them.
    EXPECT_NE(texts.find("(invoke-"), std::string::npos) << texts;
    // Types are compared by their text, since two ranges are two types even over equal bounds. A
    // missing type becomes the empty string and fails the check instead of being dereferenced.
    EXPECT_EQ(ExpandedSignal(u).Type ? ExpandedSignal(u).Type->ToString() : "", ArrayOf(m.Unit("y"))->ToString());
}

}  // namespace
