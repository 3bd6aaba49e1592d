#pragma once
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"

// The parts of the whole-model translator that do not depend on the unit type.
namespace Tarnwell::Lang::Translations::Detail::Translator {

// "Unit " + text + " is translated cyclically.", as a TranslationException.
[[noreturn]] void ThrowCyclic(const std::string& unitText);
// The lookup of a unit missing from a table: std::out_of_range naming the unit.
[[noreturn]] void ThrowNotFound(const std::string& unitText);
// A map, or an entry of it, used after its run was torn down.
[[noreturn]] void ThrowAfterRun();
// A translation nested so deeply that the thread's stack is nearly used up.
[[noreturn]] void ThrowTooDeep(const std::string& unitText);

// Whether a unit's failure should name the variable it belongs to: a translation error, a plain
// runtime error (the array limits and their like) or an index out of range, not named yet. Cancellation, memory and logic
// errors pass as they are.
bool NamesItsVariable(const std::exception& e) noexcept;
// Throws e's message followed by "The variable: <name>." in the user's language, catchable as the
// type e had.
[[noreturn]] void ThrowNamed(const std::exception& e, const std::string& variable);

// Refuses an array of outer * count elements beyond the element limit, before it is built.
void CheckArraySize(std::int64_t outer, std::int64_t count);
// Throws the run's cancellation once its stop was requested.
void CheckStop(const ::Simulation::Quendel::Run& run);

// True when so little of this thread's stack is left that one more nested translation could
// overflow it.
bool StackNearlyExhausted() noexcept;

// The bounds of the index range that an option of a range unit holds: an index option whose
// translation is an enumeration of one scalar range.
IndexRange RangeBounds(const TranslationOption& range);
// The option that stands for index i of a range in every run.
SimulationOf<TranslationOption> ConstantIndex(std::int32_t i);
// Performs the do-action that x holds, if any, in the run.
void PerformDoAction(const TranslationOption& x, const ::Simulation::Quendel::Run& run);

}  // namespace Tarnwell::Lang::Translations::Detail::Translator
