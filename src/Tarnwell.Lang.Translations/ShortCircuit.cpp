#include <utility>

#include "RunKept.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "TranslationCompModule.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {

namespace Q = ::Simulation::Quendel;

namespace {

using BoolComp = TranslationComp<bool>;
using Lazy = SimulationOf<BoolComp>;

BoolComp Constant(bool value) { return ConstTranslation(TranslationItem(value)); }

// A right operand as a reader of its item: a scalar constant or dynamics is read straight, with
// DynamicsItemAt's values; anything else goes through DynamicsItemAt at each point, which also
// gives its messages.
class BoolReader {
public:
    explicit BoolReader(BoolComp x) : x_(std::move(x)) {
        if (x_.Rank() != 0) return;
        if (x_.Case() == CompCase::ConstTranslation) {
            constant_ = x_.ConstValue().Item();
            kind_ = Kind::Constant;
        } else if (x_.Case() == CompCase::DynamicsTranslation) {
            dynamics_ = x_.DynamicsValue().Item();
            kind_ = Kind::Dynamics;
        }
    }

    bool At(const Q::Point& p) const {
        switch (kind_) {
        case Kind::Constant: return constant_;
        case Kind::Dynamics: return dynamics_.Invoke(p);
        case Kind::Other: break;
        }
        return Detail::DynamicsItemAt(x_, p);
    }

private:
    enum class Kind { Other, Constant, Dynamics };
    BoolComp x_;
    Kind kind_ = Kind::Other;
    bool constant_ = false;
    Dynamics<bool> dynamics_;
};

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
        auto reader = Q::SimulationModule::Map([](BoolComp b) { return BoolReader(std::move(b)); }, std::move(y));
        Dynamics<bool> z([d = x.DynamicsValue().Item(), right = RunKept<BoolReader>(std::move(reader))](const Q::Point& p) {
            if (d.Invoke(p) == Decisive) return Decisive;
            return right.Apply(*p.Run, [&p](const BoolReader& b) { return b.At(p); });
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
