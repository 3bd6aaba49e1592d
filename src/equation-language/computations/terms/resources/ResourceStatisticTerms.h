#pragma once
#include <type_traits>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/resources/ResourceStatistics.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

template <StatisticForm F>
using ResourceStatisticTermBase = std::conditional_t<F == StatisticForm::Block, ComputationTerm, PrecompiledTerm>;

// Quantity Q of a resource in form F. The plain form is what the compiler builds: in a transact
// space it becomes the block form, in a space nested below one an error message, elsewhere the
// dynamics form. The dynamics form expands into a hidden unit "(value)", at level Iterant, of a
// fresh numbered space, which computes the quantity over the run; the block form reads it for the
// current transact.
template <ResourceStatistic Q, StatisticForm F>
class ResourceStatisticTermT final : public ResourceStatisticTermBase<F> {
public:
    TARNWELL_LANG_ACCEPT_TERM
    ResourceStatisticTermT(CompTerm::Key, CompTermPtr resource) : resource_(std::move(resource)) {}
    static std::shared_ptr<const ResourceStatisticTermT> Make(CompTermPtr resource) {
        return CompTerm::New<ResourceStatisticTermT>(std::move(resource));
    }

    static const ResourceStatisticTraits& Traits() { return TraitsOf(Q); }
    // The numbering of the dynamics form's spaces.
    static ExpansionClass& Expansion();

    const CompTermPtr& Resource() const { return resource_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override { return StatisticText(Traits(), resource_); }

private:
    CompTermPtr resource_;
};

// Storage.capacity: fixed for the run, valid in every space, a constant.
class StorageCapacityTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    StorageCapacityTerm(Key, CompTermPtr resource) : resource_(std::move(resource)) {}
    static std::shared_ptr<const StorageCapacityTerm> Make(CompTermPtr resource) {
        return New<StorageCapacityTerm>(std::move(resource));
    }

    const CompTermPtr& Resource() const { return resource_; }

    CompTermPtr GetInitial(CompUnit& u) const override { return Make(InitialOf(resource_, u)); }
    CompTermPtr GetResolvent(CompUnit& u) const override { return Make(ResolventOf(resource_, u)); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompTermPtr resource_;
};

#define TARNWELL_LANG_STATISTIC_TERMS(Stem, Name, Kind, Signal, Start, Prefix)                                 \
    extern template class ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Plain>;              \
    extern template class ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Dynamics>;           \
    extern template class ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Block>;              \
    using Stem##Term = ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Plain>;                 \
    using Stem##DynamicsTerm = ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Dynamics>;      \
    using Stem##BlockTerm = ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Block>;
TARNWELL_LANG_RESOURCE_STATISTICS(TARNWELL_LANG_STATISTIC_TERMS)
#undef TARNWELL_LANG_STATISTIC_TERMS

}  // namespace Tarnwell::Lang::Computations::Terms
