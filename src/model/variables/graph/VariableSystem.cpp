/*
 * Manages the domains of the system much as a graph manages its spaces, and ends the life of
 * removed elements. Adding or removing domains runs inside a ChangeScope, with UnsetComplete and
 * SetComplete around the activation or deactivation and its hooks. Released domains go to Retire,
 * and Flush destroys them when the last open scope closes. Construct must come before any use of
 * the domains, because the accessor and hooks dereference domains_.
 */
#include "model/variables/graph/VariableSystem.h"

#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/VariableDomain.h"

namespace Tarnwell::Names::Variables {

VariableSystem::VariableSystem(INameSystem& item) : VariableGraph(nullptr, item), nameSystem_(&item) {
    // The base was given a null system because this object is the system. From here on, inherited
    // code that asks for the system gets this object.
    SetSystem(this);
}

// Defined here because the header only forward-declares VariableDomain, whose full type is needed
// to destroy the owned domains.
VariableSystem::~VariableSystem() = default;

// The base goes first, so domains_ is still null while the graph's factories run, and their
// overrides must not call Domains().
void VariableSystem::Construct() {
    VariableGraph::Construct();
    domains_ = CreateDomains();
}

VariableDomainInteg& VariableSystem::Domains() const { return *domains_; }

std::unique_ptr<VariableDomainInteg> VariableSystem::CreateDomains() {
    return std::make_unique<VariableDomainInteg>(true);
}

// For a single removal the depth goes from 0 to 1, the element is stored, and the scope's end
// brings the depth back to 0 and calls this.
void VariableSystem::Flush() {
    while (!retired_.empty()) {
        // Moved into a local, so that a destructor which opens a change and retires more adds to
        // retired_ and not to the vector being destroyed. The loop repeats until nothing is left.
        std::vector<Retired> gone = std::move(retired_);
        retired_.clear();
    }
}

void VariableSystem::Activate() {
    if (IsActive()) return;
    ChangeScope scope(*this);
    OnActivating();
    // Set between the two hooks: OnActivating still sees an inactive system, OnActivated an active
    // one. A later call returns at the top.
    SetActive(true);
    OnActivated();
}

// Gives one domain per name, in the same order. They are not yet part of the system;
// AddDomainRange takes them in.
std::vector<std::unique_ptr<VariableDomain>> VariableSystem::CreateDomainRange(std::span<INameDomain* const> names) {
    std::vector<std::unique_ptr<VariableDomain>> made;
    made.reserve(names.size());
    for (INameDomain* n : names) made.push_back(CreateDomain(*n));
    return made;
}

// Names without a domain are skipped, so the result may be shorter than the input.
std::vector<VariableDomain*> VariableSystem::GetDomainRange(std::span<INameDomain* const> names) const {
    std::vector<VariableDomain*> found;
    for (INameDomain* n : names)
        if (VariableDomain* d = Domains().Item(n)) found.push_back(d);
    return found;
}

VariableDomain& VariableSystem::AddDomain(std::unique_ptr<VariableDomain> domain) {
    Check(domain && &domain->System() == this);
    if (!domain->IsConstructed()) domain->Construct();
    ChangeScope scope(*this);
    // Comes before the domain is adopted, and SetComplete follows only after activation, so the
    // hooks run between the two calls.
    UnsetComplete();
    VariableDomain* d = &ownedDomains_.Adopt(std::move(domain));
    ActivateMembers<VariableDomain>({&d, 1}, [&] { OnDomainAdding(*d); }, [&] { OnDomainAdded(*d); });
    SetComplete();
    return *d;
}

void VariableSystem::RemoveDomain(VariableDomain& d) {
    Check(ownedDomains_.Contains(d));
    ChangeScope scope(*this);
    UnsetComplete();
    VariableDomain* one = &d;
    DeactivateMembers<VariableDomain>({&one, 1}, [&] { OnDomainRemoving(d); }, [&] { OnDomainRemoved(d); });
    SetComplete();
    // Last, because the hooks and SetComplete must run while the domain is still owned.
    Retire(ownedDomains_.Release(d));
}

std::vector<VariableDomain*> VariableSystem::AddDomainRange(std::vector<std::unique_ptr<VariableDomain>> domains) {
    std::vector<VariableDomain*> range;
    if (domains.empty()) return range;
    ChangeScope scope(*this);
    range.reserve(domains.size());
    for (auto& d : domains) {
        Check(d && &d->System() == this);
        if (!d->IsConstructed()) d->Construct();
        range.push_back(&ownedDomains_.Adopt(std::move(d)));
    }
    // One UnsetComplete and SetComplete pair covers the whole batch, after every domain has been
    // constructed and adopted.
    UnsetComplete();
    ActivateMembers<VariableDomain>(range, [&] { OnDomainRangeAdding(range); }, [&] { OnDomainRangeAdded(range); });
    SetComplete();
    return range;
}

void VariableSystem::RemoveDomainRange(VariableDomainRange domains) {
    if (domains.empty()) return;
    const std::vector<VariableDomain*> range(domains.begin(), domains.end());
    // All domains are checked before anything changes, so a foreign one is noticed while the
    // system is still as it was.
    for (VariableDomain* d : range) Check(ownedDomains_.Contains(*d));
    ChangeScope scope(*this);
    UnsetComplete();
    DeactivateMembers<VariableDomain>(range, [&] { OnDomainRangeRemoving(range); },
                                      [&] { OnDomainRangeRemoved(range); });
    SetComplete();
    for (VariableDomain* d : range) Retire(ownedDomains_.Release(*d));
}

// The domain hooks only pass the step to domains_, so an override has to call the base version for
// the collection to take part.
void VariableSystem::OnDomainAdding(VariableDomain& d) { domains_->CallAdding(d); }
void VariableSystem::OnDomainAdded(VariableDomain& d) { domains_->Raise(MemberEvent::Added, d); }
void VariableSystem::OnDomainRemoving(VariableDomain& d) { domains_->Raise(MemberEvent::Removing, d); }
void VariableSystem::OnDomainRemoved(VariableDomain& d) { domains_->CallRemoved(d); }
void VariableSystem::OnDomainRangeAdding(VariableDomainRange r) { domains_->CallRangeAdding(r); }
void VariableSystem::OnDomainRangeAdded(VariableDomainRange r) { domains_->Raise(MemberRangeEvent::RangeAdded, r); }
void VariableSystem::OnDomainRangeRemoving(VariableDomainRange r) {
    domains_->Raise(MemberRangeEvent::RangeRemoving, r);
}
void VariableSystem::OnDomainRangeRemoved(VariableDomainRange r) { domains_->CallRangeRemoved(r); }
void VariableSystem::OnDomainResolvedChanged(VariableDomain& d) { domains_->Raise(MemberEvent::ResolvedChanged, d); }
void VariableSystem::OnDomainDefinedChanged(VariableDomain& d) { domains_->Raise(MemberEvent::DefinedChanged, d); }
void VariableSystem::OnDomainReferencedChanged(VariableDomain& d) {
    domains_->Raise(MemberEvent::ReferencedChanged, d);
}
void VariableSystem::OnDomainCompleteChanged(VariableDomain& d) { domains_->Raise(MemberEvent::CompleteChanged, d); }
void VariableSystem::OnDomainDegeneratedChanged(VariableDomain& d) {
    domains_->Raise(MemberEvent::DegeneratedChanged, d);
}
void VariableSystem::OnDomainRenamed(VariableDomain& d) { domains_->Raise(MemberEvent::Renamed, d); }

}  // namespace Tarnwell::Names::Variables
