#include "RunKept.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "TranslationCompModule.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {

namespace Q = ::Simulation::Quendel;

namespace {

using BoolComp = TranslationComp<bool>;
using Lazy = SimulationOf<BoolComp>;

BoolComp Constant(bool value) { return ConstTranslation(TranslationItem(value)); }

// A left value equal to Decisive decides the result (false for "and", true for "or"); otherwise
// the result is the right operand's.
template <bool Decisive, typename Left>
Lazy RunLevel(Left left, Lazy y) {
    return Lazy([left = std::move(left), right = RunHeld<Lazy>(std::move(y))](const Q::Run& run) {
        if (left.Invoke(run) == Decisive) return Constant(Decisive);
        return right.Get().Invoke(run);
    });
}

template <bool Decisive>
Lazy ShortCircuit(const BoolComp& x, Lazy y) {
    if (x.Rank() != 0) throw TranslationException(Messages::ScalarItemExpected);
    switch (x.Case()) {
    case CompCase::ConstTranslation:
        if (x.ConstValue().Item() != Decisive) return y;
        return Q::SimulationBuilder::Return(Constant(Decisive));
    case CompCase::ParameterTranslation: return RunLevel<Decisive>(x.ParameterValue().Item(), std::move(y));
    case CompCase::SimulationTranslation: return RunLevel<Decisive>(x.SimulationValue().Item(), std::move(y));
    case CompCase::DynamicsTranslation: {
        // The right operand is translated once per run, when first needed.
        Dynamics<bool> z([d = x.DynamicsValue().Item(), right = RunKept<BoolComp>(std::move(y))](const Q::Point& p) {
            if (d.Invoke(p) == Decisive) return Decisive;
            return right.Apply(*p.Run, [&p](const BoolComp& b) { return Detail::DynamicsItemAt(b, p); });
        });
        return Q::SimulationBuilder::Return(DynamicsTranslation(TranslationItem(std::move(z))));
    }
    case CompCase::TransactTranslation: {
        auto block = TransactLevel::ShortCircuit<Decisive>(x.TransactValue().Item(), RunHeld<Lazy>(std::move(y)));
        return Q::SimulationBuilder::Return(TransactTranslation(TranslationItem(std::move(block))));
    }
    }
    Detail::WrongCase();
}

}  // namespace

Lazy liftAnd(const BoolComp& x, Lazy y) { return ShortCircuit<false>(x, std::move(y)); }

Lazy liftOr(const BoolComp& x, Lazy y) { return ShortCircuit<true>(x, std::move(y)); }

}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
