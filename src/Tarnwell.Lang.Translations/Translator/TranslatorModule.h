#pragma once
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "TranslationMap.h"

namespace Tarnwell::Lang::Translations {

// The table of one run: each distinct unit with its translation, in ascending unit order.
template <typename Spec>
using TranslationTable = UnitMap<Spec, TranslationOption>;

namespace TranslatorModule {

// The whole model as one simulation. Each run makes its own map, translates every unit once
// (a unit read by an earlier one at its first read), performs the do-actions in the order of the
// units, once per listing, and yields the run's table. Nothing happens until a run: the units and
// functions are copied into one immutable object that every run shares and that is all the runs
// read. The units must outlive the simulation; the functions must answer alike on every thread.
template <typename Spec>
SimulationOf<TranslationTable<Spec>> Translate(std::vector<const Spec*> units,
                                               typename TranslatorFunctions<Spec>::TranslatorFunction translator,
                                               typename TranslatorFunctions<Spec>::InfluenceFunction influence,
                                               typename TranslatorFunctions<Spec>::UnitFunction init,
                                               typename TranslatorFunctions<Spec>::UnitFunction parent) {
    namespace D = Detail::Translator;
    auto model = std::make_shared<const D::Model<Spec>>(
        std::move(units),
        TranslatorFunctions<Spec>{std::move(translator), std::move(influence), std::move(init), std::move(parent)});
    return SimulationOf<TranslationTable<Spec>>([model](const ::Simulation::Quendel::Run& run) {
        auto context = D::Context<Spec>::Create(model, run);
        const std::size_t count = model->Keys.size();
        const std::size_t listed = model->ListedInOrder ? count : model->SlotOfListing.size();
        auto slotOf = [&](std::size_t i) { return model->ListedInOrder ? i : model->SlotOfListing[i]; };
        // Stage 0 a few units ahead, stage 1 nearer, once stage 0's memory has come.
        constexpr std::size_t FarAhead = 4, NearAhead = 2;
        for (std::size_t i = 0; i < listed; ++i) {
            // A unit that can ask for what its translation reads first is asked a few units
            // ahead, so that a large model's reads from memory overlap the translating.
            if constexpr (requires(const Spec& u) { u.Prefetch(0); }) {
                if (i + FarAhead < listed) model->Keys[slotOf(i + FarAhead)]->Prefetch(0);
                if (i + NearAhead < listed) model->Keys[slotOf(i + NearAhead)]->Prefetch(1);
            }
            D::PerformDoAction(context->BaseEntry(slotOf(i)).Force(run), run);
        }
        // Every key is listed, so every entry is done. The table shares the entries' values
        // instead of copying them.
        return TranslationTable<Spec>(context->BaseValues(), count, model->Index);
    });
}

}  // namespace TranslatorModule

}  // namespace Tarnwell::Lang::Translations
