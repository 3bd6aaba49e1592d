/*
 * Turns short expression texts into computation terms and checks the outcome without building a
 * model or running a simulation. Each text goes through Parse and then a new SyntacticCompiler, so
 * no compiler state passes from one case to the next. Accepted texts are judged by the printed
 * form of the term, by its class or by pointer identity; refused ones by the exact message and
 * character offset of the exception. The last test replaces the variable hook with a recording
 * subclass to see which names reach it and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equation-language/compiler/SyntacticCompiler.h"
#include "equation-language/computations/terms/blocks/BlockConstructTerms.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/NumericMonoTerm.h"
#include "equation-language/computations/terms/numeric/NumericPolyTerm.h"
#include "equation-language/computations/terms/tables/LambdaTerm.h"
#include "equation-language/computations/terms/tables/TableTerm.h"
#include "equation-language/syntax/SyntacticExceptions.h"
#include "equation-language/syntax/SyntacticParser.h"

using namespace Tarnwell::Lang::Syntaxis;
using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Terms;

namespace {

SyntacticTermPtr Parse(const std::string& text) { return SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text)); }
// A new compiler for every call: two results that are the same pointer therefore come from a term
// shared between compilers, not from one compiler's own cache.
CompTermPtr Compile(const std::string& text) { return SyntacticCompiler().CompileExpr(Parse(text)); }

template <typename T>
const T* As(const CompTermPtr& t) {
    // The pointer is borrowed and null if the term has another class. It may be tested on a
    // temporary within one expression, but to use it afterwards the caller must keep the
    // CompTermPtr alive.
    return dynamic_cast<const T*>(t.get());
}

TEST(SyntacticCompiler, BuildsTheTermOfEachConstruct) {
    struct Case {
        const char* text;
        const char* term;
    };
    // The printed form exposes what the compiler fills in. smooth(x, 2) becomes smoothN of order 1
    // starting from init (x), delay3(x, 2, 5) becomes delayN of order 3 starting from 5, and
    // Block.queue(q) gets the increment 1. Aliases meet in one term, as power(2, 3) and 2 ^ 3 do,
    // and extra parentheses round a single argument, as in poisson((3)), vanish.
    const Case cases[] = {
        {"-3", "(-3)"},
        {"-2.5", "(-2.5)"},
        {"-x", "(- x)"},
        {"if a then b else c", "inline if a then b else c"},
        {"not a and b", "((! a) && b)"},
        {"a >= b or a < b", "((a >= b) || (a < b))"},
        {"x >>> y", "x >>> y"},
        {"do! x", "do! x"},
        {"Block.preempt(f)", "Block.preempt(const (f), priorityMode=false, removalMode=false)"},
        {"Block.preempt(f, transfer(b) via transact.A)",
         "Block.preempt(const (f), priorityMode=false, removalMode=false, transfer(b) via transact.A)"},
        {"f(x)", "f (x)"},
        {"f()", "f ()"},
        {"f(x)(y)", "f (x) (y)"},
        {"step(t)", "discrete (step (t))"},
        {"table((0, 0), (1, 2))", "table ((0, 0), (1, 2))"},
        {"table()", "table ()"},
        {"power(2, 3)", "(2 ^ 3)"},
        {"2 ^ 3", "(2 ^ 3)"},
        {"mod(7, 2)", "mod (7, 2)"},
        {"sqrt(x)", "sqrt (x)"},
        {"log(x)", "log (x)"},
        {"log(x, 2)", "log (x, 2)"},
        {"integ(-k * x, 50)", "integ ((- (k * x)), 50)"},
        {"smooth(x, 2)", "smoothN (x, 2, 1, init (x))"},
        {"delay3(x, 2, 5)", "delayN (x, 2, 3, 5)"},
        {"delayN(x, 2, 4)", "delayN (x, 2, 4, init (x))"},
        {"min(1, x)", "min (1, x)"},
        {"sum(a)", "sum (a)"},
        {"poisson((3))", "poisson (3)"},
        {"Queue.create()", "Queue.create()"},
        {"Block.queue(q)", "Block.queue(const (q), 1)"},
        {"Block.depart(q, 2)", "Block.depart(const (q), 2)"},
        {"Stream.take(s, 3)", "Stream.take(s, const (3))"},
        {"Stream.exponential(2)", "Stream.exponential(const (2))"},
        {"Block.runByStream(s, c)", "Block.run (BlockGenerator.byStream (s), c)"},
        {"Block.terminate", "Block.terminate"},
        {"infinity", "infinity"},
        {"nan", "nan"},
        {"1 .. n", "1 .. n"},
        {"low(a, 1)", "low (a, 1)"},
        {"high(a)", "high (a)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CompTermPtr term = Compile(c.text);
        // Fatal, because the next line dereferences the term; a wrong text, by contrast, lets the
        // remaining cases run.
        ASSERT_TRUE(term);
        EXPECT_EQ(term->ToString(), c.term);
    }
}

TEST(SyntacticCompiler, LiteralsNegationsAndSharedTermsHaveTheirClasses) {
    // The sign of a literal is folded into the number, whereas -x stays an operation on x; the
    // class tells the two apart.
    EXPECT_TRUE(As<IntegerTerm>(Compile("-3")));
    EXPECT_TRUE(As<DoubleTerm>(Compile("-2.5")));
    EXPECT_TRUE(As<NumericMonoTerm>(Compile("-x")));
    // Equality here compares pointers: constructs without arguments give one shared term, however
    // often they are compiled.
    EXPECT_EQ(Compile("Block.identity"), Compile("Block.identity"));
    EXPECT_EQ(Compile("pi"), Compile("pi"));
    EXPECT_EQ(Compile("time"), CompTerm::Time());
    // A step with arguments is compared by its text, since the pointers of separately built terms
    // need not agree.
    EXPECT_EQ(Compile("step(1, 2)")->ToString(), CompTerm::Step(IntegerTerm::Make(1), IntegerTerm::Make(2))->ToString());
    EXPECT_TRUE(As<DiscreteTerm>(Compile("step(t)")));
    EXPECT_EQ(Compile("Stream.empty"), CompTerm::EmptyStream());
    EXPECT_TRUE(As<ComposeBlockTerm>(Compile("x >>> y")));
    EXPECT_TRUE(As<TableTerm>(Compile("table((0, 0), (1, 2))")));
    EXPECT_TRUE(As<NumericPolyTerm>(Compile("sum(a)")));
    // Held in a variable because lambda points into it. The outer application takes y, and its
    // function is the inner application f (x), itself a LambdaTerm.
    CompTermPtr applied = Compile("f(x)(y)");
    auto lambda = As<LambdaTerm>(applied);
    ASSERT_TRUE(lambda);
    EXPECT_TRUE(As<LambdaTerm>(lambda->Function()));
}

// Every error is a compilation error at the term it names; offsets count characters.
TEST(SyntacticCompiler, RefusesWhatTheSyntaxShowsIsWrong) {
    struct Case {
        const char* text;
        const char* message;
        int offset;
    };
    // The offset is that of the offending term, not always the start of the text. In sin(1, 2) it
    // is 3, the parenthesis that opens the list, but in random(1) it is 7, the 1 itself, because a
    // single argument in parentheses is no list. In the same way table((0, 1)) reads as table(0,
    // 1), and its first item 0 is refused for not being a pair.
    const Case cases[] = {
        {"sin", "The sin keyword is not supported", 0},
        {"1 + queue", "The queue keyword is not supported", 4},
        {"(1, 2)", "Unexpected list of terms", 0},
        {"a + (1, 2)", "Unexpected list of terms", 4},
        {"sin(1, 2)", "Only one argument is expected: (1, 2)", 3},
        {"sin()", "Only one argument is expected: ()", 3},
        {"random(1)", "Expected a list of arguments: 1", 7},
        {"random(1, 2, 3)", "The random function must have 2 arguments: (1, 2, 3)", 6},
        {"triangular(1, 2)", "The triangular function must have 3 arguments: (1, 2)", 10},
        {"smoothN(x, 5, 0)", "Expected positive integer number: 0", 14},
        {"smoothN(x, 5, n)", "Expected integer number: n", 14},
        {"smoothN(x, 5, -2)", "Expected positive integer number: -2", 14},
        {"smooth(x)", "Expected a list of arguments: x", 7},
        {"delay(x, 1, 2, 3)", "The delay function must have 2 or 3 arguments: (x, 1, 2, 3)", 5},
        {"delayN(x, 1)", "The delayN function must have 3 or 4 arguments: (x, 1)", 6},
        {"integ(x)", "Expected a list of 2 arguments: x", 6},
        {"log(1, 2, 3)", "One or two arguments are expected: (1, 2, 3)", 3},
        {"min()", "At least one argument is expected: ()", 3},
        {"mean()", "At least one argument is expected: ()", 4},
        {"time(1)", "Not supported function Time", 0},
        {"const(x)", "Not supported function Const", 0},
        {"step(1)", "Expected either a table reference or two scalar arguments: 1", 5},
        {"table((0, 0), (1, x))", "Expected number: x", 18},
        {"table((0, 1))", "Expected a list of 2 arguments: 0", 7},
        {"table(5)", "Expected a list of arguments: 5", 6},
        {"Queue.create(1, 2)", "The Queue.create function must have no arguments: (1, 2)", 12},
        {"Queue.create(q)", "Expected a list of arguments: q", 13},
        {"poisson(1, 2)", "The poisson function must have 1 argument", 7},
        {"poissonParam(1, 2)", "The poissonParam function must have 1 argument", 12},
        {"Block.queue(q, 1, 2)", "The Block.queue function must have either 1 or 2 arguments: (q, 1, 2)", 11},
        {"transact(x)", "The simple transact expressions are supported within blocks only", 0},
        {"f(sin)", "The sin keyword is not supported", 2},
        {"low(a, x)", "Expected integer number: x", 7},
        {"length(a, 1, 2)", "Expected a list of 2 arguments: (a, 1, 2)", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A missing error is recorded and the loop goes on. An exception of another type is not
        // caught here: it ends the test as a failure, with the cases after it not run.
        try {
            Compile(c.text);
            ADD_FAILURE() << "no error";
        } catch (const Exceptions::CompilationException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.Location().Offset, c.offset);
        }
    }
}

// The variable layer binds model names through the one overridable operation.
TEST(SyntacticCompiler, EveryModelNameGoesThroughCompileVariable) {
    struct Recording : SyntacticCompiler {
        // Mutable because CompileVariable is a const operation, yet has to record its calls.
        mutable std::vector<std::string> names;
        // Qualified in full because the using directives above bring in two namespaces called
        // Terms, that of the syntax and that of the computations.
        CompTermPtr CompileVariable(const Tarnwell::Lang::Syntaxis::Terms::SyntacticName& name) const override {
            names.push_back(name.Name);
            // The size is taken after the push, so the first name becomes 1, the second 2 and so
            // on; the printed term then shows where each name ended up.
            return IntegerTerm::Make(static_cast<int>(names.size()));
        }
    } compiler;
    CompTermPtr term = compiler.CompileExpr(Parse("a + f(b) * step(t) - pi2"));
    // The function name f comes before its argument b, and operands go from left to right. step is
    // missing because it is a built-in function, while pi2 is present because it is an ordinary
    // name, not the constant pi followed by a digit.
    EXPECT_EQ(compiler.names, (std::vector<std::string>{"a", "f", "b", "t", "pi2"}));
    EXPECT_EQ(term->ToString(), "((1 + (2 (3) * discrete (step (4)))) - 5)");
}

}  // namespace
