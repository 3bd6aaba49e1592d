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

Translation DoubleAt(CompCase level, double x);
Translation Double(double x);
Translation Int(std::int32_t x);
Translation Bool(bool x);
Translation String(std::string x);
Translation DoubleArray(CompCase level, double x, double y);
Translation Dynamic(std::function<double(const ::Simulation::Quendel::Point&)> f);

// The level of a translation of the first nine kinds.
CompCase LevelOf(const Translation& x);

// A scalar numeric translation (boolean, integer or double, below the transact level) at a point.
double NumberAt(const Translation& x, const ::Simulation::Quendel::Point& p);

// Doubles equal, NaN equal to NaN.
inline bool SameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The symbol table of a hand-built model for one run: each unit translated at most once per run,
// references resolved by name when they are run. Made inside the run and kept on its stack: the
// units' closures refer to it without owning it.
class Units {
public:
    using Translate = std::function<TranslationOption(const ::Simulation::Quendel::Run&)>;

    void Define(const std::string& name, Translate translate);
    // The unit as a lazy operand.
    TranslationOptionModule::LazyOption Lazy(const std::string& name) const;
    // The unit's translation in the run, as an eager operand.
    TranslationOption Eager(const std::string& name, const ::Simulation::Quendel::Run& r) const;

private:
    std::map<std::string, ::Simulation::Quendel::Simulation<TranslationOption>> units_;
};

}  // namespace Tarnwell::Lang::Translations::Testing

namespace Tarnwell::Lang::Translations::TestingPrelude {
namespace M = TranslationModule;
namespace O = TranslationOptionModule;
}  // namespace Tarnwell::Lang::Translations::TestingPrelude
