/*
 * Checks the C# text that IndexCode produces for array dimensions: bounds, counts, element access,
 * array types and loop nests. A RangeIndex is built from extents and an optional parent; IndexCode
 * combines it with an arena that makes the expression nodes, and the Print overloads turn the
 * result into text compared literally, parentheses and tabs included. The expressions are not
 * simplified, so an expected string also shows how a count was put together. Loops come either as
 * finished statements or as a LoopNest whose innermost body the caller can still fill before
 * AppendTo writes it out.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "platform/ArgumentException.h"
#include "platform/InvalidOperationException.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Indices;
namespace TypeNames = Tarnwell::Lang::Computations::Generators::TypeNames;

std::string Print(const Code::Expr* e) { return CompGenerators::GenerateByExpression(*e); }

std::string Print(const CodeStmts& statements) {
    std::string text;
    for (const Code::Stmt* s : statements) text += CompGenerators::GenerateByStatement(*s);
    return text;
}

// AppendTo writes into a fresh list, so the text holds the nest's array creations as well as its
// loops, with whatever the caller has pushed into Body by then.
std::string Print(Code::CodeArena& a, const LoopNest& nest) {
    CodeStmts statements;
    nest.AppendTo(a, statements);
    return Print(statements);
}

const char* const Throw = "throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();";

// The nested index has three dimensions: 0 and 1 belong to outer with extents 2 and 4, and 2
// belongs to inner with extent 3. The Sub methods look at inner's own dimension alone, which is
// why its sub-index 0 prints as i2.
TEST(IndexCode, BoundsCountsAndLoopVariablesFollowTheOwnerOfEachDimension) {
    Code::CodeArena a;
    const RangeIndex outer(std::vector<std::int32_t>{2, 4}, nullptr);
    const RangeIndex inner(std::vector<std::int32_t>{3}, &outer);
    const RangeIndex three(std::vector<std::int32_t>{3}, nullptr);
    const IndexCode vector(a, three);
    const IndexCode nested(a, inner);
    struct Case {
        const Code::Expr* code;
        const char* text;
    };
    // An extent of 3 gives start 0, last 2 and a count of (2 - 0) + 1 = 3. The sub-count is a
    // product that begins at 1: for outer it is 1 * 2 * 4 = 8, for nested 1 * 3, without the
    // parent's extents. Element access subtracts the start from each loop variable, so array
    // positions count from zero.
    for (const Case& c : {
             Case{vector.EvaluateStart(0), "0"},
             Case{vector.EvaluateLast(0), "2"},
             Case{vector.EvaluateCount(0), "((2 - 0) + 1)"},
             Case{vector.EvaluateSubCount(), "(1 * ((2 - 0) + 1))"},
             Case{nested.EvaluateSubIndex(0), "i2"},
             Case{nested.EvaluateLast(1), "3"},     // answered by the parent
             Case{nested.EvaluateLast(2), "2"},
             Case{nested.EvaluateSubCount(), "(1 * ((2 - 0) + 1))"},
             Case{IndexCode(a, outer).EvaluateSubCount(), "((1 * ((1 - 0) + 1)) * ((3 - 0) + 1))"},
             Case{nested.ApplyIndexTo(a.Field(a.This(), "var4")), "this.var4[(i0 - 0)][(i1 - 0)][(i2 - 0)]"},
         })
        EXPECT_EQ(Print(c.code), c.text);
    EXPECT_EQ(nested.Rank(), 3);
    EXPECT_EQ(nested.SubRank(), 1);
}

// With i0 = 1 and i1 = 0 the rank 2 expression yields the name x[1, 0] at run time. Rank 0 returns
// the very type node it was given, which the last comparison checks by pointer.
TEST(IndexCode, ElementNamesAndArrayTypesByRank) {
    Code::CodeArena a;
    const RangeIndex two(std::vector<std::int32_t>{2, 2}, nullptr);
    const RangeIndex none(std::vector<std::int32_t>{}, nullptr);
    const std::vector<const Code::Expr*> x{a.Variable("i0"), a.Variable("i1")};
    EXPECT_EQ(Print(IndexCode(a, two).ApplyStringIndex(x, a.String("x"))),
              "(((((\"x\" + \"[\") + i0) + \", \") + i1) + \"]\")");
    EXPECT_EQ(Print(IndexCode(a, none).ApplyStringIndex({}, a.String("x"))), "((\"x\" + \"[\") + \"]\")");
    const Code::TypeRef* real = a.Type(TypeNames::Double);
    EXPECT_EQ(Print(a.Cast(IndexCode(a, two).ArrayType(real), a.Null())), "((double[][])(null))");
    EXPECT_EQ(IndexCode(a, none).ArrayType(real), real);
}

// Two dimensions need two arguments; a single one is refused for element access and for names
// alike, instead of yielding a partly indexed array.
TEST(IndexCode, TooFewIndexArgumentsAreRefused) {
    Code::CodeArena a;
    const RangeIndex two(std::vector<std::int32_t>{2, 2}, nullptr);
    const std::vector<const Code::Expr*> one{a.Variable("i0")};
    EXPECT_THROW(IndexCode(a, two).ApplyIndex(one, a.Variable("v")), Tarnwell::ArgumentException);
    EXPECT_THROW(IndexCode(a, two).ApplyStringIndex(one, a.String("v")), Tarnwell::ArgumentException);
}

TEST(IndexCode, AnIndexOverRangeUnitsHasNoGeneratedBounds) {
    Code::CodeArena a;
    const RangeIndex units(std::vector<CompUnit*>{nullptr}, nullptr);
    EXPECT_THROW(IndexCode(a, units).EvaluateStart(0), Tarnwell::InvalidOperationException);
}

TEST(IndexCode, LoopNestsCreateVisitAndCheckTheArrays) {
    Code::CodeArena a;
    const Code::TypeRef* real = a.Type(TypeNames::Double);
    const Code::Expr* v = a.Field(a.This(), "var5");
    const RangeIndex rank1(std::vector<std::int32_t>{3}, nullptr);
    const RangeIndex rank2(std::vector<std::int32_t>{2, 3}, nullptr);
    // Serves the validation case, whose loops set their variable to last + 1 instead of stepping
    // it. Here last is 1, so i0 goes from 0 to 1 + 1 = 2, the test i0 <= 1 fails, and the body has
    // run once. Each length is tested before the loop that indexes into that array.
    const RangeIndex rank3(std::vector<std::int32_t>{2, 2, 2}, nullptr);
    const IndexCode one(a, rank1), two(a, rank2), three(a, rank3);

    EXPECT_EQ(Print(one.LoopCreator(v, real)),
              "this.var5 = ((double[])(System.Array.CreateInstance(typeof(double), ((2 - 0) + 1))));\n");
    // The creator stops at the loop that makes the last level of arrays, so rank 2 needs one loop
    // and rank 1 none.
    EXPECT_EQ(Print(two.LoopCreator(v, real)),
              "this.var5 = ((double[][])(System.Array.CreateInstance(typeof(double[]), ((1 - 0) + 1))));\n"
              "for (int i0 = 0; (i0 <= 1); i0 = (i0 + 1)) {\n"
              "\tthis.var5[(i0 - 0)] = ((double[])(System.Array.CreateInstance(typeof(double), ((2 - 0) + 1))));\n"
              "}\n");

    // The initiator opens a loop for the last dimension too, so that Body can set single elements.
    // The size of Index is asserted first because ApplyIndex refuses too few arguments.
    LoopNest init = two.LoopInitiator(v, real);
    ASSERT_EQ(init.Index.size(), 2u);
    init.Body.push_back(a.Assign(two.ApplyIndex(init.Index, v), a.Double(1.5)));
    EXPECT_EQ(Print(a, init),
              "this.var5 = ((double[][])(System.Array.CreateInstance(typeof(double[]), ((1 - 0) + 1))));\n"
              "for (int i0 = 0; (i0 <= 1); i0 = (i0 + 1)) {\n"
              "\tthis.var5[(i0 - 0)] = ((double[])(System.Array.CreateInstance(typeof(double), ((2 - 0) + 1))));\n"
              "\tfor (int i1 = 0; (i1 <= 2); i1 = (i1 + 1)) {\n"
              "\t\tthis.var5[(i0 - 0)][(i1 - 0)] = 1.5;\n"
              "\t}\n"
              "}\n");

    // Two arrays of one shape: their creations side by side at each level, in array order.
    const Code::Expr* w = a.Field(a.This(), "var6");
    const std::vector<const Code::Expr*> arrays{v, w};
    const std::vector<const Code::TypeRef*> types{real, a.Type(TypeNames::Int32)};
    EXPECT_EQ(Print(a, two.LoopInitiator(arrays, types)),
              "this.var5 = ((double[][])(System.Array.CreateInstance(typeof(double[]), ((1 - 0) + 1))));\n"
              "this.var6 = ((int[][])(System.Array.CreateInstance(typeof(int[]), ((1 - 0) + 1))));\n"
              "for (int i0 = 0; (i0 <= 1); i0 = (i0 + 1)) {\n"
              "\tthis.var5[(i0 - 0)] = ((double[])(System.Array.CreateInstance(typeof(double), ((2 - 0) + 1))));\n"
              "\tthis.var6[(i0 - 0)] = ((int[])(System.Array.CreateInstance(typeof(int), ((2 - 0) + 1))));\n"
              "\tfor (int i1 = 0; (i1 <= 2); i1 = (i1 + 1)) {\n"
              "\t}\n"
              "}\n");

    EXPECT_EQ(Print(a, one.LoopIterator()), "for (int i0 = 0; (i0 <= 2); i0 = (i0 + 1)) {\n}\n");
    const RangeIndex outer(std::vector<std::int32_t>{2}, nullptr);
    const RangeIndex inner(std::vector<std::int32_t>{4}, &outer);
    const IndexCode sub(a, inner);
    // The loop covers inner's own dimension alone, yet its variable is i1, since i0 stands for the
    // parent's dimension. The text can thus sit inside a loop over the parent without a clash of
    // names.
    LoopNest own = sub.LoopSubIterator();
    ASSERT_EQ(own.Index.size(), 1u);
    EXPECT_EQ(Print(own.Index[0]), "i1");
    EXPECT_EQ(Print(a, own), "for (int i1 = 0; (i1 <= 3); i1 = (i1 + 1)) {\n}\n");

    // Reduced loops: the outer array and the first sub-array on each level only.
    EXPECT_EQ(Print(three.ValidateIndex(v)),
              std::string("if ((this.var5.Length != ((1 - 0) + 1))) {\n\t") + Throw + "\n}\n"
              "for (int i0 = 0; (i0 <= 1); i0 = (1 + 1)) {\n"
              "\tif ((this.var5[(i0 - 0)].Length != ((1 - 0) + 1))) {\n\t\t" + Throw + "\n\t}\n"
              "\tfor (int i1 = 0; (i1 <= 1); i1 = (1 + 1)) {\n"
              "\t\tif ((this.var5[(i0 - 0)][(i1 - 0)].Length != ((1 - 0) + 1))) {\n\t\t\t" + Throw + "\n\t\t}\n"
              "\t}\n"
              "}\n");
    // At rank 1 there are no sub-arrays to visit, so two plain checks follow each other in array
    // order. The leading std::string makes each + join text, as two character pointers cannot be
    // added.
    EXPECT_EQ(Print(one.ValidateIndex(arrays)),
              std::string("if ((this.var5.Length != ((2 - 0) + 1))) {\n\t") + Throw + "\n}\n" +
                  "if ((this.var6.Length != ((2 - 0) + 1))) {\n\t" + Throw + "\n}\n");
}

// With no dimension there is no array to create, visit or measure, so all four calls throw,
// although names and types do accept rank 0.
TEST(IndexCode, ArrayLoopsOverRankZeroFailTheirConsistencyCheck) {
    Code::CodeArena a;
    const RangeIndex empty(std::vector<std::int32_t>{}, nullptr);
    const IndexCode none(a, empty);
    EXPECT_THROW(none.LoopIterator(), Tarnwell::InvalidOperationException);
    EXPECT_THROW(none.LoopSubIterator(), Tarnwell::InvalidOperationException);
    EXPECT_THROW(none.ValidateIndex(a.Variable("v")), Tarnwell::InvalidOperationException);
    EXPECT_THROW(none.LoopCreator(a.Variable("v"), a.Type(TypeNames::Double)), Tarnwell::InvalidOperationException);
}

}  // namespace
