#pragma once
#include "ResourceStatistics.h"
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The expression of the hidden unit that a dynamics form of quantity Q expands into: the quantity
// of the entity over the run. Unit is the unit it was resolved for (none in a raw expression).
// Its initial form is the quantity's constant start value.
template <ResourceStatistic Q>
class ResourceStatisticExprT final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    ResourceStatisticExprT(CompUnit* unit, CompTermPtr entity) : unit_(unit), entity_(std::move(entity)) {}
    static std::shared_ptr<const ResourceStatisticExprT> Make(CompUnit* unit, CompTermPtr entity) {
        return std::make_shared<const ResourceStatisticExprT>(unit, std::move(entity));
    }

    static const ResourceStatisticTraits& Traits() { return TraitsOf(Q); }
    CompUnit* Unit() const { return unit_; }
    const CompTermPtr& EntityTerm() const { return entity_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override { return StatisticSignalOf(Traits(), entity_); }
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return StatisticText(Traits(), entity_); }

private:
    CompUnit* unit_;
    CompTermPtr entity_;
};

#define TARNWELL_LANG_STATISTIC_EXPRS(Stem, Name, Kind, Signal, Start, Prefix) \
    extern template class ResourceStatisticExprT<ResourceStatistic::Stem>;    \
    using Stem##DynamicsExpr = ResourceStatisticExprT<ResourceStatistic::Stem>;
TARNWELL_LANG_RESOURCE_STATISTICS(TARNWELL_LANG_STATISTIC_EXPRS)
#undef TARNWELL_LANG_STATISTIC_EXPRS

}  // namespace Tarnwell::Lang::Computations::Exprs
