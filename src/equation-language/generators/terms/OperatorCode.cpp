/*
 * Turns operator codes and literals into expression nodes of the generated program. The callers
 * pass operand nodes that are already built; each function picks a binary operation, a static call
 * or a literal form by the code and makes the result in the arena it is given. No state is kept
 * between calls. Codes without a form here end in one shared exception, and the integer and double
 * variants are separate functions, so the caller must settle the operand kind before it calls.
 */
#include "equation-language/generators/terms/OperatorCode.h"

#include <cmath>
#include <string>

#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/TypeNames.h"
#include "platform/Checked.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Evaluators::OperatorCode {
namespace {

namespace Names = Generators::TypeNames;
using Code::BinaryOp;

// Never returns, which lets the switches below end in a default without a value.
[[noreturn]] void ThrowInvalid() {
    throw InvalidOperationException("Operation is not valid due to the current state of the object.");
}

const Code::Expr* OnType(Code::CodeArena& arena, std::string_view type) {
    return arena.TypeReference(arena.Type(type));
}

// The platform's math function of a one-operand operator, or none.
const char* MonoFunction(std::int32_t code) {
    // The operator code is the index: 2 gives Sqrt and 15 gives Tanh. Slot 0 is null because
    // negation is no function call; the order must stay that of the codes.
    static const char* const names[] = {nullptr, "Abs", "Sqrt", "Floor", "Round", "Exp",  "Log",  "Sin",
                                        "Cos",   "Tan", "Asin", "Acos",  "Atan",  "Sinh", "Cosh", "Tanh"};
    // The bound 16 is the length of the table and has to grow with it.
    return code >= 0 && code < 16 ? names[code] : nullptr;
}

}  // namespace

const Code::Expr* MathCall(Code::CodeArena& arena, std::string_view method,
                           std::initializer_list<const Code::Expr*> arguments) {
    return arena.Invoke(OnType(arena, Names::Math), method, arguments);
}

const Code::Expr* BuiltInCall(Code::CodeArena& arena, std::string_view method,
                              std::initializer_list<const Code::Expr*> arguments) {
    return arena.Invoke(OnType(arena, Names::BuiltInFunctions), method, arguments);
}

const Code::Expr* DoubleLiteral(Code::CodeArena& arena, double value) {
    // The range test comes first: truncating a value outside the 32-bit range is undefined.
    if (Checked::FitsInt32(value) && static_cast<double>(static_cast<std::int32_t>(value)) == value)
        return arena.Cast(arena.Type(Names::Double), arena.Double(value));
    // An infinity is written as a named field, chosen by its sign.
    if (std::isinf(value))
        return arena.Field(OnType(arena, Names::Double), value > 0 ? "PositiveInfinity" : "NegativeInfinity");
    if (std::isnan(value)) return arena.Field(OnType(arena, Names::Double), "NaN");
    // Reached by fractions such as 2.5 and by whole numbers beyond 32 bits such as 3000000000.0.
    return arena.Double(value);
}

// Division (3) is left out because an integer division would drop the fraction: 7 / 2 would give
// 3, not 3.5.
bool IsIntegerNumericDi(std::int32_t code) { return code == 0 || code == 1 || code == 2 || code == 5; }

// Code 4, the power, has no case and would throw, so callers must send it to Power or
// PowerByLiteral first.
const Code::Expr* NumericDi(Code::CodeArena& arena, std::int32_t code, const Code::Expr* left,
                            const Code::Expr* right) {
    switch (code) {
    case 0: return arena.Binary(left, BinaryOp::Add, right);
    case 1: return arena.Binary(left, BinaryOp::Subtract, right);
    case 2: return arena.Binary(left, BinaryOp::Multiply, right);
    case 3: return arena.Binary(left, BinaryOp::Divide, right);
    case 5: return arena.Binary(left, BinaryOp::Modulus, right);
    case 6: return MathCall(arena, "Log", {left, right});
    case 7: return MathCall(arena, "Atan2", {left, right});
    default: ThrowInvalid();
    }
}

// Exponent 3 gives a call of Pow3, while exponent 1 hands back the base node itself. Zero,
// negative and larger exponents throw and belong to Power.
const Code::Expr* PowerByLiteral(Code::CodeArena& arena, const Code::Expr* base, std::int32_t exponent) {
    if (exponent < 1 || exponent > 5) ThrowInvalid();
    if (exponent == 1) return base;
    return BuiltInCall(arena, "Pow" + std::to_string(exponent), {base});
}

const Code::Expr* Power(Code::CodeArena& arena, const Code::Expr* base, const Code::Expr* exponent) {
    return MathCall(arena, "Pow", {base, exponent});
}

const Code::Expr* NumericMonoDouble(Code::CodeArena& arena, std::int32_t code, const Code::Expr* operand) {
    // Negation must be handled before the lookup, which finds no name for code 0 and would end in
    // the exception.
    if (code == 0) return arena.Binary(arena.Double(0.0), BinaryOp::Subtract, operand);
    const char* name = MonoFunction(code);
    if (!name) ThrowInvalid();
    return MathCall(arena, name, {operand});
}

bool IsIntegerNumericMono(std::int32_t code) { return code == 0 || code == 1; }

const Code::Expr* NumericMonoInteger(Code::CodeArena& arena, std::int32_t code, const Code::Expr* operand) {
    // The zero is an integer literal, so that an integer operand gives an integer difference.
    if (code == 0) return arena.Binary(arena.Int(0), BinaryOp::Subtract, operand);
    if (code == 1) return MathCall(arena, "Abs", {operand});
    ThrowInvalid();
}

const Code::Expr* LogicalMono(Code::CodeArena& arena, std::int32_t code, const Code::Expr* operand) {
    if (code != 0) ThrowInvalid();
    return arena.Binary(arena.Bool(false), BinaryOp::IdentityEquality, operand);
}

const Code::Expr* LogicalDi(Code::CodeArena& arena, std::int32_t code, const Code::Expr* left,
                            const Code::Expr* right) {
    switch (code) {
    case 0: return arena.Binary(left, BinaryOp::BooleanAnd, right);
    case 1: return arena.Binary(left, BinaryOp::BooleanOr, right);
    default: ThrowInvalid();
    }
}

const Code::Expr* Relation(Code::CodeArena& arena, std::int32_t code, const Code::Expr* left, const Code::Expr* right) {
    static const BinaryOp ops[] = {BinaryOp::IdentityEquality, BinaryOp::IdentityInequality,
                                   BinaryOp::LessThan,         BinaryOp::LessThanOrEqual,
                                   BinaryOp::GreaterThan,      BinaryOp::GreaterThanOrEqual};
    // The range test guards the array access below, where the code is the index.
    if (code < 0 || code > 5) ThrowInvalid();
    return arena.Binary(left, ops[code], right);
}

const Code::Expr* InlineCondition(Code::CodeArena& arena, const Code::Expr* condition, const Code::Expr* thenValue,
                                  const Code::Expr* elseValue) {
    // Each part gets its own parentheses so that its operators cannot bind across the ? and the :,
    // and the outer pair lets the whole text stand as an operand of a larger expression.
    std::string text = "((";
    text += CompGenerators::GenerateByExpression(*condition);
    text += ") ? (";
    text += CompGenerators::GenerateByExpression(*thenValue);
    text += ") : (";
    text += CompGenerators::GenerateByExpression(*elseValue);
    text += "))";
    return arena.Snippet(text);
}

}  // namespace Tarnwell::Lang::Computations::Evaluators::OperatorCode
