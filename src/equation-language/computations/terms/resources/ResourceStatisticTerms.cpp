// The resource statistics terms: one template over the quantity's line and the form.
#include "ResourceStatisticTerms.h"

#include "equation-language/computations/Invariant.h"
#include "equation-language/computations/exprs/OperandTranslation.h"
#include "equation-language/computations/exprs/resources/ResourceStatisticExprs.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/terms/base/ErrorMessageTerm.h"
#include "equation-language/computations/units/CompUnit.h"

namespace Tarnwell::Lang::Computations::Terms {

namespace {

// An initial unit lives in a space of its own below its owner's: the owner's space is the one
// that tells whether the unit reads per transact.
bool ReadsPerTransact(const CompUnit& u) {
    // Goes up one owner at most; an initial unit with no owner is judged by its own space.
    const CompUnit& reader = u.IsInitialUnit() && u.InitialOwner() ? *u.InitialOwner() : u;
    return reader.Space()->IsTransactSpace();
}

// The quantity of the current transact, or of the storage for its capacity.
CompTranslation PerItem(const ResourceStatisticTraits& q, const CompTermPtr& resource, const CompTranslationMap& map) {
    // The function is copied out of the traits so that the lambda holds no reference to q.
    auto block = q.Block;
    return Exprs::TranslateThen(std::array<CompTermPtr, 1>{resource}, map,
                                [block](const std::array<Translations::TranslationOption, 1>& o) { return block(o[0]); });
}

}  // namespace

// The plain and block forms forward to the dynamics form, so a quantity has one numbering
// whichever form is asked. Without this, each instantiation would own a separate static and the
// numbers could repeat under one prefix.
template <ResourceStatistic Q, StatisticForm F>
ExpansionClass& ResourceStatisticTermT<Q, F>::Expansion() {
    if constexpr (F == StatisticForm::Dynamics) {
        static ExpansionClass c(HiddenSpaceKind::Dependent, std::string(Traits().Prefix));
        return c;
    } else {
        return ResourceStatisticTermT<Q, StatisticForm::Dynamics>::Expansion();
    }
}

// The plain term's form in u's space: the block form in a transact space, an error message in a
// space nested below one, the dynamics form elsewhere.
template <ResourceStatistic Q>
CompTermPtr FormIn(const CompUnit& u, const CompTermPtr& resource) {
    if (u.Space()->IsTransactSpace()) return ResourceStatisticTermT<Q, StatisticForm::Block>::Make(resource);
    // The message is returned as a term, so calling GetInitial or GetResolvent on the result works
    // as for the other two forms.
    if (u.Space()->IsNestedTransactSubSpace())
        return ErrorMessageTerm::Make(
            Cat({"The ", TraitsOf(Q).Name, " function cannot be nested within block computation"}));
    return ResourceStatisticTermT<Q, StatisticForm::Dynamics>::Make(resource);
}

// The plain form builds the form that fits the space and forwards to it at once, so it never
// computes a start value itself.
template <ResourceStatistic Q, StatisticForm F>
CompTermPtr ResourceStatisticTermT<Q, F>::GetInitial(CompUnit& u) const {
    if constexpr (F == StatisticForm::Plain) {
        return FormIn<Q>(u, resource_)->GetInitial(u);
    } else {
        // Both sides must agree: true and true for the block form in a transact space, false and
        // false for the dynamics form elsewhere. Either mixture breaks the invariant.
        Invariant(ReadsPerTransact(u) == (F == StatisticForm::Block), "a resource statistic in the wrong kind of space");
        // No hidden unit is expanded for the start; the value comes straight from the quantity's
        // traits and the resource.
        return StatisticStartOf(Traits(), resource_, u);
    }
}

template <ResourceStatistic Q, StatisticForm F>
CompTermPtr ResourceStatisticTermT<Q, F>::GetResolvent(CompUnit& u) const {
    if constexpr (F == StatisticForm::Plain) {
        return FormIn<Q>(u, resource_)->GetResolvent(u);
    } else if constexpr (F == StatisticForm::Block) {
        Invariant(ReadsPerTransact(u), "a per-transact resource statistic outside a transact space");
        // The block form stays a term of its own kind and only swaps the resource for its
        // resolvent, so no space or number is used.
        return Make(ResolventOf(resource_, u));
    } else {
        Invariant(!ReadsPerTransact(u), "a resource statistic over the run inside a transact space");
        // The resource goes into the hidden unit's expression as it stands, without being resolved
        // against u here.
        return Expand(u, Expansion(), ExpansionMode::Dynamic, Exprs::ResourceStatisticExprT<Q>::Make(nullptr, resource_),
                      {CompLevel::Iterant, CompLevel::None});
    }
}

// Only the block form derives from ComputationTerm and must supply its own signal; the others use
// their PrecompiledTerm base. The choice has to be made at compile time, because the block form
// has no such base to call.
template <ResourceStatistic Q, StatisticForm F>
CompSignal ResourceStatisticTermT<Q, F>::GetSignal() const {
    if constexpr (F == StatisticForm::Block) return StatisticSignalOf(Traits(), resource_);
    else return PrecompiledTerm::GetSignal();
}

// Split as in GetSignal: the block form translates through PerItem, while the other forms leave it
// to the base.
template <ResourceStatistic Q, StatisticForm F>
CompTranslation ResourceStatisticTermT<Q, F>::GetTranslation(const CompTranslationMap& map) const {
    if constexpr (F == StatisticForm::Block) return PerItem(Traits(), resource_, map);
    else return PrecompiledTerm::GetTranslation(map);
}

// Signal, translation and text all read the same traits entry, so a change to that entry reaches
// the three together.
CompSignal StorageCapacityTerm::GetSignal() const {
    return StatisticSignalOf(TraitsOf(ResourceStatistic::StorageCapacity), resource_);
}

// Shares PerItem with the block forms but checks no space, since a capacity does not depend on the
// current transact.
CompTranslation StorageCapacityTerm::GetTranslation(const CompTranslationMap& map) const {
    return PerItem(TraitsOf(ResourceStatistic::StorageCapacity), resource_, map);
}

std::string StorageCapacityTerm::ToString() const {
    return StatisticText(TraitsOf(ResourceStatistic::StorageCapacity), resource_);
}

// The plain form creates the other two by name, so all three are instantiated for each quantity.
// Only Stem is used; the remaining parameters are there to fit the list's entries.
#define TARNWELL_LANG_STATISTIC_TERMS(Stem, Name, Kind, Signal, Start, Prefix)     \
    template class ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Plain>;    \
    template class ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Dynamics>; \
    template class ResourceStatisticTermT<ResourceStatistic::Stem, StatisticForm::Block>;
TARNWELL_LANG_RESOURCE_STATISTICS(TARNWELL_LANG_STATISTIC_TERMS)
#undef TARNWELL_LANG_STATISTIC_TERMS

}  // namespace Tarnwell::Lang::Computations::Terms
