#include "Translation.h"

#include "TranslationException.h"
#include "TranslationOption.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Translations {

const char* LevelName(CompCase level) noexcept {
    switch (level) {
    case CompCase::ConstTranslation: return "a constant";
    case CompCase::ParameterTranslation: return "Parameter";
    case CompCase::SimulationTranslation: return "Simulation";
    case CompCase::DynamicsTranslation: return "Dynamics";
    case CompCase::TransactTranslation: return "Block";
    }
    return "";
}

std::string ConversionMessage(CompCase from, CompCase to) {
    return std::string("Cannot convert ") + LevelName(from) + " to " + LevelName(to) + ".";
}

const TranslationOption& TranslationOption::None() {
    static const TranslationOption none{NoneTranslation{}};
    return none;
}

namespace Detail {

void CannotConvert(CompCase from, CompCase to) { throw TranslationException(ConversionMessage(from, to)); }

void WrongCase() { throw InvalidOperationException("A translated value was taken as a case it does not hold."); }

}  // namespace Detail

}  // namespace Tarnwell::Lang::Translations
