/*
 * Holds one result system by pointer, an optional projected domain and three counters, and answers
 * whether the system runs, processes or is consistent from those counters alone. Graphs report
 * through paired Set and Unset calls, so the answers stay right only while the pairs balance. Each
 * notification has a virtual On method for derived classes and a public event of the same name for
 * subscribers. Solution listens to the domain change here to keep the variable projector on the
 * same sub-model.
 */
#pragma once
#include <cstdint>

#include "model/variables/results/ResultEvents.h"

namespace Tarnwell::Results {

class ResultSystem;
class ResultDomain;
class ResultGraph;

// The result system as the selected domain sees it: the whole model, or one result domain. It
// counts the activated graphs that run, hold a process or are inconsistent, relays the
// notifications of the projected graph, and offers the whole-system commands.
class ResultSystemProjector {
public:
    // The system is referenced, not owned, and System() dereferences the pointer without a test,
    // so the system must live at least as long as its projector.
    explicit ResultSystemProjector(ResultSystem& system) : system_(&system) {}
    virtual ~ResultSystemProjector() = default;
    // A copy would carry its own counts and handler lists, and would miss the Set and Unset calls
    // made on the first projector.
    ResultSystemProjector(const ResultSystemProjector&) = delete;
    ResultSystemProjector& operator=(const ResultSystemProjector&) = delete;

    ResultSystem& System() const { return *system_; }
    // Null means that the whole model is projected, which is also the state at the start.
    ResultDomain* ProjectedDomain() const { return domain_; }
    // Setting the domain already shown must change nothing: Solution passes each change on to the
    // other projector, which answers with the same domain.
    void SetProjectedDomain(ResultDomain* domain);
    // With two graphs running the count is 2; when one stops it is 1 and the answer stays true,
    // and only the second stop brings it to 0.
    bool IsRunning() const { return running_ > 0; }
    bool IsProcessing() const { return processing_ > 0; }
    bool IsConsistent() const { return inconsistent_ == 0; }

    // A graph that has called Set must call the matching Unset once before it leaves, or the count
    // keeps the state alive after the graph has gone.
    void SetRunning();
    void UnsetRunning();
    void SetProcessing();
    void UnsetProcessing();
    // This pair counts the bad state, so a single inconsistent graph is enough to make
    // IsConsistent false.
    void SetInconsistent();
    void UnsetInconsistent();

    // The process of the domain's simulation, or of the system's for none.
    ResultProcess* GetProcess(ResultDomain* domain) const;
    ResultStorage* GetStorage(ResultDomain* domain) const;
    // Before Start asks for a process: completed processes become incomplete again.
    void PrepareSimulation();
    void StopSimulation();
    void InvalidateSimulation();
    void ResetSimulation();

    virtual void OnRunningChanged(Events::EventArgs& e);
    virtual void OnProcessingChanged(Events::EventArgs& e);
    virtual void OnConsistentChanged(Events::EventArgs& e);
    // Changing and Changed come as a pair around one switch, so a listener can let go of the old
    // object in the first and take up the new one in the second.
    virtual void OnProjectedDomainChanging(ResultDomainChangeArgs& e);
    virtual void OnProjectedDomainChanged(ResultDomainChangeArgs& e);
    virtual void OnProjectedSimulationChanging(ResultSimulationChangeArgs& e);
    virtual void OnProjectedSimulationChanged(ResultSimulationChangeArgs& e);
    virtual void OnProjectedSimulationReadyChanged(ResultSimulationEventArgs& e);
    virtual void OnProjectedSimulationRunningChanged(ResultSimulationEventArgs& e);
    virtual void OnProjectedSimulationSuspendedChanged(ResultSimulationEventArgs& e);
    virtual void OnProjectedSimulationCompleteChanged(ResultSimulationEventArgs& e);
    virtual void OnProjectedSimulationValidChanged(ResultSimulationEventArgs& e);
    virtual void OnProjectedSimulationConsistentChanged(ResultSimulationEventArgs& e);
    virtual void OnProjectedProcessChanging(ResultProcessChangeArgs& e);
    virtual void OnProjectedProcessChanged(ResultProcessChangeArgs& e);
    virtual void OnProjectedProcessRunningChanged(ResultProcessEventArgs& e);
    virtual void OnProjectedProcessCompleteChanged(ResultProcessEventArgs& e);
    virtual void OnProjectedProcessValidChanged(ResultProcessEventArgs& e);
    virtual void OnProcessError(ResultErrorEventArgs& e);
    virtual void OnProjectedTaskChanging(ResultTaskChangeArgs& e);
    virtual void OnProjectedTaskChanged(ResultTaskChangeArgs& e);
    virtual void OnProjectedTaskStarted(ResultTaskEventArgs& e);
    virtual void OnProjectedTaskTerminated(ResultTaskEventArgs& e);
    virtual void OnProjectedRunChanging(ResultRunChangeArgs& e);
    virtual void OnProjectedRunChanged(ResultRunChangeArgs& e);
    virtual void OnProjectedStorageChanging(ResultStorageChangeArgs& e);
    virtual void OnProjectedStorageChanged(ResultStorageChangeArgs& e);
    virtual void OnProjectedStorageInitialized(ResultStorageEventArgs& e);

