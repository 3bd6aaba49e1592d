/*
 * Keeps the run state of a model or sub-model in step with the process it holds and the
 * computation domain it is bound to. A process reports a change to its simulation, which
 * recomputes its own flags, tells the result graph while activated and then raises its event.
 * BasicResultSimulation binds a domain on activation, translates it on demand and hands out a
 * process from GenerateProcess, reusing model and process where nothing relevant changed. Domain
 * events invalidate that process or force the next translation. Deactivation gives up the domain,
 * then the model, then the process.
 */
#include "model/variables/results/ResultSimulation.h"

#include "Simulation.Quendel.Experiments.Iterations/ExperimentIteration.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/translation/CompTranslator.h"
#include "model/variables/graph/Check.h"
#include "model/variables/results/ResultGraph.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Results {

namespace X = ::Simulation::Quendel::Experiments;
namespace C = Lang::Computations;
using Names::Variables::Check;

// Only the two functions get a default; Pool stays null and Submit stays empty.
ResultDriver ResultDriver::Default() {
    ResultDriver d;
    d.Translate = [](C::CompDomain& domain) { return C::CompTranslator::Translate(domain); };
    d.MakeJob = [](const X::Experiment& experiment, ModelSimulation model, ResultProviderList providers) {
        return X::Iterations::IterateRenderingAsync(experiment, std::move(model), std::move(providers));
    };
    return d;
}

// --- ResultSimulation ---

ResultSimulation::ResultSimulation(ResultGraph& graph) : graph_(&graph) {}

ResultSimulation::~ResultSimulation() = default;

// The graph gets args_, which names this simulation as the sender, while listeners get the plain
// e. The graph is told first and only while activated; the event is raised either way. The flag
// hooks that follow keep to the same pattern.
void ResultSimulation::OnReadyChanged(Events::EventArgs& e) {
    if (activated_) graph_->OnSimulationReadyChanged(args_);
    ReadyChanged.Invoke(e);
}
void ResultSimulation::OnRunningChanged(Events::EventArgs& e) {
    if (activated_) graph_->OnSimulationRunningChanged(args_);
    RunningChanged.Invoke(e);
}
void ResultSimulation::OnSuspendedChanged(Events::EventArgs& e) {
    if (activated_) graph_->OnSimulationSuspendedChanged(args_);
    SuspendedChanged.Invoke(e);
}
void ResultSimulation::OnCompleteChanged(Events::EventArgs& e) {
    if (activated_) graph_->OnSimulationCompleteChanged(args_);
    CompleteChanged.Invoke(e);
}
void ResultSimulation::OnValidChanged(Events::EventArgs& e) {
    if (activated_) graph_->OnSimulationValidChanged(args_);
    ValidChanged.Invoke(e);
}
void ResultSimulation::OnConsistentChanged(Events::EventArgs& e) {
    if (activated_) graph_->OnSimulationConsistentChanged(args_);
    ConsistentChanged.Invoke(e);
}
// Before a change listeners come first and the graph second, the reverse of OnProcessChanged, so
// the two notifications nest like brackets.
void ResultSimulation::OnProcessChanging(ResultProcessChangeArgs& e) {
    ProcessChanging.Invoke(e);
    if (activated_) graph_->OnProcessChanging(e);
}
// Brings all five flags up to date before passing the change on, so the graph and the listeners of
// ProcessChanged read the new state. Swapping one valid process for another raises no
// ValidChanged, because the flag is not recomputed while the slot is briefly empty.
void ResultSimulation::OnProcessChanged(ResultProcessChangeArgs& e) {
    RecomputeRunning();
    RecomputeSuspended();
    RecomputeComplete();
    RecomputeValid();
    RecomputeConsistent();
    if (activated_) graph_->OnProcessChanged(e);
    ProcessChanged.Invoke(e);
}
void ResultSimulation::OnProcessRunningChanged(ResultProcessEventArgs& e) {
    RecomputeRunning();
    if (activated_) graph_->OnProcessRunningChanged(e);
    ProcessRunningChanged.Invoke(e);
}
void ResultSimulation::OnProcessCompleteChanged(ResultProcessEventArgs& e) {
    RecomputeComplete();
    if (activated_) graph_->OnProcessCompleteChanged(e);
    ProcessCompleteChanged.Invoke(e);
}
// Validity feeds two flags, so both are recomputed before the news goes up.
void ResultSimulation::OnProcessValidChanged(ResultProcessEventArgs& e) {
    RecomputeValid();
    RecomputeConsistent();
    if (activated_) graph_->OnProcessValidChanged(e);
    ProcessValidChanged.Invoke(e);
}
void ResultSimulation::OnProcessError(ResultErrorEventArgs& e) {
    if (activated_) graph_->OnProcessError(e);
    ProcessError.Invoke(e);
}
// Task and storage notices raise no event on the simulation; they only pass through to the graph,
// and are dropped while it is not activated.
void ResultSimulation::OnTaskStarted(ResultTaskEventArgs& e) {
    if (activated_) graph_->OnTaskStarted(e);
}
void ResultSimulation::OnTaskTerminated(ResultTaskEventArgs& e) {
    if (activated_) graph_->OnTaskTerminated(e);
}
void ResultSimulation::OnStorageInitialized(ResultStorageEventArgs& e) {
    if (activated_) graph_->OnStorageInitialized(e);
}

