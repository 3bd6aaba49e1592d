/*
 * Supplies the wording for errors about the kind of a translation, such as a lookup of the wrong
 * case or an operand that is not numeric. The constants join the same namespace as those of
 * Messages.h, and LookupTranslationModule.cpp includes both headers, so a name may be defined in
 * only one of them.
 */
#pragma once

// The fixed texts of the translation errors raised by the model translation's built-ins.
namespace Tarnwell::Lang::Translations::Messages {

inline constexpr const char* UnitExpected = "Expected to see an unit expression.";
inline constexpr const char* BooleanExpected = "Expected to see a boolean computation.";
inline constexpr const char* StringExpected = "Expected to see a String computation.";
inline constexpr const char* IntExpected = "Expected to see an integer computation.";
inline constexpr const char* DoubleExpected = "Expected to see a Double computation.";
inline constexpr const char* IntStatsExpected = "Expected to see an integer-based sampling statistics.";
inline constexpr const char* DoubleStatsExpected = "Expected to see a floating-based sampling statistics.";
inline constexpr const char* LookupExpected = "Expected to see a lookup.";
inline constexpr const char* RangeExpected = "Expected to see a range.";
inline constexpr const char* BlockExpected = "Expected to see a block.";
inline constexpr const char* BlockChainExpected = "Expected to see a block chain.";
inline constexpr const char* GeneratorBlockExpected = "Expected to see a generator block.";
inline constexpr const char* StreamExpected = "Expected to see a stream.";
inline constexpr const char* SignalExpected = "Expected to see a signal.";
inline constexpr const char* ActionExpected = "Expected to see an action.";
inline constexpr const char* EntityExpected = "Expected to see the entity.";
inline constexpr const char* CastOperandExpected = "Expected to see a numeric operand.";

// RequireNumericOperands raises this when either operand fails, so the text does not tell which
// one.
inline constexpr const char* NumericOperandsExpected = "Expected numeric operands.";
inline constexpr const char* NumericOperandExpected = "Expected a numeric operand.";

inline constexpr const char* FunctionExpected = "Expected to see a function.";
inline constexpr const char* OneArgumentOnly = "Expected one argument only.";
// toTable raises this for a stepwise lookup, and toStepwiseTable raises the next text for an
// interpolated one.
inline constexpr const char* LookupTableExpected = "Expected to see a lookup table.";
inline constexpr const char* StepwiseLookupTableExpected = "Expected to see a stepwise lookup table.";
// Raised for every dimension but 0: highByDim(x, 1) fails with it even when x is a scalar range.
inline constexpr const char* IllegalRangeDimension = "Illegal range dimension.";

inline constexpr const char* ActionDefinitionExpected = "Expected the action definition.";
inline constexpr const char* DoActionExpected = "Expected the do-action application.";
inline constexpr const char* AlreadyDoAction =
    "This is already a do-action expression, while expected the action definition.";

// General errors of the option interface, not translation errors.
inline constexpr const char* SomeTranslationExpected = "Expected some translation.";
inline constexpr const char* IndexExpected = "Expected to see index.";

}  // namespace Tarnwell::Lang::Translations::Messages
