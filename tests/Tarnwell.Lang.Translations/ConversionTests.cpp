/*
 * Checks how translations of values are converted between kinds and lifted through functions, and
 * which failure each wrong input gives. Constant operands are converted at once, so those results
 * are read straight from ConstValue, while dynamics-level operands yield a new computation that
 * has to be evaluated at a grid point inside InRun. A wrong kind or level shows up as a
 * translation error whose text is compared exactly; a number that does not fit shows up as
 * std::overflow_error instead. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTesting.h"
#include "Tarnwell.Lang.Translations/LookupTranslationModule.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

TEST(Conversions, DoubleToIntRoundsHalfToEvenAndCastTruncates) {
    struct Case {
        double x;
        std::int32_t toInt;
        std::int32_t cast;
    };
    // The ties tell rounding from truncation: 2.5 and 3.5 go to the even neighbours 2 and 4, while
    // the cast drops the fraction and gives 2 and 3. The large values sit just inside the range:
    // -2147483648.5 is a tie whose even neighbour is the minimum itself, so ToInt still succeeds.
    const Case cases[] = {
        {2.5, 2, 2},           {3.5, 4, 3},           {-2.5, -2, -2},   {-3.5, -4, -3},
        {2.6, 3, 2},           {-2.9, -3, -2},        {0.5, 0, 0},      {-0.5, 0, 0},
        {2147483647.4, 2147483647, 2147483647},       {-2147483648.5, IntMin, IntMin},
        {-2147483648.4, IntMin, IntMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M::ToInt(Double(c.x)).ConstValue().Item(), c.toInt) << c.x;
        EXPECT_EQ(M::CastToInt(Double(c.x)).ConstValue().Item(), c.cast) << c.x;
    }
}

TEST(Conversions, ToIntOfAnOutOfRangeDoubleIsAnOverflowWhileCastGivesTheMinimum) {
    struct Case {
        double x;
        std::int32_t cast;
    };
    // The last two rows separate rounding from truncation at the limits. 2147483647.5 rounds to
    // 2147483648, which does not fit, yet truncates to a valid 2147483647. -2147483648.6 rounds to
    // -2147483649, yet truncates to exactly IntMin, so that IntMin is a true result and not the
    // fallback seen for 3.0e9, NaN and infinity.
    const Case cases[] = {{3.0e9, IntMin},
                          {NaN, IntMin},
                          {-std::numeric_limits<double>::infinity(), IntMin},
                          {2147483647.5, 2147483647},
                          {-2147483648.6, IntMin}};
    for (const Case& c : cases) {
        EXPECT_THROW(M::ToInt(Double(c.x)), std::overflow_error) << c.x;  // not a translation error
        EXPECT_EQ(M::CastToInt(Double(c.x)).ConstValue().Item(), c.cast) << c.x;
    }
    // Above the constant level the conversion fails where the element is evaluated.
    InRun(MakeSpecs(0, 2, 1), [](const SimRun& r) {
        // Stands outside EXPECT_THROW on purpose: building the conversion must succeed even though
        // its element can never be computed.
        TranslationComp<std::int32_t> converted = M::ToInt(DoubleAt(CompCase::DynamicsTranslation, 3.0e9));
        EXPECT_THROW(Detail::DynamicsItemAt(converted, GridPoint(r, 0)), std::overflow_error);
    });
}

TEST(Conversions, NumericKindsConvertIntoOneAnother) {
    EXPECT_FALSE(M::ToBoolean(Int(0)).ConstValue().Item());
    EXPECT_TRUE(M::ToBoolean(Int(-1)).ConstValue().Item());
    // Truth means "not equal to zero". NaN differs from zero and so is true, while -0.0 compares
    // equal to zero and is false.
    EXPECT_TRUE(M::ToBoolean(Double(NaN)).ConstValue().Item());
    EXPECT_FALSE(M::ToBoolean(Double(-0.0)).ConstValue().Item());
    EXPECT_EQ(M::ToDouble(Bool(true)).ConstValue().Item(), 1.0);
    EXPECT_EQ(M::ToDouble(Int(-7)).ConstValue().Item(), -7.0);
    EXPECT_EQ(M::ToInt(Bool(true)).ConstValue().Item(), 1);
    EXPECT_EQ(M::CastToInt(Bool(false)).ConstValue().Item(), 0);

    // A dynamics-level array keeps its level and shape.
    InRun(MakeSpecs(0, 2, 1), [](const SimRun& r) {
        // At grid point 1 the tie 1.5 rounds to the even 2, and -0.4 rounds to 0.
        TranslationComp<std::int32_t> ints = M::ToInt(DoubleArray(CompCase::DynamicsTranslation, 1.5, -0.4));
        ASSERT_EQ(ints.Case(), CompCase::DynamicsTranslation);
        const auto& a = ints.DynamicsValue().Array<1>();
        // Fatal on a wrong size, because the elements are indexed right below.
        ASSERT_EQ(a.Array.size(), 2u);
        EXPECT_EQ(a.Array[0].Invoke(GridPoint(r, 1)), 2);
        EXPECT_EQ(a.Array[1].Invoke(GridPoint(r, 1)), 0);
    });
}

TEST(Conversions, EachConversionRefusesOtherKindsWithItsMessage) {
    // Valid translations of the wrong kind for the conversions below. The integer statistics show
    // that the element type counts too: they are refused as floating statistics and also as timing
    // statistics.
    auto block = Translation(BlockTranslation{BlockDictionaryTranslation{TranslationItem(BlockElement(Q::Blocks::BlockModule::Identity<AttributeTransact>()))}});
    auto chain = Translation(BlockChainTranslation{BlockChainDictionaryTranslation{TranslationItem(BlockChainElement(Q::Blocks::BlockModule::Terminate<AttributeTransact>()))}});
    auto intSampling = Translation(IntSamplingStatsTranslation{ConstTranslation(TranslationItem(Q::IntSamplingStats{}))});
    struct Case {
        std::function<void()> convert;
        const char* message;
    };
    // Each conversion is wrapped in a lambda so that it runs inside TranslationError and not while
    // the table is being built. The texts are compared in full, so rewording a message in the
    // module means changing it here.
    const Case cases[] = {
        {[&] { M::ToUnit(Int(1)); }, "Expected to see an unit expression."},
        {[&] { M::ToBoolean(String("a")); }, "Expected to see a boolean computation."},
        {[&] { M::ToString(Int(1)); }, "Expected to see a String computation."},
        {[&] { M::ToInt(String("a")); }, "Expected to see an integer computation."},
        {[&] { M::ToDouble(String("a")); }, "Expected to see a Double computation."},
        {[&] { M::ToIntSamplingStats(Int(1)); }, "Expected to see an integer-based sampling statistics."},
        {[&] { M::ToDoubleSamplingStats(intSampling); }, "Expected to see a floating-based sampling statistics."},
        {[&] { M::ToIntTimingStats(intSampling); }, "Expected to see an integer-based sampling statistics."},
        {[&] { M::ToDoubleTimingStats(Double(1)); }, "Expected to see a floating-based sampling statistics."},
        {[&] { M::ToLookup(Double(1)); }, "Expected to see a lookup."},
        {[&] { M::ToEnum(Int(1)); }, "Expected to see a range."},
        {[&] { M::ToBlock(chain); }, "Expected to see a block."},
        {[&] { M::ToBlockChain(block); }, "Expected to see a block chain."},
        {[&] { M::ToGeneratorBlock(block); }, "Expected to see a generator block."},
        {[&] { M::ToStream(block); }, "Expected to see a stream."},
        {[&] { M::ToSignal(block); }, "Expected to see a signal."},
        {[&] { M::ToAction(block); }, "Expected to see an action."},
        {[&] { M::ToEntity(block); }, "Expected to see the entity."},
        {[&] { M::CastToInt(String("a")); }, "Expected to see a numeric operand."},
    };
    for (const Case& c : cases) EXPECT_EQ(TranslationError(c.convert), c.message);
    // A kind that converts only to itself hands its payload over unchanged.
    EXPECT_EQ(&std::get<BlockDictionaryTranslation>(M::ToBlock(block)).Value.Item(),
              &std::get<BlockDictionaryTranslation>(std::get<BlockTranslation>(block)).Value.Item());
}

TEST(Conversions, FromRangeTakesConstantScalarIntegers) {
    // Unwraps both variants; std::get throws if FromRange returned anything but an enum holding a
    // range.
    auto range = [](const Translation& t) {
        return std::get<RangeTranslation>(std::get<EnumTranslation>(t)).Value.Item();
    };
    EXPECT_EQ(range(M::FromRange(Int(1), Int(10))), (IndexRange{1, 10}));
    // Reversed bounds are kept as given, neither swapped nor refused.
    EXPECT_EQ(range(M::FromRange(Int(5), Int(3))), (IndexRange{5, 3}));
    // The bounds go through the integer conversion first: 1.5 rounds to 2 and true becomes 1,
    // which again gives a reversed range.
    EXPECT_EQ(range(M::FromRange(Double(1.5), Bool(true))), (IndexRange{2, 1}));
    // A parameter is known only once a run exists, so it cannot serve as a bound even though this
    // one would return a plain 1.
    auto parameter = IntTranslation{ParameterTranslation(TranslationItem(Q::ParameterBuilder::Return(1)))};
    EXPECT_EQ(TranslationError([&] { M::FromRange(parameter, Int(1)); }), "Cannot convert Parameter to a constant.");
    EXPECT_EQ(TranslationError([&] { M::FromRange(Int(1), DoubleArray(CompCase::ConstTranslation, 1, 2)); }),
              "Expected to see a scalar item.");
}

TEST(Conversions, MapDoubleAndLift2DoubleWorkAtTheOperandsLevel) {
    auto twice = [](double v) { return 2 * v; };
    // The operand is converted to double before the function sees it: true becomes 1.0 and is
    // doubled to 2.0.
    EXPECT_EQ(std::get<DoubleTranslation>(M::MapDouble(twice, Bool(true))).Value.ConstValue().Item(), 2.0);
    EXPECT_EQ(TranslationError([&] { M::MapDouble(twice, String("a")); }), "Expected a numeric operand.");

    // Subtraction is used because swapped operands would show: 5 - 1 is 4, not -4.
    auto minus = [](double a, double b) { return a - b; };
    auto constant = std::get<DoubleTranslation>(M::Lift2Double(minus, Int(5), Bool(true))).Value;
    EXPECT_EQ(constant.Case(), CompCase::ConstTranslation);
    EXPECT_EQ(constant.ConstValue().Item(), 4.0);
    // The first operand's kind is tested before the second's, both before any conversion.
    EXPECT_EQ(TranslationError([&] { M::Lift2Double(minus, String("a"), Int(1)); }), "Expected numeric operands.");
    EXPECT_EQ(TranslationError([&] { M::Lift2Double(minus, Int(1), String("a")); }), "Expected numeric operands.");

    InRun(MakeSpecs(0, 4, 1), [&](const SimRun& r) {
        // Operands of different levels meet at the higher one. The parameter 10 is raised to join
        // the dynamics-level time, and at grid point 3, where the time is 3, the result is 10 - 3
        // = 7.
        auto mixed = M::Lift2Double(minus, DoubleAt(CompCase::ParameterTranslation, 10), M::Time());
        EXPECT_EQ(LevelOf(mixed), CompCase::DynamicsTranslation);
        EXPECT_EQ(NumberAt(mixed, GridPoint(r, 3)), 7.0);
    });
}
