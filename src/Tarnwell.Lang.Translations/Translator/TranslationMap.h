#pragma once
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Simulation.Quendel/Computation.h"
#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/ITranslator.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "UnitMap.h"

namespace Tarnwell::Lang::Translations {

// How the translator sees a model besides its units. Every function must answer the same on every
// thread, since the runs of an experiment translate in parallel. Units are passed by pointer and
// must outlive the runs; a null pointer stands for none.
template <typename Spec>
struct TranslatorFunctions {
    using TranslatorFunction = std::function<const ITranslator<Spec>&(const Spec&)>;
    using InfluenceFunction = std::function<std::vector<const Spec*>(const Spec&)>;
    using UnitFunction = std::function<const Spec*(const Spec&)>;

    // The translator of a unit.
    TranslatorFunction Translator;
    // The units whose translations read the given unit.
    InfluenceFunction Influence;
    // The unit that stands for the given unit's value at the start time, if any.
    UnitFunction Init;
    // The unit's parent unit, if any: kept and handed on to derived maps, not used by them.
    UnitFunction Parent;
};

namespace Detail::Translator {
template <typename Spec>
class Context;
template <typename Spec>
class MapNode;
}  // namespace Detail::Translator

// The symbol table of one run: every unit's translation, computed at the first evaluation of its
// entry in the run and answered from the entry afterwards. A map is a handle; copies share it.
// Maps belong to their run: the run's teardown drops what they hold, and a map used after its
// run fails with an invalid-operation error. A map derived by Substitute overlays its parent with
// the entries it replaces and shares every other entry, memo included.
template <typename Spec>
class TranslationMap {
public:
    using Table = UnitMap<Spec, SimulationOf<TranslationOption>>;

    // The unit table: one entry per distinct unit, built on first use.
    const Table& Map() const;

    // The unit's memoised entry. A unit missing from the table raises std::out_of_range.
    SimulationOf<TranslationOption> Item(const Spec& unit) const;

    // The map in which unit is sim and every unit that depends on it, through the influence
    // function, is translated again; the unit's initial unit becomes the start-time form of sim.
    // This map is left as it is.
    TranslationMap Substitute(const Spec& unit, SimulationOf<TranslationOption> sim) const;

    // The array of elem's values over the index ranges of the range units, the first outermost.
    // Element i of a range is elem translated against a map in which the range unit is the
    // constant i; an inner range is read in the map of the outer indices.
    SimulationOf<TranslationOption> Arr(const Spec& elem, std::span<const Spec* const> ranges) const;

private:
    friend class Detail::Translator::Context<Spec>;
    friend class Detail::Translator::MapNode<Spec>;

    TranslationMap(std::shared_ptr<Detail::Translator::Context<Spec>> context, Detail::Translator::MapNode<Spec>* node)
        : context_(std::move(context)), node_(node) {}
    TranslationMap() = default;

    Detail::Translator::Context<Spec>& CheckedContext() const;

    std::shared_ptr<Detail::Translator::Context<Spec>> context_;
    Detail::Translator::MapNode<Spec>* node_ = nullptr;
};

}  // namespace Tarnwell::Lang::Translations

#include "TranslationMapImpl.h"
