#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/resources/EntityKinds.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// Queue.create(), Facility.create(), MatchChain.create(): a hidden unit "(value)" of a space
// (create-...-N) fixed at its initial value, so that the start and the rest of a run see one entity.
template <typename Kind>
class CreateEntityTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    explicit CreateEntityTerm(Key) {}
    static std::shared_ptr<const CreateEntityTerm> Make() { return New<CreateEntityTerm>(); }

    static ExpansionClass& Expansion();
    // The expansion that both forms share.
    static CompTermPtr GetFixedTerm(CompUnit& u);

    CompTermPtr GetInitial(CompUnit& u) const override { return GetFixedTerm(u); }
    CompTermPtr GetResolvent(CompUnit& u) const override { return GetFixedTerm(u); }
    std::string ToString() const override;
};

using CreateQueueTerm = CreateEntityTerm<QueueEntity>;
using CreateFacilityTerm = CreateEntityTerm<FacilityEntity>;
using CreateMatchChainTerm = CreateEntityTerm<MatchChainEntity>;

extern template class CreateEntityTerm<QueueEntity>;
extern template class CreateEntityTerm<FacilityEntity>;
extern template class CreateEntityTerm<MatchChainEntity>;

}  // namespace Tarnwell::Lang::Computations::Terms
