#pragma once
#include <optional>

#include "ElementTypes.h"
#include "TranslationComp.h"

// Double arithmetic at the dynamics level built as compiled formulas where every operand is made
// of compiled parts: constants, values of the run, the time, values kept in grid tables
// (integrals), the auxiliaries made of the same and formulas already compiled. A run's integral
// sweep evaluates such a derivative beside the other compiled derivatives of its block; everything
// else keeps closures.
namespace Tarnwell::Lang::Translations::Detail {

// The operations a formula compiles: the arithmetic of NumericScalars.h, and the functions of
// doubles given as function pointers.
enum class FormulaOperation : std::uint8_t { Add, Sub, Mult, Div };

// x op y, or f(x, y) when f is given, as a compiled formula; empty when an operand is not made of
// compiled parts.
std::optional<Dynamics<double>> FormulaLift2(FormulaOperation op, double (*f)(double, double),
                                             const TranslationComp<double>& x, const TranslationComp<double>& y);
// std::fmod, the remainder of doubles, as a function of a formula.
double Fmod(double x, double y);
// f(x), or -x without f, as a compiled formula; empty when x is not made of compiled parts.
std::optional<Dynamics<double>> FormulaMap(double (*f)(double), const Dynamics<double>& x);

// An integral's derivative as the sweep steps it: a compiled formula with the auxiliaries it reads
// taken in where they are compiled too, or d as it is.
Dynamics<double> CompiledDerivative(const Dynamics<double>& d);

}  // namespace Tarnwell::Lang::Translations::Detail
