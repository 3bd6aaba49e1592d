#pragma once
#include <memory>
#include <vector>

#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/Computation.h"
#include "Tarnwell.Lang.Translations/Translator/TranslatorModule.h"

namespace Tarnwell::Lang::Computations {

class CompDomain;
class CompUnit;
class CompSnapshot;
class FrozenUnit;

// The bridge from a resolved domain to the whole-model translator: the model's simulation of its
// result set. Used on the editing thread.
namespace CompTranslator {

// Freezes the domain's resolved units and returns the simulation that, in every run, translates
// them and yields the run's result set: one source per unit, named by its encoded name and
// identified by a custom id described by its full name. The model-run layer calls it at every
// start, so each start sees the model of that moment; runs share the one snapshot.
::Simulation::Quendel::Simulation<::Simulation::Quendel::Results::ResultSetPtr> Translate(CompDomain& domain);

// The same, over a snapshot already taken.
::Simulation::Quendel::Simulation<::Simulation::Quendel::Results::ResultSetPtr> Translate(
    std::shared_ptr<const CompSnapshot> snapshot);
// The run's table of the snapshot's units, before it becomes a result set.
::Simulation::Quendel::Simulation<Translations::TranslationTable<FrozenUnit>> TranslateUnits(
    std::shared_ptr<const CompSnapshot> snapshot);

// Whether every unit of a run's table reads its inputs at the point it is asked for and nothing
// else: no events, entities, blocks, streams, signals, actions or statistics. Such a run keeps the
// inner phases of its integrals' latest steps only, since an older one computed again from its step
// is the same value. Any unit it does not know for sure makes it false.
bool ReadsPointOnly(const Translations::TranslationTable<FrozenUnit>& table);

// The unit's initial companion; none when it has none or is an initial unit.
CompUnit* GetInitialUnit(const CompUnit& unit);
// The parent of the unit's parent relation, if any.
CompUnit* GetParentUnit(const CompUnit& unit);
// The units of the domain's branches: the Constant, then Parameter, then Iterant branches, each
// level in the order of its branch list, each branch in trace order. Unresolved units are left out.
std::vector<CompUnit*> GetUnits(const CompDomain& domain);
// The units whose translations are redone when the unit's is replaced: its parent, its children,
// then its outputs whose space's owner is the unit's space's owner or lies below it; none of them
// in an index space. A unit may be listed twice.
std::vector<CompUnit*> GetUnitInfluence(const CompUnit& unit);
// The same, appended to the given list (which a caller may reuse across units).
void GetUnitInfluence(const CompUnit& unit, std::vector<CompUnit*>& into);

}  // namespace CompTranslator

}  // namespace Tarnwell::Lang::Computations
