/*
 * Gives the statistics terms their signals, their initial and run-time forms and their
 * translations into simulation computations. A term for empty statistics takes both signal and
 * translation from its kind, so the template itself holds no case distinction. The add term
 * rebuilds itself from the forms of its operands and attaches a time that depends on which form is
 * asked for.
 */
#include "StatisticsTerms.h"

#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/exprs/OperandTranslation.h"

namespace Tarnwell::Lang::Computations::Terms {

namespace TOM = Translations::TranslationOptionModule;
using ::Simulation::Quendel::SimulationBuilder;

CompSignal DoubleSamplingStatsKind::Signal() {
    return CompSignal{CompType::DiscreteDoubleSamplingStats(), CompDimension::Undefined()};
}

CompTranslation DoubleSamplingStatsKind::Empty() {
    return SimulationBuilder::Return(TOM::FromDoubleSamplingStats(::Simulation::Quendel::DoubleSamplingStats::Empty()));
}

CompSignal IntegerTimingStatsKind::Signal() {
    return CompSignal{CompType::DiscreteIntegerTimingStats(), CompDimension::Undefined()};
}

CompTranslation IntegerTimingStatsKind::Empty() {
    return SimulationBuilder::Return(TOM::FromIntTimingStats(::Simulation::Quendel::IntTimingStats::Empty()));
}

template <typename K>
CompTranslation EmptyStatsTermT<K>::GetTranslation(const CompTranslationMap&) const {
    return K::Empty();
}

// The template body above is defined in this source alone and the header declares these
// instantiations extern, so a further kind needs a line in both places.
template class EmptyStatsTermT<DoubleSamplingStatsKind>;
template class EmptyStatsTermT<IntegerTimingStatsKind>;

CompTermPtr IntegerTimingStatsAddTerm::GetInitial(CompUnit& u) const {
    CompTermPtr s = InitialOf(statistics_, u);
    CompTermPtr v = InitialOf(value_, u);
    // The term's own time_ is not consulted: a term made without a time gets one here, and one
    // that has a time gets it replaced.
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
    // The order in this array fixes the indexes in the lambda: o[0] is the statistics, o[1] the
    // value.
    return Exprs::TranslateThen(std::array<CompTermPtr, 2>{statistics_, value_}, map,
                                [](const std::array<Translations::TranslationOption, 2>& o) {
                                    return TOM::IntTimingStatsAdd(o[0], o[1]);
                                });
}

}  // namespace Tarnwell::Lang::Computations::Terms
