#include "StatisticsTerms.h"

#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/exprs/OperandTranslation.h"

namespace Tarnwell::Lang::Computations::Terms {

namespace TOM = Translations::TranslationOptionModule;
using ::Simulation::Quendel::SimulationBuilder;

CompSignal EmptyDoubleSamplingStatsTerm::GetSignal() const {
    return CompSignal{CompType::DiscreteDoubleSamplingStats(), CompDimension::Undefined()};
}

CompTranslation EmptyDoubleSamplingStatsTerm::GetTranslation(const CompTranslationMap&) const {
    return SimulationBuilder::Return(TOM::FromDoubleSamplingStats(::Simulation::Quendel::DoubleSamplingStats::Empty()));
}

CompSignal EmptyIntegerTimingStatsTerm::GetSignal() const {
    return CompSignal{CompType::DiscreteIntegerTimingStats(), CompDimension::Undefined()};
}

CompTranslation EmptyIntegerTimingStatsTerm::GetTranslation(const CompTranslationMap&) const {
    return SimulationBuilder::Return(TOM::FromIntTimingStats(::Simulation::Quendel::IntTimingStats::Empty()));
}

CompTermPtr IntegerTimingStatsAddTerm::GetInitial(CompUnit& u) const {
    CompTermPtr s = InitialOf(statistics_, u);
    CompTermPtr v = InitialOf(value_, u);
    return Make(std::move(s), std::move(v), CompTerm::StartTime()->GetResolvent(u));
}

CompTermPtr IntegerTimingStatsAddTerm::GetResolvent(CompUnit& u) const {
    CompTermPtr s = ResolventOf(statistics_, u);
    CompTermPtr v = ResolventOf(value_, u);
    return Make(std::move(s), std::move(v), CompTerm::Time()->GetResolvent(u));
}

CompSignal IntegerTimingStatsAddTerm::GetSignal() const {
    const bool typed = CompType::IsIntegerTimingStats(TypeOf(statistics_).get()) && CompType::IsScalar(TypeOf(value_).get());
    return CompSignal{typed ? CompType::IntegerTimingStats() : Types::InstructionType::Error(), CompDimension::Undefined()};
}

// The time is not translated: the addition observes the value at the current time of the run.
CompTranslation IntegerTimingStatsAddTerm::GetTranslation(const CompTranslationMap& map) const {
    return Exprs::TranslateThen(std::array<CompTermPtr, 2>{statistics_, value_}, map,
                                [](const std::array<Translations::TranslationOption, 2>& o) {
                                    return TOM::IntTimingStatsAdd(o[0], o[1]);
                                });
}

}  // namespace Tarnwell::Lang::Computations::Terms
