/*
 * Holds the parts of the translation types that are compiled once: the wording of the levels in
 * messages, the defaulted copy, move and destroy members, and the helpers that throw. A refused
 * level conversion has its text built from two level names and ends in a TranslationException,
 * while reading a case that is not held ends in an InvalidOperationException.
 */
#include "Translation.h"

#include "TranslationException.h"
#include "TranslationOption.h"
#include "platform/InvalidOperationException.h"

#include <type_traits>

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

// For example, from TransactTranslation to SimulationTranslation reads "Cannot convert Block to
// Simulation."
std::string ConversionMessage(CompCase from, CompCase to) {
    return std::string("Cannot convert ") + LevelName(from) + " to " + LevelName(to) + ".";
}

// The move members below are declared noexcept, so a base variant whose move could throw would end
// the program through std::terminate; these checks turn that into a compile error.
static_assert(std::is_nothrow_move_constructible_v<Translation::variant> &&
              std::is_nothrow_move_assignable_v<Translation::variant>);
static_assert(std::is_nothrow_move_constructible_v<TranslationOption::variant> &&
              std::is_nothrow_move_assignable_v<TranslationOption::variant>);

Translation::Translation(const Translation&) = default;
Translation::Translation(Translation&&) noexcept = default;
Translation& Translation::operator=(const Translation&) = default;
Translation& Translation::operator=(Translation&&) noexcept = default;
Translation::~Translation() = default;

TranslationOption::TranslationOption(const TranslationOption&) = default;
TranslationOption::TranslationOption(TranslationOption&&) noexcept = default;
TranslationOption& TranslationOption::operator=(const TranslationOption&) = default;
TranslationOption& TranslationOption::operator=(TranslationOption&&) noexcept = default;
TranslationOption::~TranslationOption() = default;

// The shared instance is built on the first call and lives until the program ends, so callers may
// keep the reference.
const TranslationOption& TranslationOption::None() {
    static const TranslationOption none{NoneTranslation{}};
    return none;
}

namespace Detail {

void CannotConvert(CompCase from, CompCase to) { throw TranslationException(ConversionMessage(from, to)); }

void WrongCase() { throw InvalidOperationException("A translated value was taken as a case it does not hold."); }

}  // namespace Detail

}  // namespace Tarnwell::Lang::Translations