void ResultSimulation::SetReady(bool value) {
    if (ready_ == value) return;
    ready_ = value;
    OnReadyChanged(Events::EventArgs::Empty());
}

void ResultSimulation::RecomputeRunning() {
    const bool value = process_ && process_->IsRunning();
    if (running_ == value) return;
    running_ = value;
    OnRunningChanged(Events::EventArgs::Empty());
}
void ResultSimulation::RecomputeSuspended() {
    const bool value = process_ && process_->IsSuspended();
    if (suspended_ == value) return;
    suspended_ = value;
    OnSuspendedChanged(Events::EventArgs::Empty());
}
void ResultSimulation::RecomputeComplete() {
    const bool value = process_ && process_->IsComplete();
    if (complete_ == value) return;
    complete_ = value;
    OnCompleteChanged(Events::EventArgs::Empty());
}
void ResultSimulation::RecomputeValid() {
    const bool value = process_ && process_->IsValid();
    if (valid_ == value) return;
    valid_ = value;
    OnValidChanged(Events::EventArgs::Empty());
}
// Differs from validity only without a process: then valid_ is false but consistent_ is true,
// which are also the starting values. A held process that turns invalid makes both false.
void ResultSimulation::RecomputeConsistent() {
    const bool value = !process_ || process_->IsValid();
    if (consistent_ == value) return;
    consistent_ = value;
    OnConsistentChanged(Events::EventArgs::Empty());
}

// The slot is filled between the two notifications, and passing the process already held does
// nothing. The change args carry raw pointers, so both processes have to outlive the last hook.
void ResultSimulation::SetProcess(std::shared_ptr<ResultProcess> process) {
    if (process == process_) return;
    ResultProcessChangeArgs e{process_.get(), process.get()};
    OnProcessChanging(e);
    // The old process stays alive until the change is announced.
    const std::shared_ptr<ResultProcess> old = process_;
    if (old) {
        // Stopped while still installed and activated, so that its last changes reach this
        // simulation as those of the current process.
        if (old->IsRunning()) old->Stop();
        if (old->IsActivated()) {
            old->OnDeactivating();
            // The flag flips between the two hooks: OnDeactivating still sees an activated
            // process, OnDeactivated no longer does.
            old->activated_ = false;
            old->OnDeactivated();
        }
        process_.reset();
    }
    if (process) {
        process_ = std::move(process);
        // On an inactive simulation the process is only stored; BasicResultSimulation runs these
        // steps for it when it is activated itself.
        if (activated_) {
            process_->OnActivating();
            process_->activated_ = true;
            process_->OnActivated();
        }
    }
    OnProcessChanged(e);
}

// --- BasicResultSimulation ---

BasicResultSimulation::BasicResultSimulation(ResultGraph& graph) : ResultSimulation(graph) {}

BasicResultSimulation::~BasicResultSimulation() = default;

const ResultDriver& BasicResultSimulation::Driver() const { return Graph().System().Driver(); }

ModelSimulation BasicResultSimulation::SimulationModel() const {
    if (model_) return *model_;
    return ModelSimulation([](const ::Simulation::Quendel::Run&) { return ::Simulation::Quendel::Results::ResultSetModule::Empty(); });
}

void BasicResultSimulation::OnActivating() {
    ResultSimulation::OnActivating();
    if (ResultProcess* p = Process()) p->OnActivating();
    SetCompDomain(ChooseCompDomain());
    // SetCompDomain does not touch readiness, so it must be computed after the domain is bound.
    RecomputeReady();
}

void BasicResultSimulation::OnActivated() {
    ResultSimulation::OnActivated();
    if (ResultProcess* p = Process()) {
        ProcessActivation(*p, true);
        p->OnActivated();
    }
}

void BasicResultSimulation::OnDeactivating() {
    ResultSimulation::OnDeactivating();
    if (ResultProcess* p = Process()) {
        p->OnDeactivating();
        // With the flag cleared here, the later SetProcess(nullptr) does not run the deactivation
        // hooks a second time.
        ProcessActivation(*p, false);
    }
    SetCompDomain(nullptr);
    SetReady(false);
}

void BasicResultSimulation::OnDeactivated() {
    ResultSimulation::OnDeactivated();
    if (ResultProcess* p = Process()) {
        // Stopping comes before OnDeactivated, so that hook finds a process that has been told to
        // stop. ReleaseProcess then empties the slot.
        if (p->IsRunning()) p->Stop();
        p->OnDeactivated();
        ReleaseProcess();
    }
}

