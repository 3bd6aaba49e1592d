#pragma once
#include "EntityKinds.h"
#include "equation-language/computations/exprs/ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The creation of a queue, facility or match chain: a new entity each time its translation runs.
// Unit is the unit it was resolved for (none in a raw expression).
template <typename Kind>
class CreateEntityExpr final : public ComputationExpr {
public:
    explicit CreateEntityExpr(CompUnit* unit) : unit_(unit) {}
    static std::shared_ptr<const CreateEntityExpr> Make(CompUnit* unit = nullptr) {
        return std::make_shared<const CreateEntityExpr>(unit);
    }

    CompUnit* Unit() const { return unit_; }

    CompExprPtr GetInitial(CompUnit& u) const override { return Make(&u); }
    CompExprPtr GetResolvent(CompUnit& u) const override { return Make(&u); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override;

private:
    CompUnit* unit_;
};

using CreateQueueExpr = CreateEntityExpr<QueueEntity>;
using CreateFacilityExpr = CreateEntityExpr<FacilityEntity>;
using CreateMatchChainExpr = CreateEntityExpr<MatchChainEntity>;

extern template class CreateEntityExpr<QueueEntity>;
extern template class CreateEntityExpr<FacilityEntity>;
extern template class CreateEntityExpr<MatchChainEntity>;

}  // namespace Tarnwell::Lang::Computations::Exprs