    // Subscribers add and remove handlers on these members directly. One that may go before the
    // projector has to remove its handler first, as the destructor of Solution does.
    PlainEvent RunningChanged;
    PlainEvent ProcessingChanged;
    PlainEvent ConsistentChanged;
    ResultEvent<ResultDomainChangeArgs> ProjectedDomainChanging;
    ResultEvent<ResultDomainChangeArgs> ProjectedDomainChanged;
    ResultEvent<ResultSimulationChangeArgs> ProjectedSimulationChanging;
    ResultEvent<ResultSimulationChangeArgs> ProjectedSimulationChanged;
    ResultEvent<ResultSimulationEventArgs> ProjectedSimulationReadyChanged;
    ResultEvent<ResultSimulationEventArgs> ProjectedSimulationRunningChanged;
    ResultEvent<ResultSimulationEventArgs> ProjectedSimulationSuspendedChanged;
    ResultEvent<ResultSimulationEventArgs> ProjectedSimulationCompleteChanged;
    ResultEvent<ResultSimulationEventArgs> ProjectedSimulationValidChanged;
    ResultEvent<ResultSimulationEventArgs> ProjectedSimulationConsistentChanged;
    ResultEvent<ResultProcessChangeArgs> ProjectedProcessChanging;
    ResultEvent<ResultProcessChangeArgs> ProjectedProcessChanged;
    ResultEvent<ResultProcessEventArgs> ProjectedProcessRunningChanged;
    ResultEvent<ResultProcessEventArgs> ProjectedProcessCompleteChanged;
    ResultEvent<ResultProcessEventArgs> ProjectedProcessValidChanged;
    ResultEvent<ResultErrorEventArgs> ProcessError;
    ResultEvent<ResultTaskChangeArgs> ProjectedTaskChanging;
    ResultEvent<ResultTaskChangeArgs> ProjectedTaskChanged;
    ResultEvent<ResultTaskEventArgs> ProjectedTaskStarted;
    ResultEvent<ResultTaskEventArgs> ProjectedTaskTerminated;
    ResultEvent<ResultRunChangeArgs> ProjectedRunChanging;
    ResultEvent<ResultRunChangeArgs> ProjectedRunChanged;
    ResultEvent<ResultStorageChangeArgs> ProjectedStorageChanging;
    ResultEvent<ResultStorageChangeArgs> ProjectedStorageChanged;
    ResultEvent<ResultStorageEventArgs> ProjectedStorageInitialized;

private:
    struct Parts;
    ResultSimulation* SimulationOf(ResultDomain* domain) const;
    // The system's graph first, then every domain in collection order.
    template <class F>
    void ForEachSimulation(F f) const;

    ResultSystem* system_;
    ResultDomain* domain_ = nullptr;
    // All three counts start at zero, so a projector without graphs is neither running nor
    // processing, and it is consistent.
    std::int32_t running_ = 0;
    std::int32_t processing_ = 0;
    std::int32_t inconsistent_ = 0;
};

}  // namespace Tarnwell::Results
