#include "ActionTranslationModule.h"

#include <variant>

#include "KindArrays.h"
#include "ModelMessages.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "TranslationException.h"
#include "TranslationValueModule.h"

namespace Tarnwell::Lang::Translations::ActionTranslationModule {

namespace {

namespace Q = ::Simulation::Quendel;
namespace Kinds = Detail::KindArrays;

bool IsDoAction(const ActionTranslation& x) { return std::holds_alternative<ActionDoSimulationTranslation>(x); }

// One action running every element of the array, in row-major order, for the same run.
template <int N>
ActionElement RunEvery(std::shared_ptr<const RankedArray<ActionElement, N>> actions) {
    // The closure shares ownership of the array, so the elements live as long as the combined
    // action. In a 2 by 2 array both actions of the first row run before those of the second.
    return ActionElement([actions = std::move(actions)](const Q::Run& run) {
        auto act = [&run](const ActionElement& action) { action.Invoke(run); };
        Detail::ForEachItem<ActionElement, N>(*actions, act);
        return Unit{};
    });
}

}  // namespace

const TranslationValue<ActionElement>& toAction(const ActionTranslation& x) {
    return Kinds::PayloadOf<ActionSimulationTranslation>(x, Messages::ActionDefinitionExpected);
}

const TranslationValue<ActionElement>& toDoAction(const ActionTranslation& x) {
    return Kinds::PayloadOf<ActionDoSimulationTranslation>(x, Messages::DoActionExpected);
}

// From here to card, the functions only fix the type to ActionTranslation; the rules on indices
// and dimensions are those of KindArrays.
const ActionTranslation& sift(const ActionTranslation& x, const ActionTranslation& y) { return Kinds::sift(x, y); }

ActionTranslation arr(std::int32_t startIndex, std::span<const ActionTranslation> xs) { return Kinds::arr(startIndex, xs); }
ActionTranslation nth(const ActionTranslation& x, std::int32_t index) { return Kinds::nth(x, index); }
ActionTranslation nths(const ActionTranslation& x, std::span<const std::int32_t> indices) {
    return Kinds::nths(x, indices);
}
TranslationComp<std::int32_t> length(const ActionTranslation& x) { return Kinds::length(x); }
TranslationComp<std::int32_t> low(const ActionTranslation& x) { return Kinds::low(x); }
TranslationComp<std::int32_t> high(const ActionTranslation& x) { return Kinds::high(x); }
TranslationComp<std::int32_t> lengthByDim(const ActionTranslation& x, std::int32_t dim) {
    return Kinds::lengthByDim(x, dim);
}
TranslationComp<std::int32_t> lowByDim(const ActionTranslation& x, std::int32_t dim) { return Kinds::lowByDim(x, dim); }
TranslationComp<std::int32_t> highByDim(const ActionTranslation& x, std::int32_t dim) {
    return Kinds::highByDim(x, dim);
}
std::int32_t card(const ActionTranslation& x) { return Kinds::card(x); }

std::optional<ActionElement> tryGetDoAction(const ActionTranslation& x) {
    if (!IsDoAction(x)) return std::nullopt;
    const TranslationValue<ActionElement>& actions = toDoAction(x);
    if (actions.IsItem()) return actions.Item();
    // The rank is known only at run time, but RunEvery needs it as a template argument; the lambda
    // receives it as a type, so rank 2 gives N = 2.
    return Detail::WithArrayRank(actions.Rank(), [&](auto rank) {
        constexpr int N = decltype(rank)::value;
        return RunEvery<N>(actions.template SharedArray<N>());
    });
}

ActionTranslation doAction(const ActionTranslation& x) {
    // Tested before toAction, so that a second doAction gets its own message instead of
    // ActionDefinitionExpected.
    if (IsDoAction(x)) throw TranslationException(Messages::AlreadyDoAction);
    // Only the kind changes; the payload, single or array, goes over as it is.
    return ActionDoSimulationTranslation{toAction(x)};
}

ActionTranslation memoAction(const ActionTranslation& x) {
    // Memo is applied to each element by itself, not to the array as a whole. The argument must be
    // a plain definition, so memoAction has to come before doAction.
    return ActionSimulationTranslation{TranslationValueModule::map(
        [](const ActionElement& action) { return Q::SimulationModule::Memo(action); }, toAction(x))};
}

}  // namespace Tarnwell::Lang::Translations::ActionTranslationModule
