// The statistics of entities in their two forms, one pair per row of TARNWELL_ENTITY_STATISTICS.
#include <cstdint>
#include <utility>

#include "DiscreteTranslations.h"
#include "EntityTranslationModule.h"
#include "Simulation.Quendel.Blocks/FacilityModule.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel.Blocks/Storage.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/Proc.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Simulation.Quendel/Var.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationValueModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

namespace Q = ::Simulation::Quendel;
using Q::DoubleSamplingStats;
using Q::IntTimingStats;
using namespace ::Simulation::Quendel::Blocks;

// The one entity of the statistic's kind: the conversion, the kind, then the scalar.
FacilityElement FacilityOf(const Translation& x) {
    return TranslationValueModule::toItem(EntityTranslationModule::toDictionaryFacility(ToEntity(x)));
}
StorageElement StorageOf(const Translation& x) {
    return TranslationValueModule::toItem(EntityTranslationModule::toStorage(ToEntity(x)));
}
QueueElement QueueOf(const Translation& x) {
    return TranslationValueModule::toItem(EntityTranslationModule::toQueue(ToEntity(x)));
}

// The read-out for each transact: performed where the transact's process evaluates it.
template <typename V>
TransactElement<V> PerTransact(Q::Eventive<V> e) {
    return TransactElement<V>([e = std::move(e)](const AttributeTransact&, Q::ProcId&, const Q::ContParams<V>& c,
                                                 const Q::Point& p) {
        Q::Detail::LiftStep<V>([&] { return e.Invoke(p); }, c, p);
    });
}

// The read-out tabulated over the run from its start time, once per run of the result.
template <typename Case, typename V>
SimulationOf<Translation> Tabulated(Q::Eventive<V> e) {
    return Q::SimulationModule::Map(
        [](const Dynamics<V>& d) { return Translation{Case{DynamicsTranslation(TranslationItem(d))}}; },
        Q::EventiveModule::RunInStartTime(Q::VarModule::Tabulate(std::move(e))));
}

}  // namespace

#define TARNWELL_STATISTICS_TRANSLATION_DEFINITIONS(Name, Entity, ReadOut, Value, Case) \
    Translation Name##BlockExpression(const Translation& x) {                           \
        auto e = ReadOut(Entity##Of(x));                                                \
        return Case{TransactTranslation(TranslationItem(PerTransact<Value>(std::move(e))))}; \
    }                                                                                   \
    SimulationOf<Translation> Name##DynamicsExpression(const Translation& x) {          \
        return Tabulated<Case, Value>(ReadOut(Entity##Of(x)));                          \
    }
TARNWELL_ENTITY_STATISTICS(TARNWELL_STATISTICS_TRANSLATION_DEFINITIONS)
#undef TARNWELL_STATISTICS_TRANSLATION_DEFINITIONS

Translation StorageCapacityExpression(const Translation& x) {
    return IntTranslation{ConstTranslation(TranslationItem(StorageModule::Capacity(StorageOf(x))))};
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
