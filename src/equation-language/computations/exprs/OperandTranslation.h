#pragma once
#include <array>
#include <cstddef>
#include <utility>

#include "Simulation.Quendel/Computation.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The simulation that runs the operands' translations in field order and hands their options, in
// the same order, to f (which answers a TranslationOption). An absent operand gives NoneTranslation.
template <std::size_t N, typename F>
CompTranslation TranslateThen(const std::array<CompTermPtr, N>& operands, const CompTranslationMap& env, F f) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        std::array<CompTranslation, N> parts{TranslationOf(operands[I], env)...};
        return CompTranslation([parts = std::move(parts), f = std::move(f)](const ::Simulation::Quendel::Run& r) {
            // A braced list evaluates in order: the operands run in field order.
            return f(std::array<Translations::TranslationOption, N>{parts[I].Invoke(r)...});
        });
    }(std::make_index_sequence<N>{});
}

// The operands resolved, or taken at their initial values, for u in field order.
template <std::size_t N>
std::array<CompTermPtr, N> ResolventsOf(const std::array<CompTermPtr, N>& operands, CompUnit& u) {
    std::array<CompTermPtr, N> r;
    for (std::size_t i = 0; i < N; ++i) r[i] = ResolventOf(operands[i], u);
    return r;
}

template <std::size_t N>
std::array<CompTermPtr, N> InitialsOf(const std::array<CompTermPtr, N>& operands, CompUnit& u) {
    std::array<CompTermPtr, N> r;
    for (std::size_t i = 0; i < N; ++i) r[i] = InitialOf(operands[i], u);
    return r;
}

// The operands' texts joined by ", ".
template <std::size_t N>
std::string JoinTexts(const std::array<CompTermPtr, N>& operands) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        if (i) text += ", ";
        text += TextOf(operands[i]);
    }
    return text;
}

// Whether every operand is present and has a scalar type.
template <std::size_t N>
bool AllScalar(const std::array<CompTermPtr, N>& operands) {
    for (const CompTermPtr& t : operands)
        if (!CompType::IsScalar(TypeOf(t).get())) return false;
    return true;
}

}  // namespace Tarnwell::Lang::Computations::Exprs
