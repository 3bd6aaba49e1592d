#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "ElementTypes.h"
#include "Translation.h"
#include "TranslationComp.h"

// Actions: definitions that act on a run instead of yielding a value. A definition does nothing
// by itself; a do-action is run once in every run by the whole-model translator. Every function
// builds new values and runs no action; every failure is a TranslationException.
namespace Tarnwell::Lang::Translations::ActionTranslationModule {

// The payload of a definition; a do-action is refused with "Expected the action definition.".
const TranslationValue<ActionElement>& toAction(const ActionTranslation& x);
// The payload of a do-action; a definition is refused with "Expected the do-action application.".
const TranslationValue<ActionElement>& toDoAction(const ActionTranslation& x);
// x, when y is of the same case.
const ActionTranslation& sift(const ActionTranslation& x, const ActionTranslation& y);

// Array operations; they keep the case of their argument.
ActionTranslation arr(std::int32_t startIndex, std::span<const ActionTranslation> xs);
ActionTranslation nth(const ActionTranslation& x, std::int32_t index);
// nth with every index in turn, the first one selecting in the outermost dimension.
ActionTranslation nths(const ActionTranslation& x, std::span<const std::int32_t> indices);
TranslationComp<std::int32_t> length(const ActionTranslation& x);
TranslationComp<std::int32_t> low(const ActionTranslation& x);
TranslationComp<std::int32_t> high(const ActionTranslation& x);
TranslationComp<std::int32_t> lengthByDim(const ActionTranslation& x, std::int32_t dim);
TranslationComp<std::int32_t> lowByDim(const ActionTranslation& x, std::int32_t dim);
TranslationComp<std::int32_t> highByDim(const ActionTranslation& x, std::int32_t dim);
std::int32_t card(const ActionTranslation& x);

// What the translator runs for a do-action: its one action, or for an array one action that runs
// every element in index order, the first dimension outermost. Nothing for a definition.
std::optional<ActionElement> tryGetDoAction(const ActionTranslation& x);

// A definition turned into a do-action with the same payload.
ActionTranslation doAction(const ActionTranslation& x);

// A definition whose every element acts at most once per run (SimulationModule::Memo): shared by
// several do-actions, it still acts once. The cells are made here, so the definition must be
// translated anew in every run, as the model is.
ActionTranslation memoAction(const ActionTranslation& x);

}  // namespace Tarnwell::Lang::Translations::ActionTranslationModule