// The dynamic type of the graph decides. For a graph of neither kind the exception leaves
// OnActivating before any domain is bound.
C::CompDomain* BasicResultSimulation::ChooseCompDomain() const {
    ResultGraph& graph = Graph();
    if (auto* system = dynamic_cast<ResultSystem*>(&graph)) return &system->Translator().CompSystem().RootDomain();
    if (auto* domain = dynamic_cast<ResultDomain*>(&graph))
        return domain->System().Translator().ToCompDomain(domain->NameDomain());
    throw InvalidOperationException("Operation is not valid due to the current state of the object.");
}

void BasicResultSimulation::RecomputeReady() {
    // A sub-model without a computation domain has nothing to run.
    SetReady(domain_ != nullptr && domain_->IsResolved());
}

// Works one way: a set mark invalidates the process, but a cleared mark does not make it valid
// again. So ClearModifiedMark can run without changing the process through this handler.
void BasicResultSimulation::OnDomainModifiedChanged() {
    if (domain_ && domain_->Modified())
        if (ResultProcess* p = Process(); p && p->IsValid()) p->ClearValid();
}

void BasicResultSimulation::SetCompDomain(C::CompDomain* domain) {
    if (domain == domain_) return;
    OnCompDomainChanging(Events::EventArgs::Empty());
    // The old subscriptions end before domain_ is switched. The handlers read domain_, so a late
    // event of the old domain would otherwise be judged by the state of the new one.
    resolvedChanged_.Reset();
    modifiedChanged_.Reset();
    unitNameChanged_.Reset();
    domain_ = domain;
    if (domain_) {
        resolvedChanged_ = domain_->Subscribe(C::CompModelEvent::GraphResolvedChanged, [this](C::CompModelEventArgs&) { RecomputeReady(); });
        modifiedChanged_ =
            domain_->Subscribe(C::CompModelEvent::GraphModifiedChanged, [this](C::CompModelEventArgs&) { OnDomainModifiedChanged(); });
        // A rename leaves the current process valid; it is only remembered until the next
        // GenerateProcess.
        unitNameChanged_ = domain_->Subscribe(C::CompModelEvent::UnitNameChanged, [this](C::CompModelEventArgs&) { namesChanged_ = true; });
    }
    OnCompDomainChanged(Events::EventArgs::Empty());
}

void BasicResultSimulation::ClearModifiedMark() {
    if (domain_ && domain_->Modified()) domain_->SetModified(false);
}

// With an unmodified domain, no rename and a process of run key 3, asking for key 3 with the same
// monitor returns that process as it is. Asking for key 4 translates again and installs a new
// process. The result stays owned by the simulation and lasts only until the next SetProcess that
// replaces it.
ResultProcess& BasicResultSimulation::GenerateProcess(std::shared_ptr<ResultMonitor> monitor, std::int32_t runKey) {
    Check(IsReady() && !IsRunning());
    ResultProcess* current = Process();
    if (!model_ || (domain_ && domain_->Modified()) || !current || current->RunKey() != runKey || namesChanged_) {
        UpdateSimulationModel();
        SetProcess(std::make_shared<BasicResultProcess>(*this, std::move(monitor), runKey));
    } else if (current->Monitor() != monitor.get()) {
        // Only the monitor differs, so the translated model is kept and just the process is
        // replaced.
        SetProcess(std::make_shared<BasicResultProcess>(*this, std::move(monitor), runKey));
    }
    namesChanged_ = false;
    return *Process();
}

void BasicResultSimulation::UpdateSimulationModel() {
    // Cleared before the translation, so a mark set again in the meantime survives and makes the
    // next GenerateProcess translate anew.
    ClearModifiedMark();
    if (domain_) SetSimulationModel(Driver().Translate(*domain_));
    else SetSimulationModel(std::nullopt);
}

// Going from no model to no model is silent. Replacing one model by another always raises both
// events, as the two are not compared.
void BasicResultSimulation::SetSimulationModel(std::optional<ModelSimulation> model) {
    if (!model && !model_) return;
    OnSimulationModelChanging(Events::EventArgs::Empty());
    model_ = std::move(model);
    OnSimulationModelChanged(Events::EventArgs::Empty());
}

// Clearing the mark loses no pending edit, since an empty model_ makes the next GenerateProcess
// translate anyway. The second clearing catches a mark set by a listener of the model events. The
// model goes first, so those listeners still find the process installed.
void BasicResultSimulation::ReleaseProcess() {
    ClearModifiedMark();
    SetSimulationModel(std::nullopt);
    ClearModifiedMark();
    SetProcess(nullptr);
}

void BasicResultSimulation::OnCompDomainChanging(Events::EventArgs& e) { CompDomainChanging.Invoke(e); }
void BasicResultSimulation::OnCompDomainChanged(Events::EventArgs& e) { CompDomainChanged.Invoke(e); }
void BasicResultSimulation::OnSimulationModelChanging(Events::EventArgs& e) { SimulationModelChanging.Invoke(e); }
void BasicResultSimulation::OnSimulationModelChanged(Events::EventArgs& e) { SimulationModelChanged.Invoke(e); }

}  // namespace Tarnwell::Results
