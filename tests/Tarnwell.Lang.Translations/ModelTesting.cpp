/*
 * Builds small translations for the tests, reads their level and value back, and keeps named units
 * that can refer to one another. The scalar builders wrap a value at a chosen level in the
 * translation kind of its type, while LevelOf and NumberAt go the other way. Units stores each
 * definition as a memoised simulation, and both Lazy and Eager find it by name and invoke it in a
 * run.
 */
#include "ModelTesting.h"

// The bodies of the model testing helpers, compiled once for every test unit that uses them.
namespace Tarnwell::Lang::Translations::Testing {

Translation DoubleAt(CompCase level, double x) {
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

Translation Double(double x) { return DoubleAt(CompCase::ConstTranslation, x); }

Translation Int(std::int32_t x) { return IntTranslation{ConstTranslation(TranslationItem(x))}; }

Translation Bool(bool x) { return BooleanTranslation{ConstTranslation(TranslationItem(x))}; }

Translation String(std::string x) { return StringTranslation{ConstTranslation(TranslationItem(std::move(x)))}; }

// Builds both elements with DoubleAt and unwraps them, because arr joins the computations and not
// the translations around them. The result is a rank-1 array starting at index 0, at the given
// level.
Translation DoubleArray(CompCase level, double x, double y) {
    auto a = std::get<DoubleTranslation>(DoubleAt(level, x)).Value;
    auto b = std::get<DoubleTranslation>(DoubleAt(level, y)).Value;
    return DoubleTranslation{TranslationCompModule::arr(0, std::vector{a, b})};
}

Translation Dynamic(std::function<double(const ::Simulation::Quendel::Point&)> f) {
    return DoubleTranslation{DynamicsTranslation(TranslationItem(::Simulation::Quendel::Dynamics<double>(std::move(f))))};
}

CompCase LevelOf(const Translation& x) {
    return std::visit(
        [](const auto& c) -> CompCase {
            // Chosen at compile time for each kind, so a kind whose Value has no Case still
            // compiles.
            if constexpr (requires { c.Value.Case(); })
                return c.Value.Case();
            else
                return CompCase::TransactTranslation;  // not reached by the tests
        },
        static_cast<const Translation::variant&>(x));
}

double NumberAt(const Translation& x, const ::Simulation::Quendel::Point& p) {
    if (const auto* d = std::get_if<DoubleTranslation>(&x)) return Detail::DynamicsItemAt(d->Value, p);
    if (const auto* i = std::get_if<IntTranslation>(&x)) return Detail::DynamicsItemAt(i->Value, p);
    // The kinds tried above leave only a boolean; std::get throws std::bad_variant_access for
    // anything else.
    return Detail::DynamicsItemAt(std::get<BooleanTranslation>(x).Value, p) ? 1.0 : 0.0;
}

// emplace keeps an existing entry, so a second definition under the same name is ignored.
void Units::Define(const std::string& name, Translate translate) {
    units_.emplace(name, ::Simulation::Quendel::SimulationModule::Memo(
                             ::Simulation::Quendel::Simulation<TranslationOption>(std::move(translate))));
}

// The name is looked up when the option is run, not here, so a unit may refer to one defined
// later. An unknown name then throws std::out_of_range from at. The closure holds this, so the
// Units object must stay in place and outlive it.
TranslationOptionModule::LazyOption Units::Lazy(const std::string& name) const {
    return TranslationOptionModule::LazyOption(
        [this, name](const ::Simulation::Quendel::Run& r) { return units_.at(name).Invoke(r); });
}

// Looks the name up at once, so the unit must already be defined.
TranslationOption Units::Eager(const std::string& name, const ::Simulation::Quendel::Run& r) const {
    return units_.at(name).Invoke(r);
}

}  // namespace Tarnwell::Lang::Translations::Testing
