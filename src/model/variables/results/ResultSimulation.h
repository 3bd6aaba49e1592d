#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Simulation.Quendel.Experiments/Job.h"
#include "Simulation.Quendel.Experiments/ThreadPool.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/Computation.h"
#include "model/variables/results/ResultProcess.h"

namespace Tarnwell::Lang::Computations {
class CompDomain;
}

namespace Tarnwell::Results {

class ResultGraph;

using ModelSimulation = ::Simulation::Quendel::Simulation<::Simulation::Quendel::Results::ResultSetPtr>;

// What the basic result objects call to translate a domain and to run an experiment. The
// defaults are the computation graph's translator, the experiment's rendering job and the
// shared pool; tests put their own in.
struct ResultDriver {
    std::function<ModelSimulation(Lang::Computations::CompDomain&)> Translate;
    std::function<::Simulation::Quendel::Experiments::Job(const ::Simulation::Quendel::Experiments::Experiment&,
                                                        ModelSimulation, ResultProviderList)>
        MakeJob;
    // Where jobs run, and how their start is handed to it (the pool's Submit when empty).
    ::Simulation::Quendel::Experiments::ThreadPool* Pool = nullptr;
    std::function<void(std::function<void()>)> Submit;

    static ResultDriver Default();
};

// The run state of a model or sub-model: at most one process, and flags derived from it.
// Notifications go up: process, simulation, result graph, projector.
class ResultSimulation {
public:
    explicit ResultSimulation(ResultGraph& graph);
    virtual ~ResultSimulation();
    ResultSimulation(const ResultSimulation&) = delete;
    ResultSimulation& operator=(const ResultSimulation&) = delete;

    ResultGraph& Graph() const { return *graph_; }
    ResultProcess* Process() const { return process_.get(); }
    bool IsActivated() const { return activated_; }
    bool IsReady() const { return ready_; }
    bool IsRunning() const { return running_; }
    bool IsSuspended() const { return suspended_; }
    bool IsComplete() const { return complete_; }
    bool IsValid() const { return valid_; }
    bool IsConsistent() const { return consistent_; }

    virtual void OnActivating() {}
    virtual void OnActivated() {}
    virtual void OnDeactivating() {}
    virtual void OnDeactivated() {}
    virtual void OnReadyChanged(Events::EventArgs& e);
    virtual void OnRunningChanged(Events::EventArgs& e);
    virtual void OnSuspendedChanged(Events::EventArgs& e);
    virtual void OnCompleteChanged(Events::EventArgs& e);
    virtual void OnValidChanged(Events::EventArgs& e);
    virtual void OnConsistentChanged(Events::EventArgs& e);
    virtual void OnProcessChanging(ResultProcessChangeArgs& e);
    virtual void OnProcessChanged(ResultProcessChangeArgs& e);
    virtual void OnProcessRunningChanged(ResultProcessEventArgs& e);
    virtual void OnProcessCompleteChanged(ResultProcessEventArgs& e);
    virtual void OnProcessValidChanged(ResultProcessEventArgs& e);
    virtual void OnProcessError(ResultErrorEventArgs& e);
    virtual void OnTaskStarted(ResultTaskEventArgs& e);
    virtual void OnTaskTerminated(ResultTaskEventArgs& e);
    virtual void OnStorageInitialized(ResultStorageEventArgs& e);
    // The process to start or continue; the shell calls it only while the simulation is ready
    // and not running.
    virtual ResultProcess& GenerateProcess(std::shared_ptr<ResultMonitor> monitor, std::int32_t runKey) = 0;
    virtual void ReleaseProcess() = 0;

    // Installs a process or none, stopping and deactivating the old one.
    void SetProcess(std::shared_ptr<ResultProcess> process);

    PlainEvent ReadyChanged;
    PlainEvent RunningChanged;
    PlainEvent SuspendedChanged;
    PlainEvent CompleteChanged;
    PlainEvent ValidChanged;
    PlainEvent ConsistentChanged;
    ResultEvent<ResultProcessChangeArgs> ProcessChanging;
    ResultEvent<ResultProcessChangeArgs> ProcessChanged;
    ResultEvent<ResultProcessEventArgs> ProcessRunningChanged;
    ResultEvent<ResultProcessEventArgs> ProcessCompleteChanged;
    ResultEvent<ResultProcessEventArgs> ProcessValidChanged;
    ResultEvent<ResultErrorEventArgs> ProcessError;

protected:
    void SetReady(bool value);
    ResultSimulationEventArgs& Args() { return args_; }
    const std::shared_ptr<ResultProcess>& ProcessPtr() const { return process_; }
    static void ProcessActivation(ResultProcess& p, bool value) { p.activated_ = value; }

private:
    friend class ResultGraph;
    void SetActivated(bool value) { activated_ = value; }
    void RecomputeRunning();
    void RecomputeSuspended();
    void RecomputeComplete();
    void RecomputeValid();
    void RecomputeConsistent();

    ResultGraph* graph_;
    std::shared_ptr<ResultProcess> process_;
    bool activated_ = false;
    bool ready_ = false;
    bool running_ = false;
    bool suspended_ = false;
    bool complete_ = false;
    bool valid_ = false;
    bool consistent_ = true;
    ResultSimulationEventArgs args_{this};
};

// The simulation of the basic result graphs: bound to the computation domain of its model or
// sub-model while activated, ready while every unit of it is resolved. It retranslates only
// when the domain changed, a unit was renamed or the process cannot be reused, and a run reads
// only the snapshot that the translation froze.
class BasicResultSimulation : public ResultSimulation {
public:
    explicit BasicResultSimulation(ResultGraph& graph);
    ~BasicResultSimulation() override;

    Lang::Computations::CompDomain* CompDomain() const { return domain_; }
    // An empty result set while no model is held.
    ModelSimulation SimulationModel() const;
    bool HasSimulationModel() const { return model_.has_value(); }
    bool NamesChanged() const { return namesChanged_; }
    const ResultDriver& Driver() const;

    void OnActivating() override;
    void OnActivated() override;
    void OnDeactivating() override;
    void OnDeactivated() override;
    ResultProcess& GenerateProcess(std::shared_ptr<ResultMonitor> monitor, std::int32_t runKey) override;
    void ReleaseProcess() override;

    virtual void OnCompDomainChanging(Events::EventArgs& e);
    virtual void OnCompDomainChanged(Events::EventArgs& e);
    virtual void OnSimulationModelChanging(Events::EventArgs& e);
    virtual void OnSimulationModelChanged(Events::EventArgs& e);

    PlainEvent CompDomainChanging;
    PlainEvent CompDomainChanged;
    PlainEvent SimulationModelChanging;
    PlainEvent SimulationModelChanged;

private:
    Lang::Computations::CompDomain* ChooseCompDomain() const;
    void SetCompDomain(Lang::Computations::CompDomain* domain);
    void UpdateSimulationModel();
    void SetSimulationModel(std::optional<ModelSimulation> model);
    void ClearModifiedMark();
    void RecomputeReady();
    void OnDomainModifiedChanged();

    Lang::Computations::CompDomain* domain_ = nullptr;
    std::optional<ModelSimulation> model_;
    bool namesChanged_ = false;
    Events::Subscription resolvedChanged_;
    Events::Subscription modifiedChanged_;
    Events::Subscription unitNameChanged_;
};

}  // namespace Tarnwell::Results
