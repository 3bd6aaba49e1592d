#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "TranslationModule.h"
#include "TranslationOptionModule.h"

namespace Tarnwell::Lang::Translations {

namespace {

namespace Q = ::Simulation::Quendel;

Translation DoubleParameter(const Parameter<double>& p) { return DoubleTranslation{ParameterTranslation(TranslationItem(p))}; }
Translation IntParameter(const Parameter<std::int32_t>& p) { return IntTranslation{ParameterTranslation(TranslationItem(p))}; }

// The twelve system values, built together before the first is read. Each wraps a computation
// that gives the quantity of whichever run or point evaluates it, so one set serves every run.
struct SystemValues {
    Translation Time = DoubleTranslation{DynamicsTranslation(TranslationItem(Q::DynamicsModule::Time()))};
    Translation StartTime = DoubleParameter(Q::ParameterModule::StartTime());
    Translation StopTime = DoubleParameter(Q::ParameterModule::StopTime());
    Translation DT = DoubleParameter(Q::ParameterModule::DT());
    Translation RunIndex = IntParameter(Q::ParameterModule::RunIndex());
    Translation RunCount = IntParameter(Q::ParameterModule::RunCount());
    // The option forms hold the very values above: copies share their payloads.
    TranslationOption TimeOption{SomeTranslation{Time}};
    TranslationOption StartTimeOption{SomeTranslation{StartTime}};
    TranslationOption StopTimeOption{SomeTranslation{StopTime}};
    TranslationOption DTOption{SomeTranslation{DT}};
    TranslationOption RunIndexOption{SomeTranslation{RunIndex}};
    TranslationOption RunCountOption{SomeTranslation{RunCount}};
};

// Runs of an experiment translate their models concurrently: the first readers wait for one build.
const SystemValues& System() {
    static const SystemValues values;
    return values;
}

}  // namespace

namespace TranslationModule {
const Translation& Time() { return System().Time; }
const Translation& StartTime() { return System().StartTime; }
const Translation& StopTime() { return System().StopTime; }
const Translation& DT() { return System().DT; }
const Translation& RunIndex() { return System().RunIndex; }
const Translation& RunCount() { return System().RunCount; }
}  // namespace TranslationModule

namespace TranslationOptionModule {
const TranslationOption& Time() { return System().TimeOption; }
const TranslationOption& StartTime() { return System().StartTimeOption; }
const TranslationOption& StopTime() { return System().StopTimeOption; }
const TranslationOption& DT() { return System().DTOption; }
const TranslationOption& RunIndex() { return System().RunIndexOption; }
const TranslationOption& RunCount() { return System().RunCountOption; }
}  // namespace TranslationOptionModule

}  // namespace Tarnwell::Lang::Translations
