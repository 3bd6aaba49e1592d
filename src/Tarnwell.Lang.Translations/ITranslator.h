#pragma once

namespace Simulation::Quendel {
template <typename T>
class Simulation;
}  // namespace Simulation::Quendel

namespace Tarnwell::Lang::Translations {

struct TranslationOption;

// The per-run symbol table of a model, generic over the unit type.
template <typename Spec>
class TranslationMap;

// What a unit offers to be translated: its translation, built against the map of the run. It is
// called when the unit's entry is first evaluated in a run.
template <typename Spec>
class ITranslator {
public:
    virtual ~ITranslator() = default;
    virtual ::Simulation::Quendel::Simulation<TranslationOption> GetTranslation(const TranslationMap<Spec>& map) const = 0;
    // Whether the unit's value at the grid point read last is worth keeping for the next read of
    // that point: not for a unit whose one reader reads each point once.
    virtual bool KeepsLastPoint() const { return true; }
};

}  // namespace Tarnwell::Lang::Translations
