#pragma once
#include <span>

#include "FrozenUnit.h"
#include "Tarnwell.Lang.Translations/Translator/TranslationMap.h"

namespace Tarnwell::Lang::Computations {

// The translation map of a run as the unit expressions see it: the translator's map over frozen
// units, reached through the units the expressions name. A handle; copies share the map.
class CompTranslationMap {
public:
    using Map = Translations::TranslationMap<FrozenUnit>;

    CompTranslationMap(Map map, const CompSnapshot& snapshot) : map_(std::move(map)), snapshot_(&snapshot) {}

    const Map& Items() const { return map_; }
    const CompSnapshot& Snapshot() const { return *snapshot_; }

    // The unit's memoised entry. A unit that the run's table does not hold fails with the table's
    // lookup error (std::out_of_range).
    CompTranslation Item(const CompUnit& unit) const;
    // The same, looked up only when the returned simulation runs.
    CompTranslation LazyItem(const CompUnit& unit) const;
    // The array of element's values over the index ranges of the range units, the first outermost.
    CompTranslation Arr(const CompUnit& element, std::span<CompUnit* const> ranges) const;

private:
    const FrozenUnit& Frozen(const CompUnit& unit) const;

    Map map_;
    const CompSnapshot* snapshot_;
};

}  // namespace Tarnwell::Lang::Computations
