// The table of resource statistics and their dynamics expressions.
#include "ResourceStatistics.h"

#include <bit>
#include <cstdint>

#include "ResourceStatisticExprs.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/Discrete/DiscreteOptions.h"
#include "equation-language/computations/exprs/ConstantExpr.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/resources/ResourceStatisticTerms.h"
#include "equation-language/computations/terms/stats/StatisticsTerms.h"

namespace Tarnwell::Lang::Computations {

namespace TOM = Translations::TranslationOptionModule;

namespace {

// Gives each term class's Make one common function type, so that the table can store the address
// as its MakeTerm pointer whatever class the line names.
template <typename Term>
CompTermPtr MakeTerm(CompTermPtr resource) {
    return Term::Make(std::move(resource));
}

// TraitsOf indexes this array by the enum value, so the lines must stand in enum order. Both
// expand from the same list with StorageCapacity added last: FacilityCaptureCount is at 0 and
// StorageCapacity at 29. That last line has a null Dynamics pointer, which a caller must not call.
const std::array<ResourceStatisticTraits, ResourceStatisticCount> Table{{
#define TARNWELL_LANG_STATISTIC_LINE(Stem, Name, Kind, Signal, Start, Prefix)                                     \
    {ResourceStatistic::Stem,       #Stem,                                                                        \
     Name,                          ResourceKind::Kind,                                                           \
     StatisticSignal::Signal,       StatisticStart::Start,                                                        \
     Prefix,                        &TOM::Stem##BlockExpression,                                                  \
     &TOM::Stem##DynamicsExpression, &MakeTerm<Terms::Stem##Term>},
    TARNWELL_LANG_RESOURCE_STATISTICS(TARNWELL_LANG_STATISTIC_LINE)
#undef TARNWELL_LANG_STATISTIC_LINE
    {ResourceStatistic::StorageCapacity, "StorageCapacity", "Storage.capacity", ResourceKind::Storage,
     StatisticSignal::S, StatisticStart::Capacity, "", &TOM::StorageCapacityExpression, nullptr,
     &MakeTerm<Terms::StorageCapacityTerm>},
}};

bool HasResourceBit(ResourceKind kind, const CompType* type) {
    switch (kind) {
    case ResourceKind::Facility: return CompType::IsFacility(type);
    case ResourceKind::Queue: return CompType::IsQueue(type);
    case ResourceKind::Storage: return CompType::IsStorage(type);
    }
    // Reached only by a value outside the three enumerators, which then matches no type.
    return false;
}

const CompTypePtr& SignalType(StatisticSignal s) {
    switch (s) {
    case StatisticSignal::T: return CompType::DiscreteIntegerTimingStats();
    case StatisticSignal::P: return CompType::DiscreteDoubleSamplingStats();
    case StatisticSignal::S: break;
    }
    // S leaves the switch to arrive here, so flags such as Facility.isInterrupted get the same
    // scalar type as counts.
    return CompType::DiscreteScalar();
}

// Only Capacity and StatsCapacity use the resource, and their terms still hold it unresolved; the
// other start values are the same for every resource.
CompTermPtr StartTerm(StatisticStart start, const CompTermPtr& resource) {
    using namespace Terms;
    // Adds one value to empty timing statistics: Facility.countStats starts from Stats1, so it
    // already holds the observation 1.
    auto stats = [](CompTermPtr v) { return IntegerTimingStatsAddTerm::Make(EmptyIntegerTimingStatsTerm::Make(), std::move(v)); };
    switch (start) {
    case StatisticStart::Integer0: return IntegerTerm::Make(0);
    case StatisticStart::Integer1: return IntegerTerm::Make(1);
    case StatisticStart::Double0: return DoubleTerm::Make(0.0);
    // The quiet NaN with the sign bit set, as the library's own undefined average.
    case StatisticStart::DoubleNaN: return DoubleTerm::Make(std::bit_cast<double>(std::uint64_t{0xFFF8000000000000}));
    case StatisticStart::False: return BooleanTerm::Make(false);
    case StatisticStart::Capacity: return StorageCapacityTerm::Make(resource);
    case StatisticStart::Stats0: return stats(IntegerTerm::Make(0));
    case StatisticStart::Stats1: return stats(IntegerTerm::Make(1));
    case StatisticStart::StatsCapacity: return stats(StorageCapacityTerm::Make(resource));
    case StatisticStart::NoSamples: break;
    }
    return EmptyDoubleSamplingStatsTerm::Make();
}

}  // namespace

const std::array<ResourceStatisticTraits, ResourceStatisticCount>& ResourceStatistics() { return Table; }

// The match is exact and case-sensitive, and covers Storage.capacity too. The result points into
// the static table, so the caller must not free it.
const ResourceStatisticTraits* FindResourceStatistic(std::string_view name) {
    for (const ResourceStatisticTraits& q : Table)
        if (q.Name == name) return &q;
    return nullptr;
}

CompSignal StatisticSignalOf(const ResourceStatisticTraits& q, const CompTermPtr& resource) {
    // A resource of the wrong kind yields the error signal, not an exception: Queue.content over a
    // facility ends here.
    if (!HasResourceBit(q.Kind, TypeOf(resource).get())) return CompSignal::Error();
    return CompSignal{SignalType(q.Signal), CompDimension::Undefined()};
}

CompTermPtr StatisticStartOf(const ResourceStatisticTraits& q, const CompTermPtr& resource, CompUnit& u) {
    // GetInitial brings the start term into unit u, which matters for a capacity, whose term
    // contains the resource.
    return StartTerm(q.Start, resource)->GetInitial(u);
}

// For Queue.content over a resource whose text is q, this gives "Queue.content(q)".
std::string StatisticText(const ResourceStatisticTraits& q, const CompTermPtr& resource) {
    return Cat({q.Name, "(", TextOf(resource), ")"});
}

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Exprs {

template <ResourceStatistic Q>
CompExprPtr ResourceStatisticExprT<Q>::GetInitial(CompUnit& u) const {
    return ConstantExpr::Make(&u, StatisticStartOf(Traits(), entity_, u));
}

template <ResourceStatistic Q>
CompExprPtr ResourceStatisticExprT<Q>::GetResolvent(CompUnit& u) const {
    // Builds a new expression bound to u over the resolved entity; this one stays unchanged and
    // can be resolved again for another unit.
    return Make(&u, ResolventOf(entity_, u));
}

template <ResourceStatistic Q>
CompTranslation ResourceStatisticExprT<Q>::GetTranslation(const CompTranslationMap& env) const {
    // The pointer is copied to a local so that the lambda captures it alone and does not depend on
    // this expression's lifetime.
    auto dynamics = Traits().Dynamics;
    // Bind runs the entity's translation first and hands its result to the dynamics function,
    // whose computation then supplies the value.
    return ::Simulation::Quendel::SimulationBuilder::Bind(
        TranslationOf(entity_, env), [dynamics](const Translations::TranslationOption& e) { return dynamics(e); });
}

template <ResourceStatistic Q>
CompTermPtr ResourceStatisticExprT<Q>::ToTerm() const {
    // Names the Dynamics form explicitly, because a plain term would choose between run and
    // transact by the space it is resolved in. The unit is not carried over.
    return Terms::ResourceStatisticTermT<Q, StatisticForm::Dynamics>::Make(entity_);
}

// The member templates above are defined only in this source file, so these instantiations supply
// the code that the header's extern declarations promise. StorageCapacity is not in the list, so
// GetTranslation never meets its null Dynamics pointer.
#define TARNWELL_LANG_STATISTIC_EXPRS(Stem, Name, Kind, Signal, Start, Prefix) \
    template class ResourceStatisticExprT<ResourceStatistic::Stem>;
TARNWELL_LANG_RESOURCE_STATISTICS(TARNWELL_LANG_STATISTIC_EXPRS)
#undef TARNWELL_LANG_STATISTIC_EXPRS

}  // namespace Tarnwell::Lang::Computations::Exprs
