/*
 * Declares the graph of results and its two kinds, a domain for one sub-model and a system for the
 * whole model. The base class holds the simulation and the event relays; derived classes say which
 * projector they use and when they are projected. The system owns its domains, its projector and
 * the collection through which domains are looked up, while domains point back to the system
 * without owning it. Work starts at ResultSystem::Activate, which creates the domains, and ends at
 * Deactivate, which destroys them.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/names/INameTranslator.h"
#include "model/variables/results/ResultSimulation.h"

namespace Tarnwell::Results {

class ResultSystem;
class ResultSystemProjector;

// A graph of results (the whole model, or one sub-model): it owns its simulation, mirrors its
// validity and consistency, keeps its share of the projector's counters and relays the
// notifications of its simulation to the projector while it is the projected graph.
class ResultGraph {
public:
    ResultGraph() = default;
    virtual ~ResultGraph();
    // Not copyable: the simulation has a single owner, and domains and the projector are referred
    // to by address.
    ResultGraph(const ResultGraph&) = delete;
    ResultGraph& operator=(const ResultGraph&) = delete;

    // Null until SetSimulation supplies one, and also for a moment during an exchange.
    ResultSimulation* Simulation() const { return simulation_.get(); }
    bool IsActivated() const { return activated_; }
    // A cached value, refreshed when the simulation changes or reports a change, so reading it
    // does not ask the simulation.
    bool IsValid() const { return valid_; }
    bool IsConsistent() const { return consistent_; }

    virtual ResultSystem& System() = 0;
    virtual ResultSystemProjector& Projector() = 0;
    // The system while no domain is projected; a domain while it is the projected one.
    virtual bool IsProjected() = 0;

    // The four hooks run in a fixed order around the flag: IsActivated is false in OnActivating
    // and OnDeactivated, true in OnActivated and OnDeactivating. An override should call its base,
    // which passes the step on to the simulation.
    virtual void OnActivating();
    virtual void OnActivated();
    virtual void OnDeactivating();
    virtual void OnDeactivated();
    virtual void OnValidChanged(Events::EventArgs& e);
    virtual void OnConsistentChanged(Events::EventArgs& e);
    // The handlers from here to OnStorageInitialized take notices coming up from the simulation.
    // Those that move a counter do so only while the graph is activated.
    virtual void OnSimulationChanging(ResultSimulationChangeArgs& e);
    virtual void OnSimulationChanged(ResultSimulationChangeArgs& e);
    virtual void OnSimulationReadyChanged(ResultSimulationEventArgs& e);
    virtual void OnSimulationRunningChanged(ResultSimulationEventArgs& e);
    virtual void OnSimulationSuspendedChanged(ResultSimulationEventArgs& e);
    virtual void OnSimulationCompleteChanged(ResultSimulationEventArgs& e);
    virtual void OnSimulationValidChanged(ResultSimulationEventArgs& e);
    virtual void OnSimulationConsistentChanged(ResultSimulationEventArgs& e);
    virtual void OnProcessChanging(ResultProcessChangeArgs& e);
    virtual void OnProcessChanged(ResultProcessChangeArgs& e);
    virtual void OnProcessRunningChanged(ResultProcessEventArgs& e);
    virtual void OnProcessCompleteChanged(ResultProcessEventArgs& e);
    virtual void OnProcessValidChanged(ResultProcessEventArgs& e);
    virtual void OnProcessError(ResultErrorEventArgs& e);
    virtual void OnTaskStarted(ResultTaskEventArgs& e);
    virtual void OnTaskTerminated(ResultTaskEventArgs& e);
    virtual void OnStorageInitialized(ResultStorageEventArgs& e);
    // Each Set needs its matching Unset, because the projector combines the shares of several
    // graphs.
    virtual void SetRunning();
    virtual void UnsetRunning();
    virtual void SetProcessing();
    virtual void UnsetProcessing();
    virtual void SetInconsistent();
    virtual void UnsetInconsistent();

    // Takes ownership, and null removes the current simulation. The former one is deactivated if
    // needed and destroyed before the call returns, so pointers to it must be dropped by then.
    void SetSimulation(std::unique_ptr<ResultSimulation> simulation);

    PlainEvent ValidChanged;
    PlainEvent ConsistentChanged;
    ResultEvent<ResultSimulationChangeArgs> SimulationChanging;
    ResultEvent<ResultSimulationChangeArgs> SimulationChanged;
    ResultEvent<ResultSimulationEventArgs> SimulationReadyChanged;
    ResultEvent<ResultSimulationEventArgs> SimulationRunningChanged;
    ResultEvent<ResultSimulationEventArgs> SimulationSuspendedChanged;
    ResultEvent<ResultSimulationEventArgs> SimulationCompleteChanged;
    ResultEvent<ResultSimulationEventArgs> SimulationValidChanged;
    ResultEvent<ResultSimulationEventArgs> SimulationConsistentChanged;

protected:
    // Sets the flag and nothing else; the caller runs the hooks before and after it.
    void SetActivatedFlag(bool value) { activated_ = value; }
    // The simulation's activation steps, driven by the graph.
    void ActivateSimulation(ResultSimulation& s);
    // Call these in pairs around the time a simulation is active in an active graph.
    void AddShare(ResultSimulation& s);
    void RemoveShare(ResultSimulation& s);

private:
    void RecomputeValid();
    void RecomputeConsistent();

    std::unique_ptr<ResultSimulation> simulation_;
    bool activated_ = false;
    // The starting values describe a graph without a simulation: not valid, but consistent. The
    // first recompute therefore raises no event unless the simulation differs from that.
    bool valid_ = false;
    bool consistent_ = true;
};

// The results of one sub-model.
class ResultDomain : public ResultGraph {
public:
    // Both references are kept as pointers and not owned, so the system and the name domain must
    // outlive the domain.
    ResultDomain(ResultSystem& system, Names::INameDomain& nameDomain);
    ResultSystem& System() override { return *system_; }
    ResultSystemProjector& Projector() override;
    bool IsProjected() override;
    Names::INameDomain& NameDomain() const { return *nameDomain_; }
    // True from registration to unregistration, a longer span than IsActivated: it is already set
    // when activation begins and still set when deactivation ends.
    bool IsAttached() const { return attached_; }

    void OnDeactivated() override;
    void OnValidChanged(Events::EventArgs& e) override;
    void OnConsistentChanged(Events::EventArgs& e) override;

private:
    // Lets the system set the activated flag of its domains, and its nested collection write
    // attached_.
    friend class ResultSystem;
    ResultSystem* system_;
    Names::INameDomain* nameDomain_;
    bool attached_ = false;
};

// The results of the whole model; it follows the name system's sub-domains with one result
// domain each, found from the sub-domain through its context.
class ResultSystem : public ResultGraph {
public:
    // The domains, registered on their name domains; enumerated in the order of the name
    // system's sub-domains.
    class DomainCollection {
    public:
        explicit DomainCollection(ResultSystem& system) : system_(&system) {}
        // Counts registrations, not the length of the sub-domain list, which may contain names
        // without a result domain.
        std::int32_t Count() const { return count_; }
        // Rises on both registering and unregistering. Adding one domain and removing it leaves
        // Count as it was but moves Version by two.
        std::int64_t Version() const { return version_; }
        // The domain registered on the name domain; null for none.
        ResultDomain* Item(Names::INameDomain* domain) const;
        // A snapshot of plain pointers; an entry dangles once its domain is removed.
        std::vector<ResultDomain*> ToVector() const;
        void CopyTo(std::span<ResultDomain*> array, std::int32_t index) const;

        ResultEvent<ResultDomainEventArgs> DomainAdding;
        ResultEvent<ResultDomainEventArgs> DomainAdded;
        ResultEvent<ResultDomainEventArgs> DomainRemoving;
        ResultEvent<ResultDomainEventArgs> DomainRemoved;
        ResultEvent<ResultDomainRangeEventArgs> DomainRangeAdding;
        ResultEvent<ResultDomainRangeEventArgs> DomainRangeAdded;
        ResultEvent<ResultDomainRangeEventArgs> DomainRangeRemoving;
        ResultEvent<ResultDomainRangeEventArgs> DomainRangeRemoved;
        ResultEvent<ResultDomainEventArgs> DomainValidChanged;
        ResultEvent<ResultDomainEventArgs> DomainConsistentChanged;

        virtual ~DomainCollection() = default;
        virtual void OnDomainAdding(ResultDomainEventArgs& e);
        virtual void OnDomainAdded(ResultDomainEventArgs& e);
        virtual void OnDomainRemoving(ResultDomainEventArgs& e);
        virtual void OnDomainRemoved(ResultDomainEventArgs& e);
        virtual void OnDomainRangeAdding(ResultDomainRangeEventArgs& e);
        virtual void OnDomainRangeAdded(ResultDomainRangeEventArgs& e);
        virtual void OnDomainRangeRemoving(ResultDomainRangeEventArgs& e);
        virtual void OnDomainRangeRemoved(ResultDomainRangeEventArgs& e);
        virtual void OnDomainValidChanged(ResultDomainEventArgs& e);
        virtual void OnDomainConsistentChanged(ResultDomainEventArgs& e);

        // The key under which domains are filed in their name domain's context.
        Names::NameContext::Key Key() const { return &key_; }

    private:
        void Register(ResultDomain& d);
        void Unregister(ResultDomain& d);

        ResultSystem* system_;
        // Only the address matters, as it is the context key. Two systems can thus file domains on
        // the same name domain, and the collection must stay where it is while domains are
        // registered.
        char key_ = 0;
        std::int32_t count_ = 0;
        std::int64_t version_ = 0;
    };

    // The translator is not owned, and neither is its target, the name system followed here; both
    // must outlive the system.
    explicit ResultSystem(Names::INameTranslator& translator, ResultDriver driver = ResultDriver::Default());
    ~ResultSystem() override;

    ResultSystem& System() override { return *this; }
    ResultSystemProjector& Projector() override { return *projector_; }
    bool IsProjected() override;
    Names::INameTranslator& Translator() const { return *translator_; }
    Names::INameSystem& NameSystem() const { return *nameSystem_; }
    DomainCollection& Domains() const { return *domains_; }
    const ResultDriver& Driver() const { return driver_; }

    void Activate();
    void Deactivate();

    void OnActivating() override;
    void OnDeactivating() override;
    virtual void OnDomainAdding(ResultDomainEventArgs& e);
    virtual void OnDomainAdded(ResultDomainEventArgs& e);
    virtual void OnDomainRemoving(ResultDomainEventArgs& e);
    virtual void OnDomainRemoved(ResultDomainEventArgs& e);
    virtual void OnDomainRangeAdding(ResultDomainRangeEventArgs& e);
    virtual void OnDomainRangeAdded(ResultDomainRangeEventArgs& e);
    virtual void OnDomainRangeRemoving(ResultDomainRangeEventArgs& e);
    virtual void OnDomainRangeRemoved(ResultDomainRangeEventArgs& e);
    virtual void OnDomainValidChanged(ResultDomainEventArgs& e);
    virtual void OnDomainConsistentChanged(ResultDomainEventArgs& e);
    // May return null, in which case the sub-domain simply has no results.
    virtual std::unique_ptr<ResultDomain> CreateDomain(Names::INameDomain& domain) = 0;

    // Takes ownership, registers the domain and activates it, whatever the state of the system;
    // the activation of the system is not checked.
    void AddDomain(std::unique_ptr<ResultDomain> domain);
    void AddDomainRange(std::vector<std::unique_ptr<ResultDomain>> domains);
    // Destroys the domain, which must belong to this system.
    void RemoveDomain(ResultDomain& domain);
    void RemoveDomainRange(const std::vector<ResultDomain*>& domains);

private:
    void Follow();
    void Unfollow();
    std::vector<std::unique_ptr<ResultDomain>> CreateDomains(const std::vector<Names::INamed*>& names);
    std::vector<ResultDomain*> FindDomains(const std::vector<Names::INamed*>& names) const;

    // The declaration order counts. The collection exists before the projector is built, and both
    // are given a system that is still under construction.
    Names::INameTranslator* translator_;
    Names::INameSystem* nameSystem_;
    std::unique_ptr<DomainCollection> domains_;
    std::unique_ptr<ResultSystemProjector> projector_;
    ResultDriver driver_;
    // The agents that follow the sub-domain list.
    std::vector<Events::Subscription> agents_;
    // Registered domains; a removed one is not reused.
    std::vector<std::unique_ptr<ResultDomain>> owned_;
};

// A domain that supplies itself with a BasicResultSimulation on activation if it has none.
class BasicResultDomain : public ResultDomain {
public:
    using ResultDomain::ResultDomain;
    void OnActivated() override;
};

// The concrete system: it makes BasicResultDomain objects for the sub-domains and gives itself a
// simulation in the same way.
class BasicResultSystem : public ResultSystem {
public:
    using ResultSystem::ResultSystem;
    void OnActivated() override;
    std::unique_ptr<ResultDomain> CreateDomain(Names::INameDomain& domain) override;
};

}  // namespace Tarnwell::Results
