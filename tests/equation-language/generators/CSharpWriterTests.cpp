/*
 * Checks the C# text printed from trees of code nodes: expressions, statements, nested blocks, a
 * whole unit, string literals, comments and names. A test builds its nodes in a local CodeArena
 * and prints them through one of the Print overloads, through GenerateByUnit or through a
 * CSharpWriter that appends to a string. Most results are compared with exact text. Names inside
 * string literals are checked by a round trip instead: ParameterClass generates a class around the
 * name and DecodeLiteral reads the literal back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/code/CSharpWriter.h"
#include "platform/ArgumentException.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Code;
namespace Names = Tarnwell::Lang::Computations::Generators::TypeNames;

// The pointer type picks the overload, so the tests print expressions and statements with the same
// call. The pointer is dereferenced and must not be null.
std::string Print(const Expr* e) { return CompGenerators::GenerateByExpression(*e); }
std::string Print(const Stmt* s) { return CompGenerators::GenerateByStatement(*s); }

// Binary nodes print with their own parentheses, so the text keeps the shape of the tree and does
// not lean on C# precedence.
TEST(CSharpWriter, PrintsExpressions) {
    CodeArena a;
    const TypeRef* dbl = a.Type(Names::Double);
    const Expr* self = a.This();
    const Expr* var7 = a.Field(self, "var7");
    // A whole double such as 2 prints as 2.0, since a bare 2 would be an int in C#. NaN and the
    // infinities have no literal form and become members of double. For an array of arrays the
    // size goes into the first brackets: three elements of type double[][] print as new
    // double[3][][]. The smallest int is built as -2147483647 - 1 because 2147483648 does not fit
    // an int.
    const std::pair<const Expr*, const char*> cases[] = {
        {a.Int(5), "5"},
        {a.Int(-2147483647 - 1), "-2147483648"},
        {a.Long(5), "5L"},
        {a.Double(0.75), "0.75"},
        {a.Double(2), "2.0"},
        {a.Double(-0.0), "-0.0"},
        {a.Double(1e21), "1e+21"},
        {a.Double(1e-7), "1e-07"},
        {a.Double(0.1), "0.1"},
        {a.Double(123456789012.0), "123456789012.0"},
        {a.Double(std::nan("")), "double.NaN"},
        {a.Double(std::numeric_limits<double>::infinity()), "double.PositiveInfinity"},
        {a.Double(-std::numeric_limits<double>::infinity()), "double.NegativeInfinity"},
        {a.Bool(true), "true"},
        {a.Bool(false), "false"},
        {a.Null(), "null"},
        {a.String("w"), "\"w\""},
        {var7, "this.var7"},
        {a.Property(a.Argument("run"), "Context"), "run.Context"},
        {a.Field(a.TypeReference(a.Type(Names::SimulationMethod)), "Euler"),
         "Tarnwell.Lang.Simulations.SimulationMethod.Euler"},
        {a.Binary(a.Bool(false), BinaryOp::ValueEquality, a.Variable("x")), "(false == x)"},
        {a.Binary(a.Double(0), BinaryOp::Subtract, a.Binary(var7, BinaryOp::Multiply, a.Int(2))),
         "(0.0 - (this.var7 * 2))"},
        {a.Binary(a.Variable("p"), BinaryOp::BooleanAnd, a.Variable("q")), "(p && q)"},
        {a.Binary(a.Variable("p"), BinaryOp::IdentityInequality, a.Null()), "(p != null)"},
        {a.Binary(a.Int(7), BinaryOp::Modulus, a.Int(3)), "(7 % 3)"},
        {a.Binary(a.Int(1), BinaryOp::GreaterThanOrEqual, a.Int(3)), "(1 >= 3)"},
        {a.Cast(a.Type(Names::DoubleParameter), a.Index(a.Argument("pars"), {a.Int(0)})),
         "((Tarnwell.Lang.Simulations.Parameters.DoubleParameter)(pars[0]))"},
        {a.Invoke(self, "Simulate", {a.Argument("run"), a.Field(self, "parameters")}),
         "this.Simulate(run, this.parameters)"},
        {a.Invoke(a.TypeReference(a.Type(Names::BuiltInFunctions)), "Pow2", {var7}),
         "Tarnwell.Lang.Simulations.Utils.BuiltInFunctions.Pow2(this.var7)"},
        {a.New(a.Type(Names::ArgumentException), {}), "new System.ArgumentException()"},
        {a.NewArray(dbl, a.List<Expr>({a.Double(1), a.Double(2.5)})), "new double[] { 1.0, 2.5 }"},
        {a.NewArray(a.Type(Names::SimulationParameter), {}), "new Tarnwell.Lang.Simulations.SimulationParameter[0]"},
        {a.NewArraySized(a.ArrayOf(a.ArrayOf(dbl)), a.Int(3)), "new double[3][][]"},
        {a.Index(a.Index(a.Field(self, "var9"), {a.Variable("i0")}), {a.Variable("i1")}), "this.var9[i0][i1]"},
        {a.TypeOf(a.Type(Names::String)), "typeof(string)"},
        {a.TypeOf(a.Type("System.Func", {a.Type(Names::Int32), a.ArrayOf(a.ArrayOf(a.Type(Names::Int64)))})),
         "typeof(System.Func<int, long[][]>)"},
        {a.Cast(a.Type(Names::Object), a.Variable("class")), "((object)(@class))"},
        {a.Snippet("(transact, time, point) => 1"), "(transact, time, point) => 1"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run shows each expression that prints
    // differently.
    for (const auto& [expr, text] : cases) EXPECT_EQ(Print(expr), text);

    // One node may serve two parents.
    const Expr* shared = a.Binary(var7, BinaryOp::Add, a.Int(1));
    // Printing must leave a node unchanged, or the second use of shared would come out differently
    // from the first.
    EXPECT_EQ(Print(a.Binary(shared, BinaryOp::Multiply, shared)), "((this.var7 + 1) * (this.var7 + 1))");
}

TEST(CSharpWriter, StatementTextIsTheExpressionTextWithItsLineEnd) {
    CodeArena a;
    // The same node goes into an assignment, an expression statement and a declaration. Its text
    // must be identical in each, with only the surroundings and the closing semicolon and line end
    // added.
    const Expr* value = a.Binary(a.Field(a.This(), "var3"), BinaryOp::Divide, a.Double(4));
    EXPECT_EQ(Print(value), "(this.var3 / 4.0)");
    EXPECT_EQ(Print(a.Assign(a.Field(a.This(), "var2"), value)), "this.var2 = (this.var3 / 4.0);\n");
    EXPECT_EQ(Print(a.Eval(value)), "(this.var3 / 4.0);\n");
    EXPECT_EQ(Print(a.Declare(a.Type(Names::Double), "y", value)), "double y = (this.var3 / 4.0);\n");
    // A null value stands for a return without an expression, so no space is left before the
    // semicolon.
    EXPECT_EQ(Print(a.Return(nullptr)), "return;\n");
    EXPECT_EQ(Print(a.Throw(a.New(a.Type(Names::NotIteratedException), {}))),
              "throw new Tarnwell.Lang.Simulations.Exceptions.NotIteratedException();\n");
    // An empty snippet still gets its line end, which makes it a way to put a blank line into a
    // body.
    EXPECT_EQ(Print(a.SnippetStatement("")), "\n");
}

TEST(CSharpWriter, PrintsBlocksWithTabsAndKeepsElseConditionsNested) {
    CodeArena a;
    // Builds the test of run.Context.Method against one named method, as both conditions below
    // need it.
    auto method = [&](std::string_view name) {
        return a.Binary(a.Property(a.Property(a.Argument("run"), "Context"), "Method"), BinaryOp::IdentityEquality,
                        a.Field(a.TypeReference(a.Type(Names::SimulationMethod)), name));
    };
    const Stmt* inner = a.If(method("RungeKutta2"), a.List<Stmt>({a.Return(a.Int(2))}),
                             a.List<Stmt>({a.Throw(a.New(a.Type(Names::ArgumentException), {}))}));
    // The inner condition is the only statement of the else branch. It is printed as a nested
    // block one tab deeper and not joined into an "else if".
    const Stmt* outer = a.If(method("Euler"), a.List<Stmt>({a.Return(a.Int(1))}), a.List<Stmt>({inner}));
    // The loop header takes ordinary statements for its start and step, yet they are printed there
    // without the line ends they would have on their own.
    const Stmt* loop =
        a.For(a.Declare(a.Type(Names::Int32), "i0", a.Int(1)),
              a.Binary(a.Variable("i0"), BinaryOp::LessThanOrEqual, a.Int(3)),
              a.Assign(a.Variable("i0"), a.Binary(a.Variable("i0"), BinaryOp::Add, a.Int(1))),
              a.List<Stmt>({a.Comment("first\nsecond "), a.SnippetStatement(""), a.If(a.Bool(true), {})}));
    std::string out;
    // The second argument is the starting depth, so each non-empty line below has one tab more
    // than its nesting alone would give.
    CSharpWriter writer(out, 1);
    // Both calls append to the same string, which shows that the depth is back at its starting
    // value after the first statement.
    writer.Write(*outer);
    writer.Write(*loop);
    // The condition has double parentheses: one pair from the if and one from the binary node. The
    // blank snippet line carries no tabs, the comment's trailing space is dropped, and an if with
    // no statements still opens and closes its block.
    EXPECT_EQ(out,
              "\tif ((run.Context.Method == Tarnwell.Lang.Simulations.SimulationMethod.Euler)) {\n"
              "\t\treturn 1;\n"
              "\t} else {\n"
              "\t\tif ((run.Context.Method == Tarnwell.Lang.Simulations.SimulationMethod.RungeKutta2)) {\n"
              "\t\t\treturn 2;\n"
              "\t\t} else {\n"
              "\t\t\tthrow new System.ArgumentException();\n"
              "\t\t}\n"
              "\t}\n"
              "\tfor (int i0 = 1; (i0 <= 3); i0 = (i0 + 1)) {\n"
              "\t\t// first\n"
              "\t\t// second\n"
              "\n"
              "\t\tif (true) {\n"
              "\t\t}\n"
              "\t}\n");
}

TEST(CSharpWriter, PrintsAUnitWithItsMembers) {
    CodeArena a;
    const TypeRef* run = a.Type(Names::SimulationRun);
    const TypeRef* pars = a.Type(Names::SimulationParameterCollection);
    const Expr* self = a.This();
    // This class is built first because the model below takes it in as a nested member.
    const TypeDecl* process = a.Class(
        "EulerProcess", a.List<TypeRef>({a.Type(Names::Object), a.Type(Names::SimulationIterator)}),
        a.List<Member>({
            a.Field(Access::Private, a.Type(Names::Double), "mint"),
            a.Constructor(Access::Public, "EulerProcess", {{run, "run"}, {pars, "parameters"}},
                          a.List<Stmt>({a.SnippetStatement(""),
                                        a.Eval(a.Invoke(self, "Initialize",
                                                        {a.Argument("run"), a.Argument("parameters")}))})),
        }));
    // Members are printed in the order listed here, with a blank line between neighbours and none
    // after the last. Putting the property before its field shows that the order is not
    // rearranged.
    const TypeDecl* model = a.Class(
        "Model1", a.List<TypeRef>({a.Type(Names::Object), a.Type(Names::SimulationModel)}),
        a.List<Member>({
            a.Property(Access::Public, pars, "Parameters", a.List<Stmt>({a.Return(a.Field(self, "parameters"))})),
            a.Field(Access::Private, pars, "parameters",
                    a.New(pars, {a.NewArray(a.Type(Names::SimulationParameter), {})})),
            a.Method(Access::Public, nullptr, "Dispose", {}, {}),
            a.Method(Access::Public, a.Type(Names::SimulationIterator), "Simulate", {{run, "run"}},
                     a.List<Stmt>({a.Return(a.Invoke(self, "Simulate", {a.Argument("run"), a.Field(self, "parameters")}))})),
            a.Nested(process),
        }));
    // MakeUnit adds the namespace around the class. The method given a null return type prints as
    // void, the property's statements go inside a get block, and the empty snippet leaves a blank
    // line at the top of the constructor.
    EXPECT_EQ(CompGenerators::GenerateByUnit(*CompGenerator::MakeUnit(a, model)),
              "namespace Tarnwell.Lang.Simulations.Auto {\n"
              "\tpublic class Model1 : object, Tarnwell.Lang.Simulations.SimulationModel {\n"
              "\t\tpublic Tarnwell.Lang.Simulations.SimulationParameterCollection Parameters {\n"
              "\t\t\tget {\n"
              "\t\t\t\treturn this.parameters;\n"
              "\t\t\t}\n"
              "\t\t}\n"
              "\n"
              "\t\tprivate Tarnwell.Lang.Simulations.SimulationParameterCollection parameters = "
              "new Tarnwell.Lang.Simulations.SimulationParameterCollection("
              "new Tarnwell.Lang.Simulations.SimulationParameter[0]);\n"
              "\n"
              "\t\tpublic void Dispose() {\n"
              "\t\t}\n"
              "\n"
              "\t\tpublic Tarnwell.Lang.Simulations.SimulationIterator Simulate("
              "Tarnwell.Lang.Simulations.SimulationRun run) {\n"
              "\t\t\treturn this.Simulate(run, this.parameters);\n"
              "\t\t}\n"
              "\n"
              "\t\tpublic class EulerProcess : object, Tarnwell.Lang.Simulations.SimulationIterator {\n"
              "\t\t\tprivate double mint;\n"
              "\n"
              "\t\t\tpublic EulerProcess(Tarnwell.Lang.Simulations.SimulationRun run, "
              "Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {\n"
              "\n"
              "\t\t\t\tthis.Initialize(run, parameters);\n"
              "\t\t\t}\n"
              "\t\t}\n"
              "\t}\n"
              "}\n");
}

// Reads back one C# string literal at the start of text; returns its length in the text.
std::size_t DecodeLiteral(std::string_view text, std::string& value) {
    // Zero is the answer for text that is not a complete literal. A valid one is at least two
    // characters long, so the values cannot be confused.
    if (text.empty() || text[0] != '"') return 0;
    std::size_t i = 1;
    // Only a quote without a backslash ends the loop, since an escaped quote is consumed together
    // with its backslash below. Characters are appended to value, so the caller passes in an empty
    // string.
    while (i < text.size() && text[i] != '"') {
        char c = text[i++];
        if (c != '\\') {
            value += c;
            continue;
        }
        char e = text[i++];
        switch (e) {
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case '0': value += '\0'; break;
        case 'a': value += '\a'; break;
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'v': value += '\v'; break;
        // Four hex digits are turned back into UTF-8 bytes. For 0085 the result is C2 85, and for
        // 2028 it is E2 80 A8.
        case 'u': {
            unsigned cp = std::stoul(std::string(text.substr(i, 4)), nullptr, 16);
            i += 4;
            if (cp < 0x80) {
                value += static_cast<char>(cp);
            } else if (cp < 0x800) {
                value += static_cast<char>(0xC0 | (cp >> 6));
                value += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                // Each escape is encoded by itself, so a surrogate pair would come out as two
                // three-byte groups and not as the original four bytes. An emoji round-trips here
                // only if the literal carries its bytes directly.
                value += static_cast<char>(0xE0 | (cp >> 12));
                value += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                value += static_cast<char>(0x80 | (cp & 0x3F));
            }
            break;
        }
        // An escape not listed above gives 0, which the caller sees as a length different from
        // that of the literal.
        default: return 0;
        }
    }
    // The length includes both quotes. If the text ran out before a closing quote, the result is
    // 0.
    return i < text.size() ? i + 1 : 0;
}

bool HasRawLineBreak(std::string_view text) {
    // C# also ends a line at U+0085, U+2028 and U+2029, searched for here as their UTF-8 bytes. A
    // regular string literal may not contain a line end.
    return text.find_first_of("\r\n") != std::string_view::npos || text.find("\xC2\x85") != std::string_view::npos ||
           text.find("\xE2\x80\xA8") != std::string_view::npos || text.find("\xE2\x80\xA9") != std::string_view::npos;
}

// Puts the name into the initial value of a field in a small class. Nothing else depends on the
// name, so two outputs should differ only in the literal.
std::string ParameterClass(std::string_view name) {
    CodeArena a;
    const TypeRef* type = a.Type(Names::DoubleParameter);
    const Member* field =
        a.Field(Access::Private, type, "p", a.New(type, {a.Long(12), a.String(name), a.Double(0.5)}));
    return CompGenerators::GenerateByUnit(
        *CompGenerator::MakeUnit(a, a.Class("Model1", {}, a.List<Member>({field}))));
}

TEST(CSharpWriter, HostileNamesStayInsideTheirLiteral) {
    const std::string plain = ParameterClass("x");
    const std::size_t at = plain.find("\"x\"");
    // The offsets below need a real position, so a missing literal has to stop the test here.
    ASSERT_NE(at, std::string::npos);
    // The plain output serves as a frame: before ends at the opening quote, and after starts 3
    // characters on, past the quote, the x and the second quote.
    const std::string before = plain.substr(0, at), after = plain.substr(at + 3);
    // The name with a zero byte is given its length, as a plain C string would end at that byte.
    // Pieces such as "\x85" "b" are split because b is a hex digit and would be read as part of
    // the escape.
    const std::string names[] = {
        "\"",           "\\",          "a\nb",           "a\r\nb", "*/ x /*",        "a\xE2\x80\xA8" "b",
        "a\xE2\x80\xA9", "a\xC2\x85" "b", std::string("a\0b", 3), "\t\x7F\x1B", "\"); System.Exit(1); //",
        "\\\"\\n",       "\xD0\xBC\xD0\xB8\xD1\x80 \xF0\x9F\x98\x80",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string text = ParameterClass(name);
        ASSERT_EQ(text.substr(0, before.size()), before);
        // Guards the unsigned subtractions below: a text shorter than the frame would wrap around
        // to a huge length.
        ASSERT_GE(text.size(), before.size() + after.size());
        EXPECT_EQ(text.substr(text.size() - after.size()), after);
        // What is left between the two parts of the frame must be the literal for this name and
        // nothing more.
        const std::string literal = text.substr(before.size(), text.size() - before.size() - after.size());
        std::string decoded;
        // The decoder has to use up the whole literal. If an unescaped quote closed it early, the
        // length returned would be smaller.
        EXPECT_EQ(DecodeLiteral(literal, decoded), literal.size());
        EXPECT_EQ(decoded, name);
        EXPECT_FALSE(HasRawLineBreak(literal));
    }
}

TEST(CSharpWriter, BrokenUtf8BecomesTheReplacementCharacter) {
    CodeArena a;
    // Each undecodable byte gives its own replacement character: FF gives one, and the cut-off
    // sequence E2 80 gives two.
    EXPECT_EQ(Print(a.String("a\xFF" "b\xE2\x80")), "\"a\\uFFFDb\\uFFFD\\uFFFD\"");
    // The three bytes have a valid layout but encode a surrogate, which UTF-8 does not allow, so
    // each is replaced separately.
    EXPECT_EQ(Print(a.String("\xED\xA0\x80")), "\"\\uFFFD\\uFFFD\\uFFFD\"");  // an encoded surrogate
}

TEST(CSharpWriter, CommentsSplitAtEveryLineBreak) {
    CodeArena a;
    EXPECT_EQ(Print(a.Comment("a\r\nb\rc\xC2\x85" "d\xE2\x80\xA8" "e\xE2\x80\xA9*/ f\n")),
              "// a\n// b\n// c\n// d\n// e\n// */ f\n//\n");
}

