/*
 * Presents one simulation of a result system, the system's own or that of a chosen sub-model, as
 * the projected one, and raises events when the choice changes. SetProjectedDomain starts a
 * cascade from domain to simulation to process to task, run and storage, which goes on only where
 * old and new differ. Changing events run from the outside in before the switch, Changed events
 * from the inside out after it. Apart from the projection, three counters raise an event when they
 * leave or reach zero, and the prepare, stop, invalidate and reset operations go through the
 * simulations of the system and its domains.
 */
#include "model/variables/results/ResultSystemProjector.h"

#include "model/variables/results/ResultGraph.h"

namespace Tarnwell::Results {

namespace {

// These helpers pass null on, so a missing simulation or process simply compares as null further
// down and the cascade needs no special case.
ResultProcess* ProcessOf(ResultSimulation* s) { return s ? s->Process() : nullptr; }
ResultTaskPtr TaskOf(ResultProcess* p) { return p ? p->Task() : nullptr; }
const void* RunOf(ResultProcess* p) { return p ? p->Run() : nullptr; }
ResultStorage* StorageOf(ResultProcess* p) { return p ? &p->Storage() : nullptr; }

// Calls changed only when the counter leaves or reaches zero: 0 to 1 and 1 to 0 notify, 1 to 2 and
// 2 to 1 do not. The counter is updated first, so a handler reads the new value.
void Count(std::int32_t& counter, int step, const std::function<void()>& changed) {
    const std::int32_t old = counter;
    counter += step;
    if ((old == 0) != (counter == 0)) changed();
}

}  // namespace

// Null stands for the system itself. A sub-model without a simulation yields null and does not
// fall back on the system's.
ResultSimulation* ResultSystemProjector::SimulationOf(ResultDomain* domain) const {
    return domain ? domain->Simulation() : system_->Simulation();
}

// Visits the system's own simulation first, then those of its domains, and skips the ones that
// have none.
template <class F>
void ResultSystemProjector::ForEachSimulation(F f) const {
    if (ResultSimulation* s = system_->Simulation()) f(*s);
    for (ResultDomain* d : system_->Domains().ToVector())
        if (ResultSimulation* s = d->Simulation()) f(*s);
}

// domain_ is switched between the two hooks, so listeners of the Changing events still find the
// old choice and those of the Changed events the new one.
void ResultSystemProjector::SetProjectedDomain(ResultDomain* domain) {
    if (domain == domain_) return;
    ResultDomainChangeArgs e{domain_, domain};
    OnProjectedDomainChanging(e);
    domain_ = domain;
    OnProjectedDomainChanged(e);
}

// Each Set call needs exactly one matching Unset. A surplus Unset would take the counter from 0 to
// -1, which counts as non-zero.
void ResultSystemProjector::SetRunning() {
    Count(running_, 1, [this] { OnRunningChanged(Events::EventArgs::Empty()); });
}
void ResultSystemProjector::UnsetRunning() {
    Count(running_, -1, [this] { OnRunningChanged(Events::EventArgs::Empty()); });
}
void ResultSystemProjector::SetProcessing() {
    Count(processing_, 1, [this] { OnProcessingChanged(Events::EventArgs::Empty()); });
}
void ResultSystemProjector::UnsetProcessing() {
    Count(processing_, -1, [this] { OnProcessingChanged(Events::EventArgs::Empty()); });
}
// Counts the inconsistent side, so ConsistentChanged is raised when the first one appears and when
// the last one is gone.
void ResultSystemProjector::SetInconsistent() {
    Count(inconsistent_, 1, [this] { OnConsistentChanged(Events::EventArgs::Empty()); });
}
void ResultSystemProjector::UnsetInconsistent() {
    Count(inconsistent_, -1, [this] { OnConsistentChanged(Events::EventArgs::Empty()); });
}

ResultProcess* ResultSystemProjector::GetProcess(ResultDomain* domain) const { return ProcessOf(SimulationOf(domain)); }
ResultStorage* ResultSystemProjector::GetStorage(ResultDomain* domain) const { return StorageOf(GetProcess(domain)); }

// Clears the flag on the process only; the simulation's own flag follows when the process reports
// the change. Process and model stay in place.
void ResultSystemProjector::PrepareSimulation() {
    ForEachSimulation([](ResultSimulation& s) {
        if (ResultProcess* p = s.Process(); p && s.IsComplete() && p->IsComplete()) p->ClearComplete();
    });
}

// A stopped process stays installed and can still be queried; giving it up is left to
// ResetSimulation.
void ResultSystemProjector::StopSimulation() {
    ForEachSimulation([](ResultSimulation& s) {
        if (ResultProcess* p = s.Process(); p && s.IsRunning() && p->IsRunning()) p->Stop();
    });
}

// Marks the results as outdated without stopping a run or dropping a process.
void ResultSystemProjector::InvalidateSimulation() {
    ForEachSimulation([](ResultSimulation& s) {
        if (ResultProcess* p = s.Process(); p && s.IsValid() && p->IsValid()) p->ClearValid();
    });
}

// Has no condition on the state, so running processes are given up too; a BasicResultSimulation
// stops them in SetProcess. As it drops its model as well, its next run has to translate again.
void ResultSystemProjector::ResetSimulation() {
    ForEachSimulation([](ResultSimulation& s) { s.ReleaseProcess(); });
}

void ResultSystemProjector::OnRunningChanged(Events::EventArgs& e) { RunningChanged.Invoke(e); }
void ResultSystemProjector::OnProcessingChanged(Events::EventArgs& e) { ProcessingChanged.Invoke(e); }
void ResultSystemProjector::OnConsistentChanged(Events::EventArgs& e) { ConsistentChanged.Invoke(e); }

void ResultSystemProjector::OnProjectedDomainChanging(ResultDomainChangeArgs& e) {
    ProjectedDomainChanging.Invoke(e);
    ResultSimulation* from = SimulationOf(e.OldDomain);
    ResultSimulation* to = SimulationOf(e.NewDomain);
    // Two sub-models without a simulation are equal here as null, so the cascade ends and only the
    // domain events are raised.
    if (from != to) {
        ResultSimulationChangeArgs a{from, to};
        OnProjectedSimulationChanging(a);
    }
}

// Mirrors the Changing hook: the inner changes are announced first, so a listener of
// ProjectedDomainChanged runs after those of the simulation and process events.
void ResultSystemProjector::OnProjectedDomainChanged(ResultDomainChangeArgs& e) {
    ResultSimulation* from = SimulationOf(e.OldDomain);
    ResultSimulation* to = SimulationOf(e.NewDomain);
    if (from != to) {
        ResultSimulationChangeArgs a{from, to};
        OnProjectedSimulationChanged(a);
    }
    ProjectedDomainChanged.Invoke(e);
}

void ResultSystemProjector::OnProjectedSimulationChanging(ResultSimulationChangeArgs& e) {
    ProjectedSimulationChanging.Invoke(e);
    ResultProcess* from = ProcessOf(e.OldSimulation);
    ResultProcess* to = ProcessOf(e.NewSimulation);
    // Different simulations can both lack a process; then nothing below the simulation is
    // announced.
    if (from != to) {
        ResultProcessChangeArgs a{from, to};
        OnProjectedProcessChanging(a);
    }
}

void ResultSystemProjector::OnProjectedSimulationChanged(ResultSimulationChangeArgs& e) {
    ResultProcess* from = ProcessOf(e.OldSimulation);
    ResultProcess* to = ProcessOf(e.NewSimulation);
    if (from != to) {
        ResultProcessChangeArgs a{from, to};
        OnProjectedProcessChanged(a);
    }
    ProjectedSimulationChanged.Invoke(e);
}

// The parts of two processes that the projected events compare.
struct ResultSystemProjector::Parts {
    ResultTaskChangeArgs task;
    ResultRunChangeArgs run;
    ResultStorageChangeArgs storage;
    // Reads from both processes, so the old one must still be alive even in the Changed hook.
    // ResultSimulation::SetProcess holds it until the change has been announced.
    explicit Parts(const ResultProcessChangeArgs& e)
        : task{TaskOf(e.OldProcess), TaskOf(e.NewProcess)},
          run{RunOf(e.OldProcess), RunOf(e.NewProcess)},
          storage{StorageOf(e.OldProcess), StorageOf(e.NewProcess)} {}
};

void ResultSystemProjector::OnProjectedProcessChanging(ResultProcessChangeArgs& e) {
    ProjectedProcessChanging.Invoke(e);
    // Taken after the listeners have run, so the comparison uses what the processes hold at that
    // point.
    Parts p(e);
    if (p.task.OldTask != p.task.NewTask) OnProjectedTaskChanging(p.task);
    // Between two BasicResultProcess objects this never fires, as their Run is null. Their storage
    // is created per process, so the storage events do fire on such a change.
    if (p.run.OldRun != p.run.NewRun) OnProjectedRunChanging(p.run);
    if (p.storage.OldStorage != p.storage.NewStorage) OnProjectedStorageChanging(p.storage);
}

// Storage, run and task come in the reverse order of the Changing hook, and the process event
// closes the sequence.
void ResultSystemProjector::OnProjectedProcessChanged(ResultProcessChangeArgs& e) {
    Parts p(e);
    if (p.storage.OldStorage != p.storage.NewStorage) OnProjectedStorageChanged(p.storage);
    if (p.run.OldRun != p.run.NewRun) OnProjectedRunChanged(p.run);
    if (p.task.OldTask != p.task.NewTask) OnProjectedTaskChanged(p.task);
    ProjectedProcessChanged.Invoke(e);
}

// From here on each hook only raises its event. Nothing checks whether the sender belongs to the
// projected simulation, so the caller has to decide that before calling.
void ResultSystemProjector::OnProjectedSimulationReadyChanged(ResultSimulationEventArgs& e) { ProjectedSimulationReadyChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedSimulationRunningChanged(ResultSimulationEventArgs& e) { ProjectedSimulationRunningChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedSimulationSuspendedChanged(ResultSimulationEventArgs& e) { ProjectedSimulationSuspendedChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedSimulationCompleteChanged(ResultSimulationEventArgs& e) { ProjectedSimulationCompleteChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedSimulationValidChanged(ResultSimulationEventArgs& e) { ProjectedSimulationValidChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedSimulationConsistentChanged(ResultSimulationEventArgs& e) { ProjectedSimulationConsistentChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedProcessRunningChanged(ResultProcessEventArgs& e) { ProjectedProcessRunningChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedProcessCompleteChanged(ResultProcessEventArgs& e) { ProjectedProcessCompleteChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedProcessValidChanged(ResultProcessEventArgs& e) { ProjectedProcessValidChanged.Invoke(e); }
void ResultSystemProjector::OnProcessError(ResultErrorEventArgs& e) { ProcessError.Invoke(e); }
void ResultSystemProjector::OnProjectedTaskChanging(ResultTaskChangeArgs& e) { ProjectedTaskChanging.Invoke(e); }
void ResultSystemProjector::OnProjectedTaskChanged(ResultTaskChangeArgs& e) { ProjectedTaskChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedTaskStarted(ResultTaskEventArgs& e) { ProjectedTaskStarted.Invoke(e); }
void ResultSystemProjector::OnProjectedTaskTerminated(ResultTaskEventArgs& e) { ProjectedTaskTerminated.Invoke(e); }
void ResultSystemProjector::OnProjectedRunChanging(ResultRunChangeArgs& e) { ProjectedRunChanging.Invoke(e); }
void ResultSystemProjector::OnProjectedRunChanged(ResultRunChangeArgs& e) { ProjectedRunChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedStorageChanging(ResultStorageChangeArgs& e) { ProjectedStorageChanging.Invoke(e); }
void ResultSystemProjector::OnProjectedStorageChanged(ResultStorageChangeArgs& e) { ProjectedStorageChanged.Invoke(e); }
void ResultSystemProjector::OnProjectedStorageInitialized(ResultStorageEventArgs& e) { ProjectedStorageInitialized.Invoke(e); }

}  // namespace Tarnwell::Results
