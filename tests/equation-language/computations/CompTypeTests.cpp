/*
 * Tests the value side of the computations: types and their parameters, signals, constant
 * parameters and transforms. The basic types are shared instances behind accessor functions, so
 * most checks compare addresses, and an equal copy would fail them. Array, range and index types
 * are built inside the tests, which check what their discrete and continuous variants keep. The
 * parameter tests then fix the text, equality and hash of boolean, integer and double values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "equation-language/computations/spaces/CompIndex.h"
#include "equation-language/computations/types/CompParameter.h"
#include "equation-language/computations/types/CompSignal.h"
#include "equation-language/computations/types/CompTransform.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using Types::ArrayType;
using Types::IndexType;
using Types::InstructionType;
using Types::InstructionTypeParameter;
using Types::RangeType;

// Holds the accessors themselves, not the types, so each shared instance is fetched only when the
// loop calls them; name labels a failure.
struct ReduceCase {
    const char* name;
    const CompTypePtr& (*a)();
    const CompTypePtr& (*b)();
    const CompTypePtr& (*expected)();
};

// Reduce yields the narrowest type that covers both sides, and stays discrete only if both are:
// Boolean with DiscreteInteger gives Integer, while DiscreteBoolean with DiscreteScalar gives
// DiscreteScalar. Kinds with nothing in common, such as Queue and Storage, give the Error
// instruction instead of throwing.
TEST(CompTypeTest, ReduceFindsTheMostSpecificSharedType) {
    const ReduceCase cases[] = {
        {"boolean and discrete integer", &CompType::Boolean, &CompType::DiscreteInteger, &CompType::Integer},
        {"discrete boolean and discrete scalar", &CompType::DiscreteBoolean, &CompType::DiscreteScalar,
         &CompType::DiscreteScalar},
        {"pipe and integer", &CompType::Pipe, &CompType::Integer, &CompType::Scalar},
        {"discrete pipe and pipe", &CompType::DiscretePipe, &CompType::DiscretePipe, &CompType::DiscretePipe},
        {"table and function", &CompType::Table, &CompType::Function, &CompType::Function},
        {"table and table", &CompType::Table, &CompType::Table, &CompType::Table},
        {"generic and dictionary block", &CompType::GenericBlock, &CompType::DictionaryBlock,
         &CompType::DictionaryBlock},
        {"generic streams", &CompType::GenericStream, &CompType::GenericStream, &CompType::GenericStream},
        {"facilities", &CompType::DictionaryFacility, &CompType::DictionaryFacility, &CompType::DictionaryFacility},
        {"timing statistics", &CompType::DiscreteDoubleTimingStats, &CompType::DoubleTimingStats,
         &CompType::DoubleTimingStats},
        {"discrete sampling statistics", &CompType::DiscreteIntegerSamplingStats,
         &CompType::DiscreteIntegerSamplingStats, &CompType::DiscreteIntegerSamplingStats},
        {"queue and storage", &CompType::Queue, &CompType::Storage, &InstructionType::Error},
        {"scalar and block", &CompType::Scalar, &CompType::GenericBlock, &InstructionType::Error},
        {"instruction", &InstructionType::None, &InstructionType::Stop, &InstructionType::Error},
    };
    for (const auto& c : cases) EXPECT_EQ(c.a()->Reduce(*c.b()).get(), c.expected().get()) << c.name;

    // A range does not reduce even with itself. An index type does, but loses its range and
    // becomes a plain integer: two discrete ones give DiscreteInteger, and a continuous one on
    // either side would give Integer, as i1 with i2 shows.
    RangeType range(false);
    EXPECT_EQ(range.Reduce(range).get(), InstructionType::Error().get());
    IndexType i1(&range, true), i2(&range, false);
    EXPECT_EQ(i1.Reduce(i1).get(), CompType::DiscreteInteger().get());
    EXPECT_EQ(i1.Reduce(i2).get(), CompType::Integer().get());
}

// Both calls lead back to the shared instances, so their results can be compared by address. A
// type that has no discrete form, such as Queue or GenericBlock, returns itself, whereas an
// instruction turns into Error.
TEST(CompTypeTest, DiscreteAndContinuousKeepTheSharedInstances) {
    EXPECT_EQ(CompType::Integer()->Discrete().get(), CompType::DiscreteInteger().get());
    EXPECT_EQ(CompType::DiscreteInteger()->Discrete().get(), CompType::DiscreteInteger().get());
    EXPECT_EQ(CompType::DiscreteInteger()->Continuous().get(), CompType::Integer().get());
    EXPECT_EQ(CompType::Queue()->Continuous().get(), CompType::Queue().get());
    EXPECT_EQ(CompType::Queue()->Discrete().get(), CompType::Queue().get());
    EXPECT_EQ(CompType::GenericBlock()->Discrete().get(), CompType::GenericBlock().get());
    EXPECT_EQ(CompType::DoubleSamplingStats()->Discrete().get(), CompType::DiscreteDoubleSamplingStats().get());
    EXPECT_EQ(InstructionType::None()->Discrete().get(), InstructionType::Error().get());
}

// A predicate asks whether the type belongs to a family, so narrower types pass and wider ones do
// not: a Table is a function, but a Function is no table. Generic parameters count as dictionary
// ones in the same one-way manner. Null belongs to no family and gives false.
TEST(CompTypeTest, PredicatesFollowTheBits) {
    EXPECT_TRUE(CompType::IsScalar(CompType::DiscreteBoolean().get()));
    EXPECT_TRUE(CompType::IsInteger(CompType::Boolean().get()));
    EXPECT_FALSE(CompType::IsInteger(CompType::Pipe().get()));
    EXPECT_TRUE(CompType::IsFunction(CompType::Table().get()));
    EXPECT_FALSE(CompType::IsTable(CompType::Function().get()));
    EXPECT_FALSE(CompType::IsScalar(nullptr));
    EXPECT_TRUE(CompType::IsInstruction(InstructionType::Stop().get()));
    EXPECT_TRUE(CompTypeParameter::IsDictionary(CompTypeParameter::Generic().get()));
    EXPECT_FALSE(CompTypeParameter::IsGeneric(CompTypeParameter::Dictionary().get()));
    EXPECT_FALSE(CompTypeParameter::IsGeneric(nullptr));
}

// Flag names come out in a fixed order, whatever the order in the source: Boolean | Instruction
// prints "Instruction, Boolean". Discrete therefore follows Integer but precedes
// DoubleTimingStats.
TEST(CompTypeTest, TextsNameTheFlags) {
    EXPECT_EQ(CompType::DiscreteInteger()->ToString(), "Integer, Discrete");
    EXPECT_EQ(CompType::Integer()->ToString(), "Integer");
    EXPECT_EQ(CompType::GenericBlock()->ToString(), "Block<Generic>");
    EXPECT_EQ(CompType::DictionaryFacility()->ToString(), "Facility<Dictionary>");
    EXPECT_EQ(CompType::DiscreteDoubleTimingStats()->ToString(), "Discrete, DoubleTimingStats");
    EXPECT_EQ(CompType::FlagsToString(CompType::Id::Boolean | CompType::Id::Instruction), "Instruction, Boolean");
    EXPECT_EQ(CompType::FlagsToString(CompType::Id::None), "None");
    EXPECT_EQ(InstructionType::Stop()->ToString(), "Stop");
    EXPECT_EQ(CompTypeParameter(CompTypeParameter::Id::Dictionary | CompTypeParameter::Id::Other).ToString(),
              "Dictionary, Other");
    EXPECT_EQ((CompSignal{CompType::Scalar(), CompDimension::Time()}).ToString(), "[Scalar (time)]");
    EXPECT_EQ(CompSignal::None().ToString(), "[None (undefined)]");
    // A missing type or dimension prints as nothing, leaving just the brackets, the space and the
    // parentheses.
    EXPECT_EQ((CompSignal{nullptr, nullptr}).ToString(), "[ ()]");
}

// Parameters reduce as types do: Generic with Dictionary meets at Dictionary, equal ones stay as
// they are, and Dictionary with Other ends in the parameters' own Error instance.
TEST(CompTypeTest, ParametersReduce) {
    EXPECT_EQ(CompTypeParameter::Generic()->Reduce(*CompTypeParameter::Dictionary()).get(),
              CompTypeParameter::Dictionary().get());
    EXPECT_EQ(CompTypeParameter::Generic()->Reduce(*CompTypeParameter::Generic()).get(),
              CompTypeParameter::Generic().get());
    EXPECT_EQ(CompTypeParameter::Dictionary()->Reduce(*CompTypeParameter::Other()).get(),
              InstructionTypeParameter::Error().get());
    EXPECT_EQ(InstructionTypeParameter::Error()->ToString(), "Error");
    // A dictionary block with another kind of parameter has no answer.
    CompType otherBlock(CompType::Id::Block, CompTypeParameter::Other());
    EXPECT_EQ(otherBlock.Reduce(otherBlock).get(), InstructionType::Error().get());
    // A block may also be built with no parameter at all. Reduce must cope with the null on its
    // own side and answer Error, even though the other block is a proper one.
    CompType bareBlock(CompType::Id::Block, nullptr);
    EXPECT_EQ(bareBlock.Reduce(*CompType::GenericBlock()).get(), InstructionType::Error().get());
}

// Only its rank shows in these tests, as the 2 in "Array x 2"; it has no parent, array unit or
// sub-units.
class TwoDimensions final : public Indices::AbstractIndex {
public:
    TwoDimensions() : AbstractIndex(nullptr) {}
    std::int32_t Rank() const override { return 2; }
    std::int32_t SubRank() const override { return 2; }
    CompUnit* ArrayUnit() const override { return nullptr; }
    const CompUnitCollection& SubUnits() const override { return EmptyUnitCollection::Instance(); }
};

TEST(CompTypeTest, DerivedTypesCacheTheirVariants) {
    // Declared before the array types that receive its address, so it is destroyed after them.
    TwoDimensions index;
    auto array = std::make_shared<const ArrayType>(CompType::Integer(), &index);
    EXPECT_EQ(array->ToString(), "Array x 2 of Integer");
    EXPECT_FALSE(CompType::IsDiscrete(array.get()));
    CompTypePtr discrete = array->Discrete();
    EXPECT_TRUE(CompType::IsDiscrete(discrete.get()));
    // A second request returns the very object made by the first, and a discrete array is its own
    // discrete form.
    EXPECT_EQ(discrete.get(), array->Discrete().get());
    EXPECT_EQ(discrete->Discrete().get(), discrete.get());
    // Discreteness reaches into the element: the array of Integer becomes one of DiscreteInteger.
    EXPECT_EQ(static_cast<const ArrayType&>(*discrete).Element().get(), CompType::DiscreteInteger().get());
    EXPECT_EQ(array->Continuous().get(), array.get());
    // Arrays reduce element by element, Integer with Boolean giving Integer, and an operand
    // without an index is accepted.
    auto reduced = array->Reduce(*std::make_shared<const ArrayType>(CompType::Boolean(), nullptr));
    EXPECT_EQ(static_cast<const ArrayType&>(*reduced).Element().get(), CompType::Integer().get());
    // A null element leaves the text after "of " empty.
    EXPECT_EQ((ArrayType(nullptr, &index)).ToString(), "Array x 2 of ");

    auto range = std::make_shared<const RangeType>(false);
    // A continuous range names itself as its range, and its discrete variant below points back to
    // this same object, so both can be matched by address.
    EXPECT_EQ(range->Range(), range.get());
    auto discreteRange = range->Discrete();
    EXPECT_EQ(discreteRange->Bits(), 544);
    EXPECT_EQ(static_cast<const RangeType&>(*discreteRange).Range(), range.get());
    EXPECT_EQ(discreteRange.get(), range->Discrete().get());
    // The index type is given a bare pointer, so range has to stay alive as long as it is used.
    // The discrete variant must refer to the same range.
    auto indexType = std::make_shared<const IndexType>(range.get(), false);
    // Going discrete adds 32 to the bits, 6 + 32 = 38, and Continuous takes it off again. The 544
    // of the discrete range contains the same 32, as 512 + 32.
    EXPECT_EQ(indexType->Discrete()->Bits(), 38);
    EXPECT_EQ(indexType->Discrete()->Continuous()->Bits(), 6);
    EXPECT_EQ(static_cast<const IndexType&>(*indexType->Discrete()).Range(), range.get());
}

// A whole double within the 32-bit integer range gets ".00", both ends included: 2147483647 has
// it, 2147483648 does not. Other finite doubles print in short form, with an exponent for 1E+15
// and 1E-05 but not yet for 10000000000 or 0.0001. Integers print bare, so "2.00" and "2" tell the
// two kinds apart.
TEST(CompParameterTest, TextForms) {
    const struct {
        CompParameter p;
        const char* text;
    } cases[] = {
        {CompParameter::FromDouble(2.0), "2.00"},
        {CompParameter::FromDouble(2.5), "2.5"},
        {CompParameter::FromDouble(1e10), "10000000000"},
        {CompParameter::FromDouble(-2147483648.0), "-2147483648.00"},
        {CompParameter::FromDouble(2147483647.0), "2147483647.00"},
        {CompParameter::FromDouble(2147483648.0), "2147483648"},
        {CompParameter::FromDouble(1e15), "1E+15"},
        {CompParameter::FromDouble(0.1), "0.1"},
        {CompParameter::FromDouble(0.0001), "0.0001"},
        {CompParameter::FromDouble(0.00001), "1E-05"},
        {CompParameter::FromDouble(std::numeric_limits<double>::infinity()), "infinity"},
        {CompParameter::FromDouble(-std::numeric_limits<double>::infinity()), "- infinity"},
        {CompParameter::FromDouble(std::nan("")), "nan"},
        {CompParameter::FromInt(-7), "-7"},
        {CompParameter::FromBoolean(true), "true"},
        {CompParameter::FromBoolean(false), "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.p.ToString(), c.text) << c.text;
    // The text methods for one kind do not convert from another; they throw, even where the value
    // would fit.
    EXPECT_THROW(CompParameter::FromInt(1).ToDoubleString(), InvalidOperationException);
    EXPECT_THROW(CompParameter::FromDouble(1).ToIntString(), InvalidOperationException);
    EXPECT_THROW(CompParameter::FromInt(1).ToBooleanString(), InvalidOperationException);
}

TEST(CompParameterTest, EqualityAndHash) {
    double nan = std::nan("");
    // Unlike the built-in comparison, two NaN parameters are equal, so an unchanged NaN does not
    // look like a change.
    EXPECT_EQ(CompParameter::FromDouble(nan), CompParameter::FromDouble(nan));
    EXPECT_EQ(CompParameter::FromDouble(0.0), CompParameter::FromDouble(-0.0));
    EXPECT_FALSE(CompParameter::FromInt(1) == CompParameter::FromDouble(1.0));
    EXPECT_FALSE(CompParameter::FromBoolean(true) == CompParameter::FromBoolean(false));
    std::optional<CompParameter> none, one = CompParameter::FromInt(1);
    // Two absent parameters are equal, but an absent one differs from a present one.
    EXPECT_TRUE(none == std::optional<CompParameter>());
    EXPECT_FALSE(none == one);
    // The two zeros differ in their sign bit yet compare equal, so the hash has to bring them
    // together.
    EXPECT_EQ(CompParameter::FromDouble(0.0).GetHashCode(), CompParameter::FromDouble(-0.0).GetHashCode());
    // NaN and infinity share a hash, which is allowed: equal values need equal hashes, not the
    // reverse.
    EXPECT_EQ(CompParameter::FromDouble(nan).GetHashCode(),
              CompParameter::FromDouble(std::numeric_limits<double>::infinity()).GetHashCode());
    EXPECT_EQ(CompParameter::FromBoolean(true).GetHashCode(), 1);
    EXPECT_EQ(CompParameter::FromInt(42).GetHashCode(), 42);
    // 1.0 is 0x3FF00000_00000000.
    EXPECT_EQ(CompParameter::FromDouble(1.0).GetHashCode(), 0x3FF00000);
}

// A value is one kind: that accessor alone holds it, and values of two kinds never equal.
TEST(CompParameterTest, OneKindHoldsTheValue) {
    // All three hold a form of one, so any conversion between kinds would make them equal and fail
    // the loop. Their order matters, because the loop takes index 0 as boolean, 1 as integer and 2
    // as double.
    const CompParameter kinds[] = {CompParameter::FromBoolean(true), CompParameter::FromInt(1),
                                   CompParameter::FromDouble(1.0)};
    EXPECT_EQ(kinds[0].BooleanValue(), std::optional<bool>(true));
    EXPECT_EQ(kinds[1].IntValue(), std::optional<std::int32_t>(1));
    EXPECT_EQ(kinds[2].DoubleValue(), std::optional<double>(1.0));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(kinds[i].BooleanValue().has_value(), i == 0) << i;
        EXPECT_EQ(kinds[i].IntValue().has_value(), i == 1) << i;
        EXPECT_EQ(kinds[i].DoubleValue().has_value(), i == 2) << i;
        // Covers all nine pairs, so equality is checked from both sides.
        for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(kinds[i] == kinds[j], i == j) << i << " " << j;
    }
    // False and zero are held values like others and must not be mistaken for an absent one.
    EXPECT_EQ(CompParameter::FromBoolean(false).BooleanValue(), std::optional<bool>(false));
    EXPECT_EQ(CompParameter::FromInt(0), CompParameter::FromInt(0));
    EXPECT_FALSE(CompParameter::FromInt(0) == CompParameter::FromBoolean(false));
    EXPECT_FALSE(CompParameter::FromDouble(0.0) == CompParameter::FromInt(0));
}

// A null result means that there is no transformed type. Only the outflow transform is run; the
// other three are checked by their text.
TEST(CompTransformTest, NoTypeOfThisSystemIsTransformed) {
    Transforms::OutflowTransform outflow;
    EXPECT_EQ(outflow.ToString(), "outflow");
    EXPECT_EQ(outflow.Timing(), 1);
    EXPECT_EQ(outflow.Transform(CompType::Scalar(), CompDimension::Time(), nullptr), nullptr);
    EXPECT_EQ(Transforms::LeakageFlowTransform().ToString(), "leakflow");
    EXPECT_EQ(Transforms::MaxInflowTransform().ToString(), "maxinflow");
    EXPECT_EQ(Transforms::OverflowTransform().ToString(), "overflow");
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
