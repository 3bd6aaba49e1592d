#pragma once
#include <cstdint>

#include "equation-language/generators/code/CodeModel.h"

// The code that the operator and literal terms build from their operands' code. Every function
// makes new nodes; an operator or function code outside the language's tables is an invalid
// operation.
namespace Tarnwell::Lang::Computations::Evaluators::OperatorCode {

// A double literal: a whole number of the 32-bit range as a cast of its double value (so that
// "2.0" stays a double however the writer prints it), infinities and NaN as fields of double.
const Code::Expr* DoubleLiteral(Code::CodeArena& arena, double value);

// A two-operand arithmetic operator over operands of one kind, for every code but the power (4):
// +, -, *, /, mod as binary operations, log and arctan as calls of the platform's math functions.
const Code::Expr* NumericDi(Code::CodeArena& arena, std::int32_t code, const Code::Expr* left, const Code::Expr* right);
// Whether the operator keeps integer operands integer (+, -, *, mod).
bool IsIntegerNumericDi(std::int32_t code);
// x ^ e for a literal integer exponent 1 to 5 (x itself, Pow2 .. Pow5 of the built-in functions).
const Code::Expr* PowerByLiteral(Code::CodeArena& arena, const Code::Expr* base, std::int32_t exponent);
// x ^ y by the platform's math function.
const Code::Expr* Power(Code::CodeArena& arena, const Code::Expr* base, const Code::Expr* exponent);

// A one-operand arithmetic operator on a double operand: (0.0 - x) or a math function.
const Code::Expr* NumericMonoDouble(Code::CodeArena& arena, std::int32_t code, const Code::Expr* operand);
// Whether the operator keeps an integer operand integer (negation, absolute value).
bool IsIntegerNumericMono(std::int32_t code);
// The integer form of negation (0 - x) and absolute value; other codes are invalid.
const Code::Expr* NumericMonoInteger(Code::CodeArena& arena, std::int32_t code, const Code::Expr* operand);

// not x as (false == x).
const Code::Expr* LogicalMono(Code::CodeArena& arena, std::int32_t code, const Code::Expr* operand);
// && and ||.
const Code::Expr* LogicalDi(Code::CodeArena& arena, std::int32_t code, const Code::Expr* left, const Code::Expr* right);
// ==, !=, <, <=, >, >=.
const Code::Expr* Relation(Code::CodeArena& arena, std::int32_t code, const Code::Expr* left, const Code::Expr* right);

// "((c) ? (t) : (f))", the three parts printed to text now.
const Code::Expr* InlineCondition(Code::CodeArena& arena, const Code::Expr* condition, const Code::Expr* thenValue,
                                  const Code::Expr* elseValue);

// A static call of the platform's math functions or of the generated model's built-in functions.
const Code::Expr* MathCall(Code::CodeArena& arena, std::string_view method,
                           std::initializer_list<const Code::Expr*> arguments);
const Code::Expr* BuiltInCall(Code::CodeArena& arena, std::string_view method,
                              std::initializer_list<const Code::Expr*> arguments);

}  // namespace Tarnwell::Lang::Computations::Evaluators::OperatorCode
