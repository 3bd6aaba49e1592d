// The result source of a definition, by its kind.
#include "KindDispatch.h"
#include "Simulation.Quendel.Results/ResultSourceExtensions.h"
#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "Tarnwell.Lang.Translations/Discrete/EntityTranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

using namespace Detail;

// T is deduced from the translated value, so the case picked in ResultSource also fixes the
// element type of the source. The lambda is handed to resultSource as the step that makes a source
// from a Dynamics of that type.
template <typename T>
::Simulation::Quendel::Results::ResultSource ValueSource(const ResultName& name, const TranslationComp<T>& x,
                                                         const ResultId& id) {
    return TranslationCompModule::resultSource<T>(
        name, x, id, [](const ResultName& n, const Dynamics<T>& d, const ResultId& i) {
            return ::Simulation::Quendel::Results::ResultSource::From(n, d, i);
        });
}

}  // namespace

::Simulation::Quendel::Results::ResultSource ResultSource(const ResultName& name, const Translation& x,
                                                          const ResultId& id) {
    switch (x.index()) {
    // A boolean falls through to the integer path and is converted by ToInt, so ValueSource is
    // never instantiated for bool.
    case BooleanCase:
    case IntCase: return ValueSource(name, ToInt(x), id);
    case DoubleCase: return ValueSource(name, ToDouble(x), id);
    case StringCase: return ValueSource(name, ToString(x), id);
    // The bare numbers 5 to 8 are positions in the Translation variant and match the cases of
    // WithLevelledKind; reordering the alternatives means changing both places.
    case 5: return ValueSource(name, ToIntSamplingStats(x), id);
    case 6: return ValueSource(name, ToDoubleSamplingStats(x), id);
    case 7: return ValueSource(name, ToIntTimingStats(x), id);
    case 8: return ValueSource(name, ToDoubleTimingStats(x), id);
    case EntityCase: return EntityTranslationModule::resultSource(name, std::get<EntityTranslation>(x), id);
    // A unit has a level but no value to record, so it ends up here together with the lookup,
    // block, stream and action kinds.
    default: return ::Simulation::Quendel::Results::ResultSourceModule::Empty(name, id);
    }
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
