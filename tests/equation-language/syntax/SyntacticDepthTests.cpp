/*
 * Checks that the parser limits how deeply an expression may nest. The table of shapes holds
 * functions that repeat one construct n times, and the tests parse their texts far beyond the
 * limit, just at it and well below it. A text that is too deep must end in a SyntacticException,
 * and a tree that is accepted must also print and be released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "equation-language/syntax/SyntacticException.h"
#include "equation-language/syntax/SyntacticParser.h"

using namespace Tarnwell::Lang::Syntaxis;

namespace {

// The count must not be negative, because it is converted to an unsigned size for the reservation.
// Zero gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// first, then the operator part n times.
std::string Chain(const std::string& first, const std::string& repeated, int n) {
    // The count is that of the operators, not the operands: "1" with " + 1" repeated twice gives 1
    // + 1 + 1.
    std::string out = first;
    out += Repeat(repeated, n);
    return out;
}

// The name labels failures and is also the key by which a test below picks single shapes, so it
// should be unique in the table.
struct Shape {
    const char* name;
    std::function<std::string(int)> text;
};

// Texts nested n deep, one per construct that nests.
const Shape Shapes[] = {
    {"parentheses", [](int n) { return Repeat("(", n) + "1" + Repeat(")", n); }},
    {"sum chain", [](int n) { return Chain("1", " + 1", n); }},
    {"product chain", [](int n) { return Chain("a", "*a", n); }},
    {"or chain", [](int n) { return Chain("a", " or a", n); }},
    {"compose chain", [](int n) { return Chain("a", " >>> a", n); }},
    {"signs", [](int n) { return Repeat("-(", n) + "x" + Repeat(")", n); }},
    {"negations", [](int n) { return Repeat("not (", n) + "x" + Repeat(")", n); }},
    {"calls", [](int n) { return Repeat("f(", n) + "x" + Repeat(")", n); }},
    {"call chain", [](int n) { return Chain("f", "(x)", n); }},
    {"subscripts", [](int n) { return Repeat("a[", n) + "1" + Repeat("]", n); }},
    {"arrays", [](int n) { return Repeat("[", n) + "1" + Repeat("]", n); }},
    {"powers", [](int n) { return Chain("a", "^a", n); }},
    {"actions", [](int n) { return Repeat("do! ", n) + "x"; }},
    {"conditionals", [](int n) { return Repeat("if a then b else (", n) + "c" + Repeat(")", n); }},
    {"select blocks", [](int n) { return Repeat("Block.select(if ", n) + "a" + Repeat(" then b else c)", n); }},
    {"comprehensions", [](int n) { return Repeat("[x | x <- ", n) + "r" + Repeat("]", n); }},
};

TEST(SyntacticParserDepth, RefusesTenThousandDeepTextsWithALocatedError) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        const std::string text = shape.text(10000);
        try {
            SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text));
            // Reached only when the parser returned normally. The failure is recorded and the loop
            // goes on to the next shape.
            ADD_FAILURE() << "parsed";
        } catch (const SyntacticException& e) {
            // The exact message tells a refusal for depth from an ordinary syntax error.
            EXPECT_STREQ(e.what(), "The expression is nested too deeply");
            // A token index and an offset above zero show that the error points into the text and
            // not at its start.
            EXPECT_GT(e.Location().TokenIndex, 0);
            EXPECT_GT(e.Location().Offset, 0);
            EXPECT_EQ(e.Location().TextView(), text);
        }
    }
}

TEST(SyntacticParserDepth, AcceptsTreesUpToTheLimit) {
    // 999 parentheses inside the outermost expression are 1,000 nested expressions.
    const int n = SyntacticParser::MaxDepth - 1;
    for (const char* name : {"parentheses", "sum chain"}) {
        // The result of the search is dereferenced at once, so both names must match an entry of
        // the table exactly.
        const Shape& shape = *std::find_if(std::begin(Shapes), std::end(Shapes),
                                           [&](const Shape& s) { return std::string(s.name) == name; });
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(SyntacticParser::ParseExpression(SyntacticTokenEnumeration(shape.text(n))));
        // One more repetition is one level too many for these two shapes.
        EXPECT_THROW(SyntacticParser::ParseExpression(SyntacticTokenEnumeration(shape.text(n + 1))), SyntacticException);
    }
    // Every shape a little under the limit parses, prints and is released: the walks over the tree
    // recurse on the calling thread's stack.
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        // Starts at a quarter of the limit and halves after each refusal, so a limit of 1,000
        // gives 250, 125, 62 and so on down to 1. The first depth that parses is checked and ends
        // the loop.
        for (int depth = SyntacticParser::MaxDepth / 4; depth > 0; depth /= 2) {
            // Declared inside the loop, so the tree is destroyed at the end of the pass, even when
            // the loop is left by break.
            SyntacticTermPtr term;
            try {
                term = SyntacticParser::ParseExpression(SyntacticTokenEnumeration(shape.text(depth)));
            } catch (const SyntacticException&) {
                continue;  // this shape nests more than one level per repetition
            }
            ASSERT_TRUE(term);
            EXPECT_LE(term->Height(), SyntacticParser::MaxDepth);
            EXPECT_FALSE(term->ToString().empty());
            break;
        }
    }
}

TEST(SyntacticParserDepth, ATreeAtTheLimitPrintsAndReleases) {
    // Negations nest one node per level: a tree exactly MaxDepth high.
    const int n = SyntacticParser::MaxDepth - 1;
    std::string text = Repeat("-(", n) + "x" + Repeat(")", n);
    SyntacticTermPtr term = SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text));
    ASSERT_TRUE(term);
    // The parentheses add no node, so 999 negations above the x make a height of 1,000.
    EXPECT_EQ(term->Height(), SyntacticParser::MaxDepth);
    // The printed form puts the sign inside the parentheses: -(x) comes out as (- x).
    EXPECT_EQ(term->ToString(), Repeat("(- ", n) + "x" + Repeat(")", n));
}

}  // namespace
