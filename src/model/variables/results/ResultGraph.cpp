/*
 * Keeps the results of a whole model and of its sub-models in step with the name system. Notices
 * climb from a simulation into its graph, which updates its cached state or the projector's
 * counters, feeds the projector while it is the projected graph, and raises its own events. The
 * system creates and removes domains as sub-domains come and go, and the collection files them in
 * the contexts of their name domains. Activation runs as OnActivating, flag, OnActivated, and
 * deactivation mirrors it; the shared counters balance only if that order is kept.
 */
#include "model/variables/results/ResultGraph.h"

#include <algorithm>
#include <stdexcept>

#include "model/names/NameList.h"
#include "model/names/NameSet.h"
#include "model/variables/graph/Check.h"
#include "model/variables/results/ResultSystemProjector.h"

namespace Tarnwell::Results {

using Names::INameDomain;
using Names::INamed;
using Names::Variables::Check;

// --- ResultGraph ---

ResultGraph::~ResultGraph() = default;

// Runs while activated_ is still false, so running, process and consistency changes reported from
// here leave the counters alone. ActivateSimulation counts the resulting state later.
void ResultGraph::OnActivating() {
    if (simulation_) simulation_->OnActivating();
}

void ResultGraph::OnActivated() {
    if (simulation_) ActivateSimulation(*simulation_);
}

// The share is taken from the state the simulation has before its own OnActivated. Changes it
// reports from inside OnActivated then arrive as single transitions through the handlers below;
// counting afterwards would add them twice.
void ResultGraph::ActivateSimulation(ResultSimulation& s) {
    AddShare(s);
    s.SetActivated(true);
    s.OnActivated();
}

// The simulation winds down first, while the graph still counts its transitions, and RemoveShare
// takes back what is left. If it ends its run and reports that in OnDeactivating, the running
// count is already lowered, IsRunning is false, and nothing is taken twice.
void ResultGraph::OnDeactivating() {
    if (!simulation_) return;
    simulation_->OnDeactivating();
    simulation_->SetActivated(false);
    RemoveShare(*simulation_);
}

void ResultGraph::OnDeactivated() {
    if (simulation_) simulation_->OnDeactivated();
}

// Raises one counter for each state that holds now. A consistent simulation with a running process
// adds to processing and running and leaves inconsistent alone. Each call needs a later
// RemoveShare for the same simulation, with the changes in between reported to the handlers.
void ResultGraph::AddShare(ResultSimulation& s) {
    if (s.Process()) SetProcessing();
    if (s.IsRunning()) SetRunning();
    if (!s.IsConsistent()) SetInconsistent();
}

// Judged by the state at this moment, not by what AddShare once added. That is right only because
// transitions since then have moved the counters too.
void ResultGraph::RemoveShare(ResultSimulation& s) {
    if (!s.IsConsistent()) UnsetInconsistent();
    if (s.IsRunning()) UnsetRunning();
    if (s.Process()) UnsetProcessing();
}

void ResultGraph::OnValidChanged(Events::EventArgs& e) { ValidChanged.Invoke(e); }
void ResultGraph::OnConsistentChanged(Events::EventArgs& e) { ConsistentChanged.Invoke(e); }

// simulation_ is still the old one here. Listeners hear of the change before the projector, and
// after it in OnSimulationChanged, so the projector's work lies between the two events.
void ResultGraph::OnSimulationChanging(ResultSimulationChangeArgs& e) {
    SimulationChanging.Invoke(e);
    if (IsProjected()) Projector().OnProjectedSimulationChanging(e);
}

void ResultGraph::OnSimulationChanged(ResultSimulationChangeArgs& e) {
    if (IsProjected()) Projector().OnProjectedSimulationChanged(e);
    // simulation_ already holds the new value or null, so both cached states follow it, and their
    // own events go out before SimulationChanged.
    RecomputeValid();
    RecomputeConsistent();
    SimulationChanged.Invoke(e);
}

void ResultGraph::OnSimulationReadyChanged(ResultSimulationEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedSimulationReadyChanged(e);
    SimulationReadyChanged.Invoke(e);
}

void ResultGraph::OnSimulationRunningChanged(ResultSimulationEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedSimulationRunningChanged(e);
    // An inactive graph has no share in the counters and must not move them; AddShare picks up the
    // state on activation. The line relies on a real flip: a repeated notice with the same state
    // would count twice.
    if (activated_) e.Simulation->IsRunning() ? SetRunning() : UnsetRunning();
    SimulationRunningChanged.Invoke(e);
}

void ResultGraph::OnSimulationSuspendedChanged(ResultSimulationEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedSimulationSuspendedChanged(e);
    SimulationSuspendedChanged.Invoke(e);
}

void ResultGraph::OnSimulationCompleteChanged(ResultSimulationEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedSimulationCompleteChanged(e);
    SimulationCompleteChanged.Invoke(e);
}

void ResultGraph::OnSimulationValidChanged(ResultSimulationEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedSimulationValidChanged(e);
    RecomputeValid();
    SimulationValidChanged.Invoke(e);
}

void ResultGraph::OnSimulationConsistentChanged(ResultSimulationEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedSimulationConsistentChanged(e);
    RecomputeConsistent();
    // The sense is inverted, because the counter stands for inconsistency: becoming consistent
    // takes one away. The cached consistent_ is updated even while the graph is inactive.
    if (activated_) e.Simulation->IsConsistent() ? UnsetInconsistent() : SetInconsistent();
    SimulationConsistentChanged.Invoke(e);
}

void ResultGraph::OnProcessChanging(ResultProcessChangeArgs& e) {
    if (IsProjected()) Projector().OnProjectedProcessChanging(e);
}

void ResultGraph::OnProcessChanged(ResultProcessChangeArgs& e) {
    if (IsProjected()) Projector().OnProjectedProcessChanged(e);
    if (!activated_) return;
    // Only a step between no process and some process counts. From none to A adds one, from A to B
    // changes nothing, and from B to none takes one away.
    if (!e.OldProcess && e.NewProcess) SetProcessing();
    else if (e.OldProcess && !e.NewProcess) UnsetProcessing();
}

void ResultGraph::OnProcessRunningChanged(ResultProcessEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedProcessRunningChanged(e);
}
void ResultGraph::OnProcessCompleteChanged(ResultProcessEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedProcessCompleteChanged(e);
}
void ResultGraph::OnProcessValidChanged(ResultProcessEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedProcessValidChanged(e);
}
// Errors reach the projector whether or not this graph is the projected one, unlike the notices
// around it.
void ResultGraph::OnProcessError(ResultErrorEventArgs& e) { Projector().OnProcessError(e); }
void ResultGraph::OnTaskStarted(ResultTaskEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedTaskStarted(e);
}
void ResultGraph::OnTaskTerminated(ResultTaskEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedTaskTerminated(e);
}
void ResultGraph::OnStorageInitialized(ResultStorageEventArgs& e) {
    if (IsProjected()) Projector().OnProjectedStorageInitialized(e);
}

// The system and its domains share one projector, so these six calls act on state common to the
// whole model. An unpaired call from one graph shifts the result for the others as well.
void ResultGraph::SetRunning() { Projector().SetRunning(); }
void ResultGraph::UnsetRunning() { Projector().UnsetRunning(); }
void ResultGraph::SetProcessing() { Projector().SetProcessing(); }
void ResultGraph::UnsetProcessing() { Projector().UnsetProcessing(); }
void ResultGraph::SetInconsistent() { Projector().SetInconsistent(); }
void ResultGraph::UnsetInconsistent() { Projector().UnsetInconsistent(); }

// Without a simulation the graph is not valid, yet RecomputeConsistent calls it consistent, which
// matches the initial field values. The value is stored before the notice so that a listener reads
// the new state, and an unchanged value raises nothing.
void ResultGraph::RecomputeValid() {
    const bool value = simulation_ && simulation_->IsValid();
    if (valid_ == value) return;
    valid_ = value;
    OnValidChanged(Events::EventArgs::Empty());
}

void ResultGraph::RecomputeConsistent() {
    const bool value = !simulation_ || simulation_->IsConsistent();
    if (consistent_ == value) return;
    consistent_ = value;
    OnConsistentChanged(Events::EventArgs::Empty());
}

void ResultGraph::SetSimulation(std::unique_ptr<ResultSimulation> simulation) {
    // Two unique owners do not hold the same object, so in practice this is the case where both
    // are null. No event is raised then.
    if (simulation == simulation_) return;
    ResultSimulationChangeArgs e{simulation_.get(), simulation.get()};
    OnSimulationChanging(e);
    // Keeps the old simulation alive until the method ends, so the pointer in e is still usable in
    // OnSimulationChanged. From here until the new one is stored, Simulation() returns null, also
    // while the old one is being deactivated.
    std::unique_ptr<ResultSimulation> old = std::move(simulation_);
    if (old && old->IsActivated()) {
        old->OnDeactivating();
        old->SetActivated(false);
        RemoveShare(*old);
        old->OnDeactivated();
    }
    if (simulation) {
        simulation_ = std::move(simulation);
        // An inactive graph just stores the simulation and brings it up on its own activation. An
        // active graph has its hooks behind it, so the simulation goes through the same steps
        // here.
        if (activated_) {
            simulation_->OnActivating();
            ActivateSimulation(*simulation_);
        }
    }
    OnSimulationChanged(e);
}

// --- ResultDomain ---

ResultDomain::ResultDomain(ResultSystem& system, INameDomain& nameDomain) : system_(&system), nameDomain_(&nameDomain) {}

ResultSystemProjector& ResultDomain::Projector() { return system_->Projector(); }
bool ResultDomain::IsProjected() { return system_->Projector().ProjectedDomain() == this; }

void ResultDomain::OnDeactivated() {
    // With no projected domain, ResultSystem::IsProjected turns true and the system feeds the
    // projector again. RemoveDomain destroys this domain soon afterwards, so the projector must
    // let go of the pointer first.
    if (IsProjected()) Projector().SetProjectedDomain(nullptr);
    ResultGraph::OnDeactivated();
}

void ResultDomain::OnValidChanged(Events::EventArgs& e) {
    ResultGraph::OnValidChanged(e);
    // The system hears of the change after the domain's own listeners, and only between Register
    // and Unregister. Registration starts before activation and ends after deactivation, so
    // changes during both phases are passed on.
    if (attached_) {
        ResultDomainEventArgs a{this};
        system_->OnDomainValidChanged(a);
    }
}

void ResultDomain::OnConsistentChanged(Events::EventArgs& e) {
    ResultGraph::OnConsistentChanged(e);
    if (attached_) {
        ResultDomainEventArgs a{this};
        system_->OnDomainConsistentChanged(a);
    }
}

// --- DomainCollection ---

using DomainCollection = ResultSystem::DomainCollection;

ResultDomain* DomainCollection::Item(INameDomain* domain) const {
    if (!domain) return nullptr;
    const std::any* found = domain->Context().Find(Key());
    // The cast needs exactly the type that Register stores, ResultDomain*. A pointer filed under a
    // derived type would make any_cast throw std::bad_any_cast.
    return found ? std::any_cast<ResultDomain*>(*found) : nullptr;
}

std::vector<ResultDomain*> DomainCollection::ToVector() const {
    std::vector<ResultDomain*> list;
    // Register and Unregister both raise version_, so the check at each step notices a collection
    // that changes during the walk. Names without a registered domain are skipped, and the result
    // can be shorter than the sub-domain list.
    const std::int64_t version = version_;
    system_->NameSystem().Subdomains().ForEach([&](INamed* n) {
        Check(version == version_);
        if (ResultDomain* d = Item(dynamic_cast<INameDomain*>(n))) list.push_back(d);
    });
    return list;
}

// Room is checked per element, so earlier ones are already written when it throws. With a span of
// 3, index 2 and two domains, array[2] is filled and the second domain throws. With no domains, an
// index past the end passes quietly.
void DomainCollection::CopyTo(std::span<ResultDomain*> array, std::int32_t index) const {
    if (index < 0) throw std::out_of_range("index");
    std::size_t at = static_cast<std::size_t>(index);
    for (ResultDomain* d : ToVector()) {
        if (at >= array.size()) throw std::out_of_range("index");
        array[at++] = d;
    }
}

// Entry, count and flag belong together: Item looks up the entry, Count returns count_, and
// attached_ opens the domain's notices to the system.
void DomainCollection::Register(ResultDomain& d) {
    d.NameDomain().Context().Set(Key(), &d);
    ++version_;
    ++count_;
    d.attached_ = true;
}

void DomainCollection::Unregister(ResultDomain& d) {
    d.NameDomain().Context().Remove(Key());
    --count_;
    ++version_;
    d.attached_ = false;
}

// Listeners of DomainAdding run before the domain can be looked up; once this returns, Item finds
// it, although its activation has not begun.
void DomainCollection::OnDomainAdding(ResultDomainEventArgs& e) {
    DomainAdding.Invoke(e);
    Register(*e.Domain);
}
void DomainCollection::OnDomainAdded(ResultDomainEventArgs& e) { DomainAdded.Invoke(e); }
void DomainCollection::OnDomainRemoving(ResultDomainEventArgs& e) { DomainRemoving.Invoke(e); }
// The mirror of OnDomainAdding: the domain can be found during DomainRemoving and its
// deactivation, but no longer when DomainRemoved is raised.
void DomainCollection::OnDomainRemoved(ResultDomainEventArgs& e) {
    Unregister(*e.Domain);
    DomainRemoved.Invoke(e);
}
void DomainCollection::OnDomainRangeAdding(ResultDomainRangeEventArgs& e) {
    DomainRangeAdding.Invoke(e);
    for (ResultDomain* d : e.Domains) Register(*d);
}
void DomainCollection::OnDomainRangeAdded(ResultDomainRangeEventArgs& e) { DomainRangeAdded.Invoke(e); }
void DomainCollection::OnDomainRangeRemoving(ResultDomainRangeEventArgs& e) { DomainRangeRemoving.Invoke(e); }
void DomainCollection::OnDomainRangeRemoved(ResultDomainRangeEventArgs& e) {
    for (ResultDomain* d : e.Domains) Unregister(*d);
    DomainRangeRemoved.Invoke(e);
}
void DomainCollection::OnDomainValidChanged(ResultDomainEventArgs& e) { DomainValidChanged.Invoke(e); }
void DomainCollection::OnDomainConsistentChanged(ResultDomainEventArgs& e) { DomainConsistentChanged.Invoke(e); }

// --- ResultSystem ---

ResultSystem::ResultSystem(Names::INameTranslator& translator, ResultDriver driver)
    : translator_(&translator),
      nameSystem_(&translator.Target()),
      domains_(std::make_unique<DomainCollection>(*this)),
      projector_(std::make_unique<ResultSystemProjector>(*this)),
      driver_(std::move(driver)) {}

// Takes the context entries back directly, without removal events. The members then go in reverse
// order of declaration, so owned_ and its domains are destroyed before the projector and the
// collection.
ResultSystem::~ResultSystem() {
    // The subscriptions capture this, so they end first and no sub-domain change calls into a
    // system that is being torn down.
    agents_.clear();
    // Nothing stays filed on the name domains under a key that may be reused.
    for (auto& d : owned_)
        if (d->IsAttached()) d->NameDomain().Context().Remove(domains_->Key());
}

// A projected domain switches the system's relays off, so the projected handlers are fed by one
// graph at a time.
bool ResultSystem::IsProjected() { return projector_->ProjectedDomain() == nullptr; }

// A second call does nothing. Domains are created and fully activated inside OnActivating, so they
// are up before the system's own flag is set.
void ResultSystem::Activate() {
    if (IsActivated()) return;
    OnActivating();
    SetActivatedFlag(true);
    OnActivated();
}

void ResultSystem::Deactivate() {
    if (!IsActivated()) return;
    OnDeactivating();
    SetActivatedFlag(false);
    OnDeactivated();
}

void ResultSystem::OnActivating() {
    ResultGraph::OnActivating();
    // Later changes come through the subscriptions; sub-domains that already exist are taken as
    // one range below.
    Follow();
    std::vector<INamed*> names = nameSystem_->Subdomains().ToVector();
    if (!names.empty()) AddDomainRange(CreateDomains(names));
}

void ResultSystem::OnDeactivating() {
    ResultGraph::OnDeactivating();
    // Ends the subscriptions before the domains are taken down, so that a name leaving during the
    // removal does not ask for the same domain to be removed again.
    Unfollow();
    std::vector<INamed*> names = nameSystem_->Subdomains().ToVector();
    if (!names.empty()) RemoveDomainRange(FindDomains(names));
}

// Chooses the subscriptions by the kind of collection found. From a list it takes single names,
// from a set both single names and ranges. A collection that is neither gets no subscription, so
// only the names present at activation receive domains.
void ResultSystem::Follow() {
    Names::INameCollection& subdomains = nameSystem_->Subdomains();
    // Both handlers are copied into the subscriptions, because these locals end with the method.
    // Names that are not name domains, or for which CreateDomain returns null, are passed over.
    auto added = [this](INamed* item) {
        if (auto* n = dynamic_cast<INameDomain*>(item))
            if (std::unique_ptr<ResultDomain> d = CreateDomain(*n)) AddDomain(std::move(d));
    };
    // The domain is found through its context entry, so a name that never received one gives null
    // and is ignored.
    auto removed = [this](INamed* item) {
        if (ResultDomain* d = domains_->Item(dynamic_cast<INameDomain*>(item))) RemoveDomain(*d);
    };
    if (auto* list = dynamic_cast<Names::INameList*>(&subdomains)) {
        agents_.push_back(Events::Subscribe<Names::IndexedNameEventArgs, Names::INameList>(
            *list, &Names::INameList::AddNameAdded, &Names::INameList::RemoveNameAdded,
            [added](Names::IndexedNameEventArgs& e) { added(e.Item); }));
        agents_.push_back(Events::Subscribe<Names::IndexedNameEventArgs, Names::INameList>(
            *list, &Names::INameList::AddNameRemoved, &Names::INameList::RemoveNameRemoved,
            [removed](Names::IndexedNameEventArgs& e) { removed(e.Item); }));
    } else if (auto* set = dynamic_cast<Names::INameSet*>(&subdomains)) {
        agents_.push_back(Events::Subscribe<Names::NameEventArgs, Names::INameSet>(
            *set, &Names::INameSet::AddNameAdded, &Names::INameSet::RemoveNameAdded,
            [added](Names::NameEventArgs& e) { added(e.Item); }));
        // A range stays a range: its domains are activated in stages together, and listeners get
        // one range event instead of one event per name.
        agents_.push_back(Events::Subscribe<Names::NameRangeEventArgs, Names::INameSet>(
            *set, &Names::INameSet::AddRangeAdded, &Names::INameSet::RemoveRangeAdded,
            [this](Names::NameRangeEventArgs& e) { AddDomainRange(CreateDomains(e.Range)); }));
        agents_.push_back(Events::Subscribe<Names::NameEventArgs, Names::INameSet>(
            *set, &Names::INameSet::AddNameRemoved, &Names::INameSet::RemoveNameRemoved,
            [removed](Names::NameEventArgs& e) { removed(e.Item); }));
        agents_.push_back(Events::Subscribe<Names::NameRangeEventArgs, Names::INameSet>(
            *set, &Names::INameSet::AddRangeRemoved, &Names::INameSet::RemoveRangeRemoved,
            [this](Names::NameRangeEventArgs& e) { RemoveDomainRange(FindDomains(e.Range)); }));
    }
}

void ResultSystem::Unfollow() { agents_.clear(); }

// The result can be shorter than names. The domains are neither registered nor active yet;
// AddDomainRange does both.
std::vector<std::unique_ptr<ResultDomain>> ResultSystem::CreateDomains(const std::vector<INamed*>& names) {
    std::vector<std::unique_ptr<ResultDomain>> made;
    for (INamed* n : names)
        if (auto* nd = dynamic_cast<INameDomain*>(n))
            if (std::unique_ptr<ResultDomain> d = CreateDomain(*nd)) made.push_back(std::move(d));
    return made;
}

std::vector<ResultDomain*> ResultSystem::FindDomains(const std::vector<INamed*>& names) const {
    std::vector<ResultDomain*> found;
    for (INamed* n : names)
        if (ResultDomain* d = domains_->Item(dynamic_cast<INameDomain*>(n))) found.push_back(d);
    return found;
}

void ResultSystem::AddDomain(std::unique_ptr<ResultDomain> domain) {
    ResultDomain* d = domain.get();
    // Ownership is settled before listeners run. The raw pointer d stays good when owned_ grows,
    // since only the owning pointers move.
    owned_.push_back(std::move(domain));
    ResultDomainEventArgs e{d};
    OnDomainAdding(e);
    d->OnActivating();
    d->SetActivatedFlag(true);
    d->OnActivated();
    OnDomainAdded(e);
}

void ResultSystem::AddDomainRange(std::vector<std::unique_ptr<ResultDomain>> domains) {
    if (domains.empty()) return;
    ResultDomainRangeEventArgs e;
    // The raw pointer is taken before the move, which leaves the element in domains null.
    for (auto& d : domains) {
        e.Domains.push_back(d.get());
        owned_.push_back(std::move(d));
    }
    OnDomainRangeAdding(e);
    // Each stage is finished for the whole range before the next starts, so when the first
    // OnActivated runs, the other domains already have their flag set.
    for (ResultDomain* d : e.Domains) d->OnActivating();
    for (ResultDomain* d : e.Domains) d->SetActivatedFlag(true);
    for (ResultDomain* d : e.Domains) d->OnActivated();
    OnDomainRangeAdded(e);
}

// Destroys the domain at the end, so d must not be used after the call. The erase comes after
// OnDomainRemoved, which lets listeners still read the domain.
void ResultSystem::RemoveDomain(ResultDomain& d) {
    ResultDomainEventArgs e{&d};
    OnDomainRemoving(e);
    d.OnDeactivating();
    d.SetActivatedFlag(false);
    d.OnDeactivated();
    OnDomainRemoved(e);
    std::erase_if(owned_, [&](const auto& p) { return p.get() == &d; });
}

// The pointers must be distinct domains of this system. A repeated one would be deactivated and
// unregistered twice, and count_ would drop by two for one domain.
void ResultSystem::RemoveDomainRange(const std::vector<ResultDomain*>& domains) {
    if (domains.empty()) return;
    ResultDomainRangeEventArgs e{domains};
    OnDomainRangeRemoving(e);
    for (ResultDomain* d : domains) d->OnDeactivating();
    for (ResultDomain* d : domains) d->SetActivatedFlag(false);
    for (ResultDomain* d : domains) d->OnDeactivated();
    OnDomainRangeRemoved(e);
    std::erase_if(owned_, [&](const auto& p) { return std::find(domains.begin(), domains.end(), p.get()) != domains.end(); });
}

// These hooks are where registration happens, by way of the collection. An override that does not
// call the base leaves the domain unregistered, or still registered on removal.
void ResultSystem::OnDomainAdding(ResultDomainEventArgs& e) { domains_->OnDomainAdding(e); }
void ResultSystem::OnDomainAdded(ResultDomainEventArgs& e) { domains_->OnDomainAdded(e); }
void ResultSystem::OnDomainRemoving(ResultDomainEventArgs& e) { domains_->OnDomainRemoving(e); }
void ResultSystem::OnDomainRemoved(ResultDomainEventArgs& e) { domains_->OnDomainRemoved(e); }
void ResultSystem::OnDomainRangeAdding(ResultDomainRangeEventArgs& e) { domains_->OnDomainRangeAdding(e); }
void ResultSystem::OnDomainRangeAdded(ResultDomainRangeEventArgs& e) { domains_->OnDomainRangeAdded(e); }
void ResultSystem::OnDomainRangeRemoving(ResultDomainRangeEventArgs& e) { domains_->OnDomainRangeRemoving(e); }
void ResultSystem::OnDomainRangeRemoved(ResultDomainRangeEventArgs& e) { domains_->OnDomainRangeRemoved(e); }
void ResultSystem::OnDomainValidChanged(ResultDomainEventArgs& e) { domains_->OnDomainValidChanged(e); }
void ResultSystem::OnDomainConsistentChanged(ResultDomainEventArgs& e) { domains_->OnDomainConsistentChanged(e); }

// --- Basic graphs ---

void BasicResultDomain::OnActivated() {
    // The base call must come first. It finds no simulation and does nothing, then SetSimulation
    // sees the flag set and activates the new one. In the other order the simulation would be
    // activated and counted twice.
    ResultDomain::OnActivated();
    if (!Simulation()) SetSimulation(std::make_unique<BasicResultSimulation>(*this));
}

void BasicResultSystem::OnActivated() {
    ResultSystem::OnActivated();
    // The simulation outlives Deactivate, so a second Activate finds it here and the base call has
    // already brought it up again. Domains, in contrast, are made anew each time.
    if (!Simulation()) SetSimulation(std::make_unique<BasicResultSimulation>(*this));
}

// Does not return null, so each sub-domain that is a name domain gets a result domain.
std::unique_ptr<ResultDomain> BasicResultSystem::CreateDomain(INameDomain& domain) {
    return std::make_unique<BasicResultDomain>(*this, domain);
}

}  // namespace Tarnwell::Results