TEST(CSharpWriter, KeywordsGetAnAtSignAndNonIdentifiersAreRefused) {
    CodeArena a;
    EXPECT_EQ(Print(a.Field(a.This(), "int")), "this.@int");
    // A dotted type name is handled part by part, so only the middle part gets the at sign. The
    // null initial value leaves out the equals sign.
    EXPECT_EQ(Print(a.Declare(a.Type("My.class.Type"), "new", nullptr)), "My.@class.Type @new;\n");
    // Type arguments written inside a method name are parsed and printed again, which puts a space
    // after the comma. There string and object stay as they are, since they name types, while
    // class below gets the at sign.
    EXPECT_EQ(Print(a.Invoke(a.TypeReference(a.Type(Names::MapModule)), "Find<string,object>", {})),
              "Microsoft.FSharp.Collections.MapModule.Find<string, object>()");
    EXPECT_EQ(Print(a.Invoke(a.This(), "Get<System.Collections.Generic.List<int>[], class>", {})),
              "this.Get<System.Collections.Generic.List<int>[], @class>()");

    // The nodes are built inside lambdas so that the whole of building and printing happens within
    // EXPECT_THROW. The list covers bad characters, empty parts of dotted names and unbalanced or
    // empty type argument lists.
    const std::function<const Expr*()> refused[] = {
        [&] { return a.Field(a.This(), "a b"); },
        [&] { return a.Field(a.This(), "1x"); },
        [&] { return a.Field(a.This(), ""); },
        [&] { return a.Field(a.This(), "x\n"); },
        [&] { return a.Field(a.This(), "x;y"); },
        [&] { return a.Variable("\xD0\xBC"); },
        [&] { return a.Variable("@x"); },
        [&] { return a.New(a.Type("A..B"), {}); },
        [&] { return a.New(a.Type("A."), {}); },
        [&] { return a.Invoke(a.This(), "Find<string; object>", {}); },
        [&] { return a.Invoke(a.This(), "Find<", {}); },
        [&] { return a.Invoke(a.This(), "Find<string>x", {}); },
        [&] { return a.Invoke(a.This(), "Find<>", {}); },
        [&] { return a.Invoke(a.This(), "Find<string>>", {}); },
    };
    for (const auto& make : refused) EXPECT_THROW(Print(make()), Tarnwell::ArgumentException);

    // A member declaration is checked as well.
    std::string out;
    // The name of a declared field takes a different route from names in expressions, so it is
    // given to the writer directly as a member.
    EXPECT_THROW(CSharpWriter(out).Write(*a.Field(Access::Private, a.Type(Names::Double), "v\"; x")),
                 Tarnwell::ArgumentException);
}

}  // namespace

namespace {

// Equations may nest a thousand terms deep and each term may wrap its operand in a few nodes.
TEST(CSharpWriter, PrintsDeeplyNestedExpressions) {
    CodeArena a;
    const Expr* e = a.Variable("x");
    constexpr int depth = 4000;
    // Each round makes the tree so far the left operand of a new node, so the depth grows by one
    // each time and x ends up at the very bottom.
    for (int i = 0; i < depth; ++i) e = a.Binary(e, BinaryOp::Add, a.Int(1));
    const std::string text = Print(e);
    // Every level adds the 6 characters of "( + 1)" around the previous text, and x adds one: 4000
    // * 6 + 1 = 24001.
    EXPECT_EQ(text.size(), depth * std::string_view("( + 1)").size() + 1);
    // The text opens with 4000 parentheses, so the innermost one is at position 3999, directly
    // before x.
    EXPECT_EQ(text.substr(depth - 1, 9), "(x + 1) +");
}

}  // namespace
