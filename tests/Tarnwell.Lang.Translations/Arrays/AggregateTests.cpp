/*
 * Checks the aggregates over a list of translations, their option forms, and the result sources
 * built from translations of many kinds. Constant cases are tables of arguments and expected text,
 * where the text gives the kind of the result as well as its value. Cases that need a level above
 * constant, or an entity such as a queue, work inside InBlockRun, which supplies the run. Result
 * sources are flattened to a string of names by a recursive walk that also compares the ids of the
 * arrays it meets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "Discrete/DiscreteTesting.h"
#include "Simulation.Quendel.Results/ResultArray.h"
#include "Simulation.Quendel.Results/ResultObject.h"
#include "Simulation.Quendel.Results/ResultSourceModule.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

namespace Results = ::Simulation::Quendel::Results;

using Aggregate = Translation (*)(std::span<const Translation>);

// "integer 3" or "double 6.5" for a constant scalar result; "-0" keeps its sign.
std::string Constant(const Translation& x) {
    if (const auto* i = std::get_if<IntTranslation>(&x)) return "integer " + ValueText(i->Value.ConstValue().Item());
    // A result that is neither integer nor double makes std::get throw, so a boolean result cannot
    // slip through as a number.
    const double d = std::get<DoubleTranslation>(x).Value.ConstValue().Item();
    // Negative zero compares equal to zero, so only the sign bit can tell the two apart.
    return "double " + (std::signbit(d) && d == 0.0 ? std::string("-0") : ValueText(d));
}

// Builds a two-dimensional array even for a single row, with start index 0 at both levels. Rows
// may differ in length.
Translation Ints(std::vector<std::vector<std::int32_t>> rows) {
    std::vector<R1<std::int32_t>> records;
    for (auto& row : rows) records.emplace_back(0, std::move(row));
    return IntTranslation{ConstTranslation(TranslationArray2(R2<std::int32_t>(0, std::move(records))))};
}

// The empty array is put together directly because M::Arr refuses an empty list of items.
Translation EmptyInts() { return IntTranslation{ConstTranslation(TranslationArray1(R1<std::int32_t>(0, {})))}; }

}  // namespace

// No arguments at all and one empty array are different cases. The first gives a double, such as
// Infinity for Min and 0 for Mean; the second stays with the integer kind, so Min gives
// 2147483647, while Mean gives NaN.
TEST(Aggregates, ConstantCases) {
    struct Case {
        const char* name;
        Aggregate f;
        std::vector<Translation> arguments;
        std::string expected;
    };
    // Booleans are aggregated as integers, and one double among the arguments makes the result a
    // double. Integer sums wrap in 32 bits, which Mean inherits: 2147483647 + 1 wraps to
    // -2147483648 before the division by 2 gives -1073741824. NaN wins in either position, and the
    // signed zeros are ordered with -0 below +0 whatever the order of the arguments.
    const Case cases[] = {
        {"Sum()", M::Sum, {}, "double 0"},
        {"Prod()", M::Prod, {}, "double 1"},
        {"Min()", M::Min, {}, "double Infinity"},
        {"Max()", M::Max, {}, "double -Infinity"},
        {"Mean()", M::Mean, {}, "double 0"},
        {"Sum([[1, 2], [3]])", M::Sum, {Ints({{1, 2}, {3}})}, "integer 6"},
        {"Prod([[1, 2], [3]])", M::Prod, {Ints({{1, 2}, {3}})}, "integer 6"},
        {"Sum([])", M::Sum, {EmptyInts()}, "integer 0"},
        {"Min([])", M::Min, {EmptyInts()}, "integer 2147483647"},
        {"Max([])", M::Max, {EmptyInts()}, "integer -2147483648"},
        {"Min(5)", M::Min, {Int(5)}, "integer 5"},
        {"Sum(1, 2, 3.5)", M::Sum, {Int(1), Int(2), Double(3.5)}, "double 6.5"},
        {"Sum(true, true, 1)", M::Sum, {Bool(true), Bool(true), Int(1)}, "integer 3"},
        {"Max(true, false)", M::Max, {Bool(true), Bool(false)}, "integer 1"},
        {"Sum(2147483647, 1)", M::Sum, {Int(2147483647), Int(1)}, "integer -2147483648"},
        {"Min(2.0, NaN)", M::Min, {Double(2.0), Double(NaN)}, "double NaN"},
        {"Max(NaN, 2.0)", M::Max, {Double(NaN), Double(2.0)}, "double NaN"},
        {"Min(+0, -0)", M::Min, {Double(0.0), Double(-0.0)}, "double -0"},
        {"Min(-0, +0)", M::Min, {Double(-0.0), Double(0.0)}, "double -0"},
        {"Max(-0, +0)", M::Max, {Double(-0.0), Double(0.0)}, "double 0"},
        {"Mean([1, 2])", M::Mean, {Ints({{1, 2}})}, "double 1.5"},
        {"Mean(2147483647, 1)", M::Mean, {Int(2147483647), Int(1)}, "double -1073741824"},
        {"Mean([])", M::Mean, {EmptyInts()}, "double NaN"},
        {"Mean(5)", M::Mean, {Int(5)}, "double 5"},
    };
    // The name is printed with a mismatch, since the loop would otherwise not tell which case
    // failed.
    for (const Case& c : cases) EXPECT_EQ(Constant(c.f(c.arguments)), c.expected) << c.name;
}

TEST(Aggregates, Refusals) {
    struct Case {
        const char* name;
        Aggregate f;
        std::vector<Translation> arguments;
        std::string message;
    };
    // One array may stand alone as the argument, but two arrays are not combined. For a string
    // among numbers the message depends on its place: after a number the types cannot be combined,
    // while in first place the operands are not numeric.
    const Case cases[] = {
        {"Sum(array, array)", M::Sum, {Ints({{1}}), Ints({{2}})}, "Expected to see two scalar arguments."},
        {"Sum(\"a\")", M::Sum, {String("a")}, "Expected a numeric value or array."},
        {"Mean(\"a\")", M::Mean, {String("a")}, "Expected a numeric value or array."},
        {"Sum(1, \"a\")", M::Sum, {Int(1), String("a")}, "Cannot combine values of different types."},
        {"Sum(\"a\", 1)", M::Sum, {String("a"), Int(1)}, "Expected numeric operands."},
    };
    for (const Case& c : cases) EXPECT_EQ(TranslationError([&] { c.f(c.arguments); }), c.message) << c.name;
}

// Level and kind are settled separately: the result takes the highest level among the arguments,
// and a constant joins a higher level without lowering it.
TEST(Aggregates, TheResultStandsAtTheLevelOfItsArguments) {
    InBlockRun([](const SimRun& r) {
        std::vector<Translation> items;
        for (int i = 1; i <= 4; ++i) items.push_back(DoubleAt(CompCase::DynamicsTranslation, i));
        // The items 1 to 4 are joined into one array argument, so the sum is 10 and the mean 10 /
        // 4 = 2.5.
        Translation sum = M::Sum(std::vector{M::Arr(0, items)});
        ASSERT_EQ(LevelOf(sum), CompCase::DynamicsTranslation);
        EXPECT_EQ(NumberAt(sum, GridPoint(r, 0)), 10.0);
        Translation mean = M::Mean(std::vector{M::Arr(0, items)});
        EXPECT_EQ(NumberAt(mean, GridPoint(r, 0)), 2.5);
        // An integer constant with a parameter-level double gives a double at the parameter level:
        // 1 + 2.5 = 3.5.
        Translation mixed = M::Sum(std::vector{Int(1), DoubleAt(CompCase::ParameterTranslation, 2.5)});
        EXPECT_EQ(LevelOf(mixed), CompCase::ParameterTranslation);
        EXPECT_EQ(NumberAt(mixed, GridPoint(r, 0)), 3.5);
    });
}

TEST(Aggregates, OptionFormsAreAbsentWithAnyAbsentOperand) {
    std::vector<TranslationOption> operands{O::FromInt(1), TranslationOption::None()};
    EXPECT_TRUE(std::holds_alternative<NoneTranslation>(O::Sum(operands)));
    // An empty list of operands is not an absent one: the option form then yields the same
    // -Infinity as Max without arguments.
    auto none = O::Max(std::vector<TranslationOption>{});
    EXPECT_EQ(Constant(O::Get(none)), "double -Infinity");
}

namespace {

// The names in a source, depth first: "q{q[1, 0], q[1, 1]}" for an array, "name()" for an object
// without properties, the plain name otherwise; every array's id must be the expected one.
std::string Names(const ResultSource& s, const ResultId& id) {
    if (const auto* array = s.Array()) {
        // The cast to a reference throws std::bad_cast for any other array class, so a change of
        // class fails the test at once.
        const auto& basic = dynamic_cast<const Results::BasicResultArray&>(*array);
        // The check must be a non-fatal EXPECT, because the ASSERT macros return without a value
        // and this function returns a string.
        EXPECT_EQ(basic.Id(), id);
        std::string text = basic.Name() + "{";
        auto items = basic.Items();
        for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + Names(items[i], id);
        return text + "}";
    }
    if (const auto* object = s.Object()) {
        // The marker "(...)" stands for an object that has properties, without listing them.
        return object->Name() + (object->Properties().empty() ? "()" : "(...)");
    }
    return Results::ResultSourceModule::Name(s);
}

}  // namespace

TEST(Aggregates, ResultSourcesOfEveryKind) {
    const ResultId id = Results::ResultIdCase::CustomResultId;
    InBlockRun([&](const SimRun& r) {
        // Each call makes a new queue, so the slots of the arrays below do not share one.
        auto q = [&] { return NewQueue(r); };
        // The outer array starts at 1 and the inner ones at 0, which is why the expected names run
        // from x[1, 0] to x[2, 1].
        Translation rows = M::Arr(1, std::vector{M::Arr(0, std::vector{q(), q()}), M::Arr(0, std::vector{q(), q()})});
        Translation values = M::Arr(1, std::vector{M::Arr(0, std::vector{Int(1), Int(2)})});
        Translation chains = M::Arr(0, std::vector{NewMatchChain(r), NewMatchChain(r)});
        struct Case {
            Translation x;
            std::string names;
        };
        // Numeric arrays nest one source array per dimension, with names built up as x.[1].[0].
        // Arrays of queues are flattened into a single source array whose names join the indices,
        // as in x[1, 0]. An array of match chains gets no items at all and ends as one object
        // without properties, as do lookup tables, blocks and transact-level values.
        const Case cases[] = {
            {Int(1), "x"},
            {values, "x{x.[1]{x.[1].[0], x.[1].[1]}}"},
            {rows, "x{x[1, 0](...), x[1, 1](...), x[2, 0](...), x[2, 1](...)}"},
            {M::Arr(1, std::vector{q(), q(), q()}), "x{x[1](...), x[2](...), x[3](...)}"},
            {q(), "x(...)"},
            {chains, "x()"},
            {NewMatchChain(r), "x()"},
            {DoubleAt(CompCase::TransactTranslation, 1), "x()"},
            {BlockOf(BlockTranslationModule::identity()), "x()"},
            {LookupTranslation{TableTranslation{TranslationItem(Q::Table({{0.0, 1.0}}))}}, "x()"},
        };
        for (const Case& c : cases) EXPECT_EQ(Names(M::ResultSource("x", c.x, id), id), c.names) << c.names;
        // An absent value, like an index in the next line, still yields a named source, so the
        // caller gets something to list.
        EXPECT_EQ(Names(O::ResultSource("x", TranslationOption::None(), id), id), "x()");
        EXPECT_EQ(Names(O::ResultSource("x", IndexTranslation{Int(1)}, id), id), "x()");
    });
}

TEST(Aggregates, ABooleanDefinitionRecordsIntegers) {
    const ResultId id = Results::ResultIdCase::CustomResultId;
    InBlockRun([&](const SimRun&) {
        ResultSource s = M::ResultSource("b", Bool(true), id);
        // The item pointer is null for sources of another shape, so the test must stop here before
        // it is dereferenced.
        ASSERT_NE(s.Item(), nullptr);
        // The type id is compared with that of an integer source, which ties booleans to whatever
        // integers use.
        EXPECT_EQ(s.Item()->TypeId(), M::ResultSource("i", Int(1), id).Item()->TypeId());
    });
}
