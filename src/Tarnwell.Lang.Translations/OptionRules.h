#pragma once
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ElementTypes.h"
#include "Translation.h"
#include "TranslationOption.h"

// The rules of the option forms, shared by the files that define them. An eager operand that is
// absent makes the result absent; a lazy operand is mapped, never run, an absent option it yields
// standing for the construct's default.
namespace Tarnwell::Lang::Translations::Detail::OptionRules {

bool IsSome(const TranslationOption& x);
const Translation& Get(const TranslationOption& x);

inline TranslationOption Some(Translation x) { return SomeTranslation{std::move(x)}; }

// The operands tested in order, the first absent one ending it all; then the working function
// with the unwrapped translations, its result wrapped.
template <typename F, typename... Options>
TranslationOption Eager(F&& f, const Options&... xs) {
    if (!(IsSome(xs) && ...)) return TranslationOption::None();
    return Some(f(Get(xs)...));
}

// An array of eager operands, absent as a whole when any of them is (tested before any is
// unwrapped); otherwise the translations in order.
std::optional<std::vector<Translation>> EagerAll(std::span<const TranslationOption> xs);

// A lazy operand mapped, not run: SomeTranslation t gives t, anything else the fallback, which
// must live as long as the program (the defaults below do).
SimulationOf<Translation> Lazy(SimulationOf<TranslationOption> x, const Translation& fallback);

// The defaults of lazy operands: the constant double 0.0, the constant false, and the chain that
// terminates every transact.
const Translation& DoubleZero();
const Translation& BooleanFalse();
const Translation& TerminatingChain();

// The simulation of an absent result, the same in every run.
const SimulationOf<TranslationOption>& NoneInEveryRun();

// Every translation the simulation yields, wrapped.
SimulationOf<TranslationOption> SomeInEveryRun(SimulationOf<Translation> x);

}  // namespace Tarnwell::Lang::Translations::Detail::OptionRules
