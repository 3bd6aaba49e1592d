/*
 * Checks how arrays of translations are joined, indexed, measured and moved between levels, for
 * numeric kinds and for kinds such as blocks, streams, actions, tables and queues. The helpers
 * build one small value of a kind, M::Arr joins such values, and the tests then look at the kind,
 * level and elements of the outcome. Constant values are read directly, whereas a parameter is
 * invoked with the run that InBlockRun passes in. The last test repeats the main rules for the
 * option forms, where an operand may be absent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "Discrete/DiscreteTesting.h"
#include "Simulation.Quendel/StreamExtraModule.h"
#include "Tarnwell.Lang.Translations/LookupTranslationModule.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

// The kind, level and constant elements of a one-dimensional array of the numeric kinds:
// "boolean const 1: true, true".
std::string Describe(const Translation& x) {
    std::string text;
    // One generic lambda serves the three numeric kinds, whose components differ only in element
    // type.
    auto describe = [&text](const char* kind, const auto& comp) {
        text.append(kind).append(" ").append(LevelName(comp.Case())).append(" ");
        // Only a constant has elements that can be read without a run; for other levels the text
        // stops after the level.
        if (comp.Case() != CompCase::ConstTranslation) {
            text.append("...");
            return;
        }
        const auto& a = comp.ConstValue().template Array<1>();
        text.append(Tarnwell::NumberText::ToString(a.StartIndex)).append(":");
        for (const auto& e : a.Array) text.append(" ").append(ValueText(e));
    };
    // At most one of these three tests matches. Any other kind leaves the text empty, which no
    // expected string equals.
    if (const auto* b = std::get_if<BooleanTranslation>(&x)) describe("boolean", b->Value);
    if (const auto* i = std::get_if<IntTranslation>(&x)) describe("integer", i->Value);
    if (const auto* d = std::get_if<DoubleTranslation>(&x)) describe("double", d->Value);
    return text;
}

Translation Table(bool stepwise) {
    ::Simulation::Quendel::Table t({{0.0, 0.0}, {1.0, 1.0}});
    if (stepwise) return LookupTranslation{StepwiseTableTranslation{TranslationItem(t)}};
    return LookupTranslation{TableTranslation{TranslationItem(t)}};
}

// Gives an index whose value is known only once a run invokes it, in contrast to the constant from
// Int.
Translation IntParam(std::int32_t x) {
    return IntTranslation{ParameterTranslation(TranslationItem(Q::ParameterBuilder::Return(x)))};
}

Translation Stream() {
    return StreamTranslation{StreamDictionaryTranslation{TranslationItem(Q::StreamExtraModule::RandomUniformMap(1, 1))}};
}

// An action definition that does nothing.
Translation Action() {
    return ActionTranslation{ActionSimulationTranslation{TranslationItem(Q::SimulationBuilder::Return(Unit{}))}};
}

Translation Ints(std::int32_t start, std::vector<std::int32_t> xs) {
    return IntTranslation{ConstTranslation(TranslationArray1(R1<std::int32_t>(start, std::move(xs))))};
}

}  // namespace

// The first item sets the kind for booleans and integers: after a boolean, 1 becomes true, and
// after an integer, true becomes 1. A double makes the whole array double even when it comes
// second.
TEST(ArrayTranslations, TheElementKindFollowsTheOrderOfTheItems) {
    struct Case {
        std::vector<Translation> items;
        std::string expected;
    };
    // One item at the Dynamics level lifts the whole array to that level, so the last case has no
    // constant elements to print.
    const Case cases[] = {
        {{Bool(true), Int(1)}, "boolean a constant 3: true true"},
        {{Int(1), Bool(true)}, "integer a constant 3: 1 1"},
        {{Int(1), Double(2.5)}, "double a constant 3: 1 2.5"},
        {{Bool(true), Double(2.5)}, "double a constant 3: 1 2.5"},
        {{Int(7)}, "integer a constant 3: 7"},
        {{Double(1), DoubleAt(CompCase::DynamicsTranslation, 2)}, "double Dynamics ..."},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(M::Arr(3, c.items)), c.expected) << c.expected;
}

// Joining needs at least one item and one common kind. Kinds that look close are still kept apart:
// interpolating and stepwise tables, queues and facilities, and an action and its DoAction form.
TEST(ArrayTranslations, ArrRefusesItemsItCannotJoin) {
    InBlockRun([](const SimRun& r) {
        struct Case {
            std::vector<Translation> items;
            std::string message;
        };
        // For a string and a number the order decides the message: with the number first the kinds
        // cannot be combined, while with the string first the second item is asked to be a string.
        const Case cases[] = {
            {{}, "The array has zero length."},
            {{Int(1), String("a")}, "Cannot combine values of different types."},
            {{String("a"), Int(1)}, "Expected to see a String computation."},
            {{Table(false), Table(true)}, "Cannot combine values of different types."},
            {{NewQueue(r), NewFacility(r)}, "Cannot combine values of different types."},
            {{Stream(), BlockOf(BlockTranslationModule::identity())}, "Cannot combine values of different types."},
            {{Action(), M::DoAction(Action())}, "Cannot combine values of different types."},
        };
        for (const Case& c : cases) EXPECT_EQ(TranslationError([&] { M::Arr(0, c.items); }), c.message) << c.message;
    });
}

TEST(ArrayTranslations, NthsJoinsTheIndicesIntoTheKind) {
    InBlockRun([](const SimRun& r) {
        // The array starts at 1, so index 2 below selects the second item, true.
        Translation bools = M::Arr(1, std::vector{Bool(false), Bool(true)});
        // A constant index keeps the kind; a parameter one makes the booleans integers.
        Translation byConstant = M::Nths(bools, std::vector{Int(2)});
        // The kind is asserted before std::get reads it, so a wrong kind is reported as a failed
        // check and not as an exception.
        ASSERT_TRUE(std::holds_alternative<BooleanTranslation>(byConstant));
        EXPECT_TRUE(std::get<BooleanTranslation>(byConstant).Value.ConstValue().Item());
        Translation byParameter = M::Nths(bools, std::vector{IntParam(2)});
        ASSERT_TRUE(std::holds_alternative<IntTranslation>(byParameter));
        // The selected value is true, read here as the integer 1 after the parameter is invoked
        // for this run.
        EXPECT_EQ(std::get<IntTranslation>(byParameter).Value.ParameterValue().Item().Invoke(r), 1);
        // A double index makes a double of an integer array, the index rounded half to even.
        Translation byDouble = M::Nths(Ints(1, {10, 20, 30}), std::vector{Double(1.5)});
        ASSERT_TRUE(std::holds_alternative<DoubleTranslation>(byDouble));
        // The index 1.5 rounds to 2, which is the second item with start index 1.
        EXPECT_EQ(std::get<DoubleTranslation>(byDouble).Value.ConstValue().Item(), 20.0);
        // The index 2.5 also rounds to 2. Rounding half up would pick item 3 and give 30.
        EXPECT_EQ(std::get<DoubleTranslation>(M::Nths(Ints(1, {10, 20, 30}), std::vector{Double(2.5)})).Value.ConstValue().Item(), 20.0);
    });
}

TEST(ArrayTranslations, KindsWithoutALevelTakeConstantIndicesOnly) {
    InBlockRun([](const SimRun& r) {
        std::vector<Translation> blocks;
        for (int i = 0; i < 3; ++i) blocks.push_back(BlockOf(BlockTranslationModule::identity()));
        // The middle block is replaced by a distinct one, so that comparing nodes can show which
        // item was selected.
        blocks[1] = BlockOf(BlockElement([](const AttributeTransact&, Q::ProcId&, const Q::ContParams<AttributeTransact>&,
                                            const Q::Point&) {}));
        Translation array = M::Arr(1, blocks);
        // Equal nodes mean that the selection hands back the stored block itself and wraps nothing
        // around it.
        EXPECT_EQ(BlockItem(M::Nths(array, std::vector{Int(2)})).GetNode(), BlockItem(blocks[1]).GetNode());
        EXPECT_EQ(TranslationError([&] { M::Nths(array, std::vector{IntParam(2)}); }),
                  "Cannot combine values of different types.");
        // A double index is refused here even though it is constant and whole; only an integer
        // constant will do.
        EXPECT_EQ(TranslationError([&] { M::Nths(array, std::vector{Double(2)}); }),
                  "Cannot combine values of different types.");
        // Entities select dimension by dimension.
        Translation rows = M::Arr(1, std::vector{M::Arr(0, std::vector{NewQueue(r), NewQueue(r)}),
                                                 M::Arr(0, std::vector{NewQueue(r), NewQueue(r)})});
        // Rows count from 1 and columns from 0, so this is the second queue of the second row.
        // Both dimensions are used up, which leaves a single item.
        Translation q = M::Nths(rows, std::vector{Int(2), Int(1)});
        EXPECT_TRUE(std::get<QueueTranslation>(std::get<EntityTranslation>(q)).Value.IsItem());
        // The valid rows are 1 and 2, so the first index already fails.
        EXPECT_THROW(M::Nths(rows, std::vector{Int(3), Int(0)}), std::out_of_range);
    });
}

TEST(ArrayTranslations, InitAndDiscreteTouchOnlyTheLevelledKinds) {
    Translation s = Stream();
    const auto& stream = std::get<0>(std::get<StreamTranslation>(M::Init(s))).Value.Item();
    EXPECT_EQ(stream.Invoke.GetNode(), std::get<0>(std::get<StreamTranslation>(s)).Value.Item().Invoke.GetNode());
    Translation init = M::Init(DoubleAt(CompCase::DynamicsTranslation, 4));
    // Taking the initial value removes the dependence on time, so the level drops from Dynamics to
    // Simulation. Discrete, checked next, leaves the level at Dynamics.
    EXPECT_EQ(std::get<DoubleTranslation>(init).Value.Case(), CompCase::SimulationTranslation);
    EXPECT_EQ(std::get<DoubleTranslation>(M::Discrete(DoubleAt(CompCase::DynamicsTranslation, 4))).Value.Case(),
              CompCase::DynamicsTranslation);
    // The option form keeps an index an index.
    TranslationOption index = O::Init(IndexTranslation{DoubleAt(CompCase::DynamicsTranslation, 4)});
    ASSERT_TRUE(std::holds_alternative<IndexTranslation>(index));
    // The change of level takes place on the value inside the index wrapper.
    EXPECT_EQ(std::get<DoubleTranslation>(std::get<IndexTranslation>(index).Value).Value.Case(), CompCase::SimulationTranslation);
    EXPECT_TRUE(std::holds_alternative<NoneTranslation>(O::Init(TranslationOption::None())));
}

// Bounds come from the shape of the array and not from its items, so they are constants even when
// the items change over time.
TEST(ArrayTranslations, BoundsAreConstantsWhateverTheLevel) {
    std::vector<Translation> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(DoubleAt(CompCase::DynamicsTranslation, i));
    Translation a = M::Arr(5, ten);
    // Reads the value as a constant integer; a bound of another kind would make std::get throw.
    auto constant = [](const Translation& x) { return std::get<IntTranslation>(x).Value.ConstValue().Item(); };
    EXPECT_EQ(constant(M::Length(a)), 10);
    EXPECT_EQ(constant(M::Low(a)), 5);
    // The high bound is 5 + 10 - 1 = 14.
    EXPECT_EQ(constant(M::High(a)), 14);
    EXPECT_EQ(constant(M::LengthByDim(a, 0)), 10);
    EXPECT_EQ(M::Card(a), 10);
    // A scalar counts as one item, so Card needs no array.
    EXPECT_EQ(M::Card(Double(1)), 1);

    std::vector<Translation> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(M::Arr(0, std::vector<Translation>(4, Int(i))));
    // Three rows of four items. Length without a dimension is refused for such an array, so
    // callers must name one, while Card multiplies out to 12.
    Translation grid = M::Arr(0, rows);
    EXPECT_EQ(TranslationError([&] { M::Length(grid); }), "Multi-dimensional array.");
    EXPECT_EQ(constant(M::LengthByDim(grid, 0)), 3);
    EXPECT_EQ(constant(M::LengthByDim(grid, 1)), 4);
    EXPECT_EQ(M::Card(grid), 12);

    // A table has no bounds to ask for, yet Card still counts it as one value.
    EXPECT_EQ(TranslationError([&] { M::Length(Table(false)); }), "Not supported for tables.");
    EXPECT_EQ(M::Card(Table(false)), 1);
    EXPECT_EQ(TranslationError([&] { M::Low(Stream()); }), "Expected to see an array.");
    Translation actions = M::Arr(1, std::vector{M::DoAction(Action()), M::DoAction(Action())});
    EXPECT_EQ(constant(M::High(actions)), 2);
    EXPECT_EQ(M::Card(actions), 2);
    // Selecting from an array of DoAction values gives back a DoAction value, not a plain action.
    EXPECT_TRUE(std::holds_alternative<ActionDoSimulationTranslation>(std::get<ActionTranslation>(M::Nths(actions, std::vector{Int(2)}))));
    EXPECT_EQ(constant(M::High(M::Arr(2, std::vector{Stream(), Stream()}))), 3);
}

TEST(ArrayTranslations, OptionFormsPassAbsentItemsThrough) {
    std::vector<TranslationOption> items{O::FromInt(1), TranslationOption::None(), O::FromInt(2)};
    EXPECT_TRUE(std::holds_alternative<NoneTranslation>(O::Arr(0, items)));
    // An empty list is an error, not an absent result; only an absent operand makes the result
    // absent.
    EXPECT_EQ(TranslationError([] { O::Arr(0, std::vector<TranslationOption>{}); }), "The array has zero length.");
    // For selection an index operand counts like an absent one, so a single one among the indices
    // makes the result None.
    std::vector<TranslationOption> indices{O::FromInt(0), IndexTranslation{Int(0)}};
    EXPECT_TRUE(std::holds_alternative<NoneTranslation>(O::Nths(O::FromInt(1), indices)));
    EXPECT_TRUE(std::holds_alternative<NoneTranslation>(O::LengthByDim(TranslationOption::None(), 0)));
}
