#pragma once
#include <cstdint>
#include <string>

#include "equation-language/generators/contract/CompCode.h"

// The fields and statements of integrals: a stock, or each of the chained integrals of a delay or
// smoothing unit, told apart by their ending ("" for the first, "N2", "N3", ...). The chained
// integrals are taken from the highest ending down.
namespace Tarnwell::Lang::Computations::Generators::IntegGenerator {

std::string Ending(std::int32_t k);

// The value field of the first integral of unit, "var" and its number, on this object; with index
// arguments, the element they select.
const Code::Expr* EvaluateReference(CodeContext& context, const CompUnit& unit);
const Code::Expr* EvaluateReference(CodeContext& context, IndexArguments arguments, const CompUnit& unit);

// Value, start value of the step (Y, Runge-Kutta only) and derivative samples K1..K4 of each
// integral, per method.
void AddDeclaratorTo(CodeContext& context, MemberList& members, CompMethod method, const CompUnit& unit,
                     std::int32_t count);
// Each value from the initial value's source; Runge-Kutta also keeps it in Y.
void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method, const CompUnit& unit,
                    std::int32_t count, const CompEvaluable& initial);
// The update of one phase; ArgumentException for a phase the Runge-Kutta method does not have.
void AddIteratorTo(CodeContext& context, StatementList& statements, CompMethod method, std::int32_t phase,
                   const CompUnit& unit, std::int32_t count);
// An integral is never corrected: NotSupportedException.
[[noreturn]] void AddCorrectorTo();
// The array dimension checks of an arrayed unit; nothing for a scalar one.
void AddValidatorTo(CodeContext& context, StatementList& statements, CompMethod method, const CompUnit& unit,
                    std::int32_t count);

// The derivative samples of the first integral: K1 at the start, K(phase + 1) in each phase.
namespace Synch {
void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method, const CompUnit& integral,
                    const CompUnit& derivative);
void AddIteratorTo(CodeContext& context, StatementList& statements, CompMethod method, std::int32_t phase,
                   const CompUnit& integral, const CompUnit& derivative);
[[noreturn]] void AddCorrectorTo();
}  // namespace Synch

}  // namespace Tarnwell::Lang::Computations::Generators::IntegGenerator
