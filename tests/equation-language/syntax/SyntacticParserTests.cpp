/*
 * Checks the parser from text to term tree: how operators bind, where nodes are located and which
 * error a bad text raises. Small helpers parse by two routes, from tokens scanned on demand and
 * from a token list scanned beforehand, and the tables of forms and errors run through both so
 * that the routes stay alike. Terms are compared by their printed form, whose parentheses show the
 * grouping that the parser chose. Places are compared by character offset and by token index, and
 * the index counts spacers too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "equation-language/syntax/SyntacticExceptions.h"
#include "equation-language/syntax/SyntacticNameRegistry.h"
#include "equation-language/syntax/SyntacticParser.h"
#include "equation-language/syntax/SyntacticTermHelpers.h"
#include "equation-language/syntax/SyntacticTerms.h"
#include "model/names/FormatException.h"

using namespace Tarnwell::Lang::Syntaxis;
using namespace Tarnwell::Lang::Syntaxis::Terms;
using namespace Tarnwell::Lang::Syntaxis::Exceptions;

namespace {

// Tokens are scanned as the parser asks for them, so a malformed number is met in the middle of
// the parse and comes out as a SyntacticException with a location.
SyntacticTermPtr Parse(const std::string& text) { return SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text)); }

// Parses from a stored token list, as the variable layer does.
SyntacticTermPtr ParseList(const std::string& text) {
    // The whole text is scanned here, so a scanner error leaves before the parser starts and is
    // not wrapped. The text is passed on beside the tokens because error locations must still be
    // able to show it.
    auto tokens = SyntacticTokenEnumeration(text).ToList();
    return SyntacticParser::ParseExpression(text, tokens);
}

// The reference points into the tree that the term owns. A test that uses it in later statements
// must keep the term in a local; a temporary from Parse lasts only to the end of its full
// expression.
template <typename T>
const T& As(const SyntacticTermPtr& term) {
    const T* t = dynamic_cast<const T*>(term.get());
    if (!t) throw std::logic_error(std::string("not a ") + typeid(T).name() + ": " + (term ? term->ToString() : "null"));
    return *t;
}

std::string Text(const std::string& text) {
    SyntacticTermPtr term = Parse(text);
    return term ? term->ToString() : "<none>";
}

// Binary operations print in parentheses, so a - b - c giving ((a - b) - c) shows left
// association, while a ^ b ^ c gives nested calls of power with the inner call on the right.
TEST(SyntacticParser, FollowsPrecedenceAndAssociativity) {
    struct Case {
        const char* text;
        const char* form;
    };
    // Several rows print differently from their input. Semicolons separate arguments as commas do,
    // so f(x; y) gives f (x, y). A comprehension prints its ranges before its body. The options of
    // Block.preempt may come in another order and with := for =, yet they print in a fixed order,
    // modes first and transfer last. The unary minus binds looser than * and ^ but tighter than +,
    // so -a * b + c is ((- (a * b)) + c).
    const Case cases[] = {
        {"", "<none>"},
        {" \r\n\t", "<none>"},
        {"a + b * c", "(a + (b * c))"},
        {"a - b - c", "((a - b) - c)"},
        {"a / b * c", "((a / b) * c)"},
        {"a ^ b ^ c", "power (a, power (b, c))"},
        {"a * b ^ c", "(a * power (b, c))"},
        {"-x ^ 2", "(- power (x, 2))"},
        {"-a * b + c", "((- (a * b)) + c)"},
        {"+x", "x"},
        {"a or b and not c == d", "(a or (b and (not (c == d))))"},
        {"a and b or c and d", "((a and b) or (c and d))"},
        {"a .. b == c .. d", "(a .. b == c .. d)"},
        {"1 .. n + 1", "1 .. (n + 1)"},
        {"a :+: b :+: c", "a | b | c"},
        {"a + b :+: c .. d", "(a + b) | c .. d"},
        {"x >>> y >>> z", "((x >>> y) >>> z)"},
        {"a < b", "(a < b)"},
        {"a <= b", "(a <= b)"},
        {"a > b", "(a > b)"},
        {"a >= b", "(a >= b)"},
        {"a != b", "(a != b)"},
        {"if a > 0 then b else c + 1", "if (a > 0) then b else (c + 1)"},
        {"if a then b else (if c then d else e)", "if a then b else if c then d else e"},
        {"do! x", "do! x"},
        {"do! do! x", "do! do! x"},
        {"f(x)", "f (x)"},
        {"f(x, y)", "f (x, y)"},
        {"f(x; y)", "f (x, y)"},
        {"f()", "f ()"},
        {"(1, 2)", "(1, 2)"},
        {"()", "()"},
        {"f(x)(y)", "f (x) (y)"},
        {"a[i](x)", "a [i] (x)"},
        {"(f)(x)", "f (x)"},
        {"a[1, 2]", "a [1, 2]"},
        {"a[1]", "a [1]"},
        {"a[i][j]", "a [i] [j]"},
        {"[1, 2, 3]", "[1, 2, 3]"},
        {"[1]", "[1]"},
        {"[x * 2 | x <- 1 .. 5]", "[x <- 1 .. 5 -> (x * 2)]"},
        {"[x + y | x <- r; y <- s]", "[x <- r, y <- s -> (x + y)]"},
        {"[(a, b) | x <- r]", "[x <- r -> a, b]"},
        {"[x | 1 <- r]", "[1 <- r -> x]"},
        {"2.5 * 1e20 + 0.1", "((2.5 * 1E+20) + 0.1)"},
        {"queue", "queue"},
        {"from + of", "(from + of)"},
        {"Block.assign(transact.Priority <- 3)", "Block.assign (Priority <- 3)"},
        {"Block.assign(transact. <- 3)", "Block.assign ( <- 3)"},
        {"Block.select(if a then b else c)", "Block.select (if a then b else c)"},
        {"Block.preempt(f)", "Block.preempt(f)"},
        {"Block.preempt(f, priorityMode = 1, transfer(b) via transact.X)",
         "Block.preempt(f, priorityMode=1, transfer(b) via transact.X)"},
        {"Block.preempt(f, transfer(b) via transact.X, removalMode := 2, priorityMode = 1)",
         "Block.preempt(f, priorityMode=1, removalMode=2, transfer(b) via transact.X)"},
        {"Queue.create() >>> Block.terminate", "(Queue.create () >>> Block.terminate)"},
        {"\"my var\" * 2", "(\"my var\" * 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(c.text), c.form);
        // The stored list contains spacers as well, so this also checks that they do not change
        // the result.
        SyntacticTermPtr fromList = ParseList(c.text);
        EXPECT_EQ(fromList ? fromList->ToString() : "<none>", c.form);
    }
}

TEST(SyntacticParser, BuildsLocatedNodes) {
    auto power = Parse("a ^ b");
    // The ^ operator has no node of its own: it becomes a call of the name power with a vector of
    // two arguments. All three nodes take the operator's place, character 2, so they can be traced
    // back to the text.
    const auto& f = As<SyntacticFunctor>(power);
    EXPECT_EQ(f.Location.Offset, 2);
    const auto& name = As<SyntacticName>(f.Function);
    EXPECT_EQ(name.Name, "power");
    EXPECT_EQ(name.Code, SyntacticNameCode::Power);
    EXPECT_EQ(name.Location.Offset, 2);
    EXPECT_EQ(As<SyntacticVector>(f.Arguments).Location.Offset, 2);
    EXPECT_EQ(As<SyntacticVector>(f.Arguments).Items.size(), 2u);

    auto sum = Parse("x +\r\n  time");
    const auto& op = As<SyntacticBinaryOp>(sum);
    EXPECT_EQ(op.Code, SyntacticBinaryOpCode::Addition);
    EXPECT_EQ(op.Location.Offset, 2);
    const auto& time = As<SyntacticName>(op.Right);
    EXPECT_EQ(time.Code, SyntacticNameCode::Time);
    EXPECT_EQ(time.Location.Line, 2);
    EXPECT_EQ(time.Location.Column, 3);
    EXPECT_EQ(time.Location.Offset, 7);
    EXPECT_EQ(time.Location.TokenIndex, 4);
    EXPECT_EQ(time.Location.TextView(), "x +\r\n  time");

    // A keyword of the scanner, such as queue, can still be a name in an expression. Built-in
    // names depend on case: time has its own code, while Time is a custom name.
    EXPECT_EQ(As<SyntacticName>(Parse("queue")).Code, SyntacticNameRegistry::ToCode("queue"));
    EXPECT_EQ(As<SyntacticName>(Parse("Time")).Code, SyntacticNameCode::Custom);
    // A :+: chain is located where its first item starts, here the minus at 0, and not at the
    // operator as a binary operation is.
    EXPECT_EQ(As<SyntacticMultiOp>(Parse("-a :+: b")).Location.Offset, 0);
    EXPECT_EQ(As<SyntacticUnaryOp>(Parse("not a")).Code, SyntacticUnaryOpCode::Inverse);
    EXPECT_EQ(As<SyntacticInteger>(Parse("2147483647")).Value, 2147483647);
    EXPECT_EQ(As<SyntacticIfThenElse>(Parse("if a then b else c")).Location.TokenIndex, 0);

    // In this text [ is character 0, | is 3 and the second x is 5. The vector of binds is located
    // at the bar, and the bind at its variable rather than at its arrow.
    auto arrayTerm = Parse("[x | x <- r]");
    const auto& array = As<SyntacticArray>(arrayTerm);
    EXPECT_EQ(array.Location.Offset, 0);
    EXPECT_EQ(array.Binds->Location.Offset, 3);
    EXPECT_EQ(array.Binds->Items.at(0)->Location.Offset, 5);

    auto preemptTerm = Parse("Block.preempt(f, removalMode = 2)");
    const auto& preempt = As<SyntacticPreemptBlock>(preemptTerm);
    EXPECT_FALSE(preempt.PriorityMode);
    EXPECT_TRUE(preempt.RemovalMode);
    EXPECT_FALSE(preempt.Transfer);
    EXPECT_FALSE(preempt.TransferAttribute);
    EXPECT_EQ(As<SyntacticAssignBlock>(Parse("Block.assign(transact.Priority <- 3)")).Attribute, "Priority");
}

TEST(SyntacticParser, TextFormsOfNodesBuiltDirectly) {
    SyntacticLocation at;
    // Nodes made by hand reach states that the parsed texts do not cover: negative literals, the
    // := operator, which the parser refuses, and codes that have no text form.
    auto i = std::make_shared<SyntacticInteger>(at, -5);
    auto d = std::make_shared<SyntacticDouble>(at, -0.25);
    EXPECT_EQ(i->ToString(), "(-5)");
    EXPECT_EQ(d->ToString(), "(-0.25)");
    EXPECT_EQ(SyntacticDouble(at, 1.0 / 3).ToString(), "0.3333333333333333");
    EXPECT_EQ(SyntacticDouble(at, HUGE_VAL).ToString(), "Infinity");
    EXPECT_EQ(SyntacticBinaryOp(at, i, d, SyntacticBinaryOpCode::Assignment).ToString(), "((-5) := (-0.25))");
    EXPECT_EQ(SyntacticVector(at, {i, d}).ToInnerString(), "(-5), (-0.25)");
    EXPECT_EQ(SyntacticInitArray(at, {i}).ToInnerString(), "(-5)");
    EXPECT_THROW(SyntacticBinaryOp(at, i, d, static_cast<SyntacticBinaryOpCode>(14)).ToString(), std::logic_error);
    EXPECT_THROW(SyntacticUnaryOp(at, i, static_cast<SyntacticUnaryOpCode>(2)).ToString(), std::logic_error);
    EXPECT_THROW(SyntacticMultiOp(at, {i, d}, static_cast<SyntacticMultiOpCode>(1)).ToString(), std::logic_error);
    // With one item no operator text is needed, so the code that made the line above throw is not
    // looked at here and the item prints alone.
    EXPECT_EQ(SyntacticMultiOp(at, {i}, static_cast<SyntacticMultiOpCode>(1)).ToString(), "(-5)");
}

// A refused text with its expected error. The offset counts characters, not UTF-8 bytes: in "вход
// \xc3" the bad byte is at 5, after four letters and a space. The token index there is 2, since
// the spacer counts.
struct ErrorCase {
    const char* text;
    const char* message;
    int offset;
    int tokenIndex;
};

// Takes the route as a function so that one table can hold both routes to the same message and
// place. Exceptions of other types are not caught here and make the test fail.
void ExpectError(const ErrorCase& c, const std::function<SyntacticTermPtr(const std::string&)>& parse) {
    SCOPED_TRACE(c.text);
    try {
        SyntacticTermPtr term = parse(c.text);
        ADD_FAILURE() << "parsed as " << (term ? term->ToString() : "<none>");
    } catch (const SyntacticException& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
        EXPECT_EQ(std::make_pair(e.Location().Offset, e.Location().TokenIndex), std::make_pair(c.offset, c.tokenIndex));
        EXPECT_EQ(e.Location().TextView(), c.text);
    }
}

TEST(SyntacticParser, RefusesTextsWithLocatedErrors) {
    // Errors at the end of the text stand just after the last token: "a +" has three characters
    // and three tokens, hence 3 and 3. A token that cannot continue the term is itself the place,
    // as the second not in "not not a", character 4 and token 2. Comparisons and ranges do not
    // chain, so "a < b < c" fails at the second <. A sign is refused straight after another
    // arithmetic operator, so "2 * -x" fails at the minus.
    const ErrorCase cases[] = {
        {"a +", "Incomplete expression", 3, 3},
        {"(a + b", "Incomplete expression", 6, 6},
        {"f(", "Incomplete expression", 2, 2},
        {"(a + b c", "Expected the right parenthesis", 7, 7},
        {"a b", "Invalid token b in the current context", 2, 2},
        {"2 * -x", "Invalid token - in the current context", 4, 4},
        {"a - -b", "Invalid token - in the current context", 4, 4},
        {"+-x", "Invalid token - in the current context", 1, 1},
        {"not not a", "Invalid token not in the current context", 4, 2},
        {"(a + b)(x)", "Invalid token ( in the current context", 7, 7},
        {"2(3)", "Invalid token ( in the current context", 1, 1},
        {"1 .. 5 .. 7", "Invalid token .. in the current context", 7, 6},
        {"a < b < c", "Invalid token < in the current context", 6, 6},
        {"a == b >>> c", "Invalid token >>> in the current context", 7, 6},
        {"x >>> y == z", "Invalid token == in the current context", 8, 6},
        {"if a then b else if c then d else e", "Invalid token if in the current context", 17, 10},
        {"if a b", "Expected the 'then' keyword", 5, 4},
        {"if a then b c", "Expected the 'else' keyword", 12, 8},
        {"if", "Incomplete expression", 2, 1},
        {"do ! x", "Invalid token ! in the current context", 3, 2},
        {"a := b", "Invalid token := in the current context", 2, 2},
        {"a[1 2]", "Expected the right bracket", 4, 4},
        {"[1 2]", "Expected the right bracket", 3, 3},
        {"[x | x r]", "Expected the left arrow <-", 7, 7},
        {"[x | x <- r s]", "Expected the right bracket", 12, 11},
        {"[]", "Invalid token ] in the current context", 1, 1},
        {"a >> b", "Invalid token >> in the current context", 2, 2},
        {"a => b", "Invalid token => in the current context", 2, 2},
        {"a € b", "Invalid token € in the current context", 2, 2},
        {"a\xff", "Invalid token \xff in the current context", 1, 1},
        {"вход \xc3", "Invalid token \xc3 in the current context", 5, 2},
        {"{a}", "Invalid token { in the current context", 0, 0},
        {"Block.assign(Priority <- 3)", "Expected the transact attribute name", 13, 2},
        {"Block.assign x", "Expected the left parenthesis", 13, 2},
        {"Block.assign(queue <- 3)", "Invalid token queue in the current context", 13, 2},
        {"Block.assign(transact.P = 3)", "Expected the left arrow <-", 24, 4},
        {"Block.assign(transact.P <- 3", "Incomplete expression", 28, 7},
        {"Block.assign(transact.P <- 3 4)", "Expected the right parenthesis", 29, 8},
        {"Block.select(x)", "Expected the if expression", 13, 2},
        {"Block.select if", "Expected the left parenthesis", 13, 2},
        {"Block.select(if a then b else c d)", "Expected the right parenthesis", 32, 14},
        {"Block.preempt f", "Expected the left parenthesis", 14, 2},
        {"Block.preempt(f, priorityMode = 1, priorityMode = 2)", "Invalid token priorityMode in the current context", 35, 12},
        {"Block.preempt(f, transfer(b) via X)", "Expected the expression like: \"transfer(Block) via transact.Attibute\"", 33, 12},
        {"Block.preempt(f, transfer(b) via transact.)", "Expected the expression like: \"transfer(Block) via transact.Attibute\"", 33, 12},
        {"Block.preempt(f, transfer b)", "Expected the expression like: \"transfer(Block) via transact.Attibute\"", 26, 7},
        {"Block.preempt(f, transfer(b c)", "Expected the expression like: \"transfer(Block) via transact.Attibute\"", 28, 9},
        {"Block.preempt(f, transfer(b) by transact.X)", "Expected the expression like: \"transfer(Block) via transact.Attibute\"", 29, 10},
        {"Block.preempt(f, transfer(b) 1)", "Invalid token 1 in the current context", 29, 10},
        {"Block.preempt(f, transfer(b) via from)", "Invalid token from in the current context", 33, 12},
        {"Block.preempt(f, )", "Invalid token ) in the current context", 17, 5},
        {"Block.preempt(f g)", "Invalid token g in the current context", 16, 4},
        {"Block.preempt(f, other = 1)", "Invalid token other in the current context", 17, 5},
        {"Block.preempt(f, priorityMode 1)", "Expected symbol =", 30, 7},
        {"x +\r\n  y z", "Invalid token z in the current context", 9, 6},
    };
    for (const auto& c : cases) {
        ExpectError(c, Parse);
        ExpectError(c, ParseList);
    }
}

TEST(SyntacticParser, RaisesTheRightErrorKinds) {
    // typeid of a reference to a polymorphic object gives the type of the object itself, so a
    // derived exception cannot pass for the plain SyntacticException that two checks below expect.
    auto kind = [](const std::string& text) -> std::string {
        try {
            Parse(text);
        } catch (const SyntacticException& e) {
            return typeid(e).name();
        }
        return "none";
    };
    EXPECT_EQ(kind("a +"), typeid(IncompleteExpressionException).name());
    EXPECT_EQ(kind("a b"), typeid(InvalidTokenException).name());
    EXPECT_EQ(kind("(a b"), typeid(MissedParenthesisException).name());
    EXPECT_EQ(kind("a[1 2"), typeid(MissedBracketException).name());
    // The end of the text outranks a missing keyword: this text is incomplete, while another token
    // in the place of else, as in the next check, means a missing else.
    EXPECT_EQ(kind("if a then b"), typeid(IncompleteExpressionException).name());
    EXPECT_EQ(kind("if a then b c"), typeid(MissedElseException).name());
    EXPECT_EQ(kind("if a b"), typeid(MissedThenException).name());
    EXPECT_EQ(kind("Block.preempt(f, priorityMode 1)"), typeid(MissedEquivalencyException).name());
    EXPECT_EQ(kind("[x | x r]"), typeid(MissedLeftArrowException).name());
    EXPECT_EQ(kind("Block.select(x)"), typeid(SyntacticException).name());
    // Inside Block.assign a missing right parenthesis has the base type, unlike in "(a b", so a
    // handler for MissedParenthesisException does not see it.
    EXPECT_EQ(kind("Block.assign(transact.P <- 3 4)"), typeid(SyntacticException).name());

    try {
        Parse("a b");
        FAIL();
    } catch (const InvalidTokenException& e) {
        ASSERT_TRUE(e.Token);
        EXPECT_EQ(e.Token->Text(), "b");
    }
}

TEST(SyntacticParser, LocatesScannerErrorsAtTheLastTokenTaken) {
    try {
        // The scanner fails on the number after the parser has taken a, spacer, + and spacer. The
        // failed number yields no token, so the error is located at the last one taken.
        Parse("a + 1e5-3");
        FAIL();
    } catch (const NumberFormatException& e) {
        EXPECT_EQ(e.Location().TokenIndex, 3);  // the spacer before the number
        EXPECT_EQ(e.Location().Offset, 3);
        EXPECT_EQ(e.Location().Column, 4);
        EXPECT_THROW(std::rethrow_exception(e.InnerException()), Tarnwell::Names::FormatException);
    }
    try {
        // One above the largest 32-bit value. The scan fails before a token is taken, so the
        // location is still at the start, with index -1.
        Parse("2147483648");
        FAIL();
    } catch (const NumberFormatException&) {
        FAIL() << "an overflow is not a format error";
    } catch (const SyntacticException& e) {
        EXPECT_EQ(e.Location().TokenIndex, -1);
        EXPECT_EQ(e.Location().Offset, 0);
        EXPECT_EQ(e.Location().Line, 1);
        EXPECT_EQ(e.Location().Column, 1);
        EXPECT_THROW(std::rethrow_exception(e.InnerException()), std::overflow_error);
    }
    EXPECT_THROW(Parse("2else"), NumberFormatException);
    // From a stored list the scanner errors come before parsing, unwrapped.
    EXPECT_THROW(SyntacticTokenEnumeration("x + 2else").ToList(), Tarnwell::Names::FormatException);
}

TEST(SyntacticParser, HelpersReadIndicesAndBinds) {
    // Two indices separated by a comma and a pair in parentheses come out alike, as a list of two;
    // a single expression gives a list of one.
    EXPECT_EQ(SyntacticSubscriptHelper::GetIndex(As<SyntacticSubscript>(Parse("a[1, 2]")).Index).size(), 2u);
    EXPECT_EQ(SyntacticSubscriptHelper::GetIndex(As<SyntacticSubscript>(Parse("a[(1, 2)]")).Index).size(), 2u);
    EXPECT_EQ(SyntacticSubscriptHelper::GetIndex(As<SyntacticSubscript>(Parse("a[i + 1]")).Index).size(), 1u);

    auto twoTerm = Parse("[x + y | x <- r, y <- 1 .. 3]");
    const auto& two = As<SyntacticArray>(twoTerm);
    // The two lists are parallel: entry 1 of both comes from y <- 1 .. 3.
    auto [names, ranges] = SyntacticArrayHelper::GetVariableBinds(two.Binds);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1]->Name, "y");
    EXPECT_EQ(ranges[1]->ToString(), "1 .. 3");
    auto single = SyntacticArrayHelper::GetVariableBinds(two.Binds->Items[0]);
    EXPECT_EQ(single.first.at(0)->Name, "x");

    // The parser lets 1 <- r through, since it does not ask for a name on the left.
    // GetVariableBinds refuses it and points at offset 5, where the 1 stands.
    auto badTerm = Parse("[x | 1 <- r]");
    const auto& bad = As<SyntacticArray>(badTerm);
    try {
        SyntacticArrayHelper::GetVariableBinds(bad.Binds);
        FAIL();
    } catch (const SyntacticException& e) {
        EXPECT_STREQ(e.what(), "A variable bind is expected: 1 <- r");
        EXPECT_EQ(e.Location().Offset, 5);
    }
    try {
        // A term that is neither a bind nor a vector of them gets another message, located at the
        // term itself, here the + at 2.
        SyntacticArrayHelper::GetVariableBinds(Parse("a + b"));
        FAIL();
    } catch (const SyntacticException& e) {
        EXPECT_STREQ(e.what(), "A range name is expected");
        EXPECT_EQ(e.Location().Offset, 2);
    }
    EXPECT_THROW(SyntacticArrayHelper::GetVariableBinds(Parse("(x <- r, 2)")), SyntacticException);
}

}  // namespace
