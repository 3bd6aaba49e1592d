/*
 * Tries to build double arithmetic as compiled formulas: Operand turns each argument into a
 * formula, the operation is applied to those, and the result is turned back into a Dynamics. An
 * empty optional means that no formula was built and the caller has to use another way.
 * CompiledDerivative hands back its input instead of an empty result. The three functions that
 * build formulas check FormulasEnabled before anything else.
 */
#include "CompiledFormulas.h"

#include <cmath>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/Formula.h"
#include "Translator/PointKept.h"

namespace Tarnwell::Lang::Translations::Detail {

namespace {

namespace Q = ::Simulation::Quendel;

// The formula of a scalar double dynamics made of compiled parts; an auxiliary read stays a read,
// which the derivatives that read it take in.
std::optional<Q::Formula> Operand(const Dynamics<double>& d) {
    if (!d) return std::nullopt;
    const auto* node = d.GetNode().get();
    // Time is recognised by the address of its node, so only the node that Time() returns counts.
    if (node == Q::DynamicsModule::Time().GetNode().get()) return Q::Formula::Time();
    if (Q::Detail::ProgramOf(node) || node->Memo() || Translator::KeptFormula(d)) return Q::Formula::Read(d);
    return std::nullopt;
}

std::optional<Q::Formula> Operand(const TranslationComp<double>& x) {
    // Arrays, and levels other than constant, parameter and dynamics, give no operand.
    if (x.Rank() != 0) return std::nullopt;
    if (x.Case() == CompCase::ConstTranslation) return Q::Formula(x.ConstValue().Item());
    if (x.Case() == CompCase::ParameterTranslation) return Q::Formula::ReadParameter(x.ParameterValue().Item());
    if (x.Case() == CompCase::DynamicsTranslation) return Operand(x.DynamicsValue().Item());
    return std::nullopt;
}

}  // namespace

double Fmod(double x, double y) { return std::fmod(x, y); }

std::optional<Dynamics<double>> FormulaLift2(FormulaOperation op, double (*f)(double, double),
                                             const TranslationComp<double>& x, const TranslationComp<double>& y) {
    if (!Q::Detail::FormulasEnabled()) return std::nullopt;
    std::optional<Q::Formula> a = Operand(x);
    if (!a) return std::nullopt;
    std::optional<Q::Formula> b = Operand(y);
    if (!b) return std::nullopt;
    // A given f takes precedence and op is then ignored.
    if (f) return Q::Formula::Apply(f, *a, *b).ToDynamics();
    switch (op) {
        case FormulaOperation::Add:
            return (*a + *b).ToDynamics();
        case FormulaOperation::Sub:
            return (*a - *b).ToDynamics();
        case FormulaOperation::Mult:
            return (*a * *b).ToDynamics();
        case FormulaOperation::Div:
            return (*a / *b).ToDynamics();
    }
    return std::nullopt;
}

std::optional<Dynamics<double>> FormulaMap(double (*f)(double), const Dynamics<double>& x) {
    if (!Q::Detail::FormulasEnabled()) return std::nullopt;
    std::optional<Q::Formula> a = Operand(x);
    if (!a) return std::nullopt;
    return (f ? Q::Formula::Apply(f, *a) : -*a).ToDynamics();
}

Dynamics<double> CompiledDerivative(const Dynamics<double>& d) {
    // The null test comes first because the memo test below dereferences the node.
    if (!d || !Q::Detail::FormulasEnabled()) return d;
    // A derivative that is an auxiliary is its formula; one that reads an integral reads it.
    Dynamics<double> kept = Translator::KeptFormula(d);
    // The kept formula is preferred to d itself; a memoized node that yields no formula either way
    // is read as a value.
    std::optional<Q::Formula> f = Q::Formula::Of(kept ? kept : d);
    if (!f && d.GetNode()->Memo()) f = Q::Formula::Read(d);
    if (!f) return d;
    // The callback supplies the formula that replaces a read, with MaxSteps passed as the limit.
    return f
        ->Opened([](const Dynamics<double>& read) { return Translator::KeptFormula(read); },
                 Q::Detail::FormulaProgram::MaxSteps)
        .ToDynamics();
}

}  // namespace Tarnwell::Lang::Translations::Detail
