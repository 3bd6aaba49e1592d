#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "TranslationTesting.h"

// Helpers of the tests of the model translation's built-ins.
namespace Tarnwell::Lang::Translations::Testing {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();
inline constexpr std::int32_t IntMin = std::numeric_limits<std::int32_t>::min();

inline Translation DoubleAt(CompCase level, double x) {
    namespace Q = ::Simulation::Quendel;
    switch (level) {
    case CompCase::ConstTranslation: return DoubleTranslation{ConstTranslation(TranslationItem(x))};
    case CompCase::ParameterTranslation:
        return DoubleTranslation{ParameterTranslation(TranslationItem(Q::ParameterBuilder::Return(x)))};
    case CompCase::SimulationTranslation:
        return DoubleTranslation{SimulationTranslation(TranslationItem(Q::SimulationBuilder::Return(x)))};
    case CompCase::DynamicsTranslation:
        return DoubleTranslation{DynamicsTranslation(TranslationItem(Q::DynamicsBuilder::Return(x)))};
    default: return DoubleTranslation{TransactTranslation(TranslationItem(TransactLevel::FromConst(x)))};
    }
}
inline Translation Double(double x) { return DoubleAt(CompCase::ConstTranslation, x); }
inline Translation Int(std::int32_t x) { return IntTranslation{ConstTranslation(TranslationItem(x))}; }
inline Translation Bool(bool x) { return BooleanTranslation{ConstTranslation(TranslationItem(x))}; }
inline Translation String(std::string x) { return StringTranslation{ConstTranslation(TranslationItem(std::move(x)))}; }
inline Translation DoubleArray(CompCase level, double x, double y) {
    auto a = std::get<DoubleTranslation>(DoubleAt(level, x)).Value;
    auto b = std::get<DoubleTranslation>(DoubleAt(level, y)).Value;
    return DoubleTranslation{TranslationCompModule::arr(0, std::vector{a, b})};
}
inline Translation Dynamic(std::function<double(const ::Simulation::Quendel::Point&)> f) {
    return DoubleTranslation{DynamicsTranslation(TranslationItem(::Simulation::Quendel::Dynamics<double>(std::move(f))))};
}

// The level of a translation of the first nine kinds.
inline CompCase LevelOf(const Translation& x) {
    return std::visit(
        [](const auto& c) -> CompCase {
            if constexpr (requires { c.Value.Case(); })
                return c.Value.Case();
            else
                return CompCase::TransactTranslation;  // not reached by the tests
        },
        static_cast<const Translation::variant&>(x));
}

// A scalar numeric translation (boolean, integer or double, below the transact level) at a point.
inline double NumberAt(const Translation& x, const ::Simulation::Quendel::Point& p) {
    if (const auto* d = std::get_if<DoubleTranslation>(&x)) return Detail::DynamicsItemAt(d->Value, p);
    if (const auto* i = std::get_if<IntTranslation>(&x)) return Detail::DynamicsItemAt(i->Value, p);
    return Detail::DynamicsItemAt(std::get<BooleanTranslation>(x).Value, p) ? 1.0 : 0.0;
}

// Doubles equal, NaN equal to NaN.
inline bool SameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The symbol table of a hand-built model for one run: each unit translated at most once per run,
// references resolved by name when they are run. Made inside the run and kept on its stack: the
// units' closures refer to it without owning it.
class Units {
public:
    using Translate = std::function<TranslationOption(const ::Simulation::Quendel::Run&)>;

    void Define(const std::string& name, Translate translate) {
        units_.emplace(name, ::Simulation::Quendel::SimulationModule::Memo(
                                 ::Simulation::Quendel::Simulation<TranslationOption>(std::move(translate))));
    }
    // The unit as a lazy operand.
    TranslationOptionModule::LazyOption Lazy(const std::string& name) const {
        return TranslationOptionModule::LazyOption(
            [this, name](const ::Simulation::Quendel::Run& r) { return units_.at(name).Invoke(r); });
    }
    // The unit's translation in the run, as an eager operand.
    TranslationOption Eager(const std::string& name, const ::Simulation::Quendel::Run& r) const {
        return units_.at(name).Invoke(r);
    }

private:
    std::map<std::string, ::Simulation::Quendel::Simulation<TranslationOption>> units_;
};

}  // namespace Tarnwell::Lang::Translations::Testing

namespace Tarnwell::Lang::Translations::TestingPrelude {
namespace M = TranslationModule;
namespace O = TranslationOptionModule;
}  // namespace Tarnwell::Lang::Translations::TestingPrelude
