/*
 * Runs one experiment as a job on a thread pool and brings its outcome back to the thread that
 * owns the result objects. State changes go to the simulation while the process is activated and
 * then to the process's own listeners. Start makes the task current and launches the job;
 * completion and error return as actions posted through the monitor, tagged with a generation
 * number. Stop detaches the job at once, and whatever it posts later is ignored.
 */
#include "model/variables/results/ResultProcess.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "Simulation.Quendel.Experiments.Iterations/ExperimentHelperModule.h"
#include "Simulation.Quendel.Experiments/ExceptionText.h"
#include "model/variables/results/ResultSimulation.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Results {

namespace X = ::Simulation::Quendel::Experiments;
namespace H = ::Simulation::Quendel::Experiments::Iterations::ExperimentHelperModule;

namespace {

// __cxa_demangle allocates its result with malloc, hence the copy into text before the free. If it
// fails, the raw type name is used; freeing null is harmless.
std::string TypeName(const std::type_info* type) {
    if (!type) return "unknown exception";
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : type->name();
    std::free(name);
    return text;
}

}  // namespace

// The error is rethrown to learn its type. A std::runtime_error with the text "boom" gives an
// empty line, "boom" and then std::runtime_error; a thrown int has no message and gives its type
// name alone.
void ReportToStandardError(const std::exception_ptr& error) {
    if (!error) return;
    std::string text = "\n";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text += std::string(e.what()) + "\n" + TypeName(&typeid(e));
    } catch (...) {
        // Works only inside a handler, where there is a current exception to ask about.
        text += "\n" + TypeName(abi::__cxa_current_exception_type());
    }
    X::WriteLine(stderr, text);
}

// --- ResultStorage ---

void ResultStorage::OnInitialized() {
    ResultStorageEventArgs e{this};
    if (process_->IsActivated()) process_->OnStorageInitialized(e);
    Initialized.Invoke(e);
}

// --- ResultProcess ---

ResultProcess::ResultProcess(ResultSimulation& simulation, std::shared_ptr<ResultMonitor> monitor, std::int32_t runKey)
    : simulation_(&simulation), monitor_(std::move(monitor)), runKey_(runKey) {}

// The simulation is told only while the process is activated, but the process's own event is
// raised in either case, and second. The handlers below follow the same pattern.
void ResultProcess::OnRunningChanged(Events::EventArgs& e) {
    if (activated_) simulation_->OnProcessRunningChanged(args_);
    RunningChanged.Invoke(e);
}
void ResultProcess::OnCompleteChanged(Events::EventArgs& e) {
    if (activated_) simulation_->OnProcessCompleteChanged(args_);
    CompleteChanged.Invoke(e);
}
void ResultProcess::OnValidChanged(Events::EventArgs& e) {
    if (activated_) simulation_->OnProcessValidChanged(args_);
    ValidChanged.Invoke(e);
}
void ResultProcess::OnError(ResultErrorEventArgs& e) {
    if (activated_) simulation_->OnProcessError(e);
    Error.Invoke(e);
}
void ResultProcess::OnTaskStarted(ResultTaskEventArgs& e) {
    if (activated_) simulation_->OnTaskStarted(e);
    TaskStarted.Invoke(e);
}
void ResultProcess::OnTaskTerminated(ResultTaskEventArgs& e) {
    if (activated_) simulation_->OnTaskTerminated(e);
    TaskTerminated.Invoke(e);
}
void ResultProcess::OnStorageInitialized(ResultStorageEventArgs& e) {
    if (activated_) simulation_->OnStorageInitialized(e);
    StorageInitialized.Invoke(e);
}

// The new value is stored before the notice, so listeners read it, and setting the same value
// again stays silent.
void ResultProcess::SetRunning(bool value) {
    if (running_ == value) return;
    running_ = value;
    OnRunningChanged(Events::EventArgs::Empty());
}

void ResultProcess::SetComplete(bool value) {
    if (complete_ == value) return;
    complete_ = value;
    OnCompleteChanged(Events::EventArgs::Empty());
}

void ResultProcess::ClearComplete() { SetComplete(false); }

void ResultProcess::ClearValid() {
    if (!valid_) return;
    valid_ = false;
    OnValidChanged(Events::EventArgs::Empty());
}

// --- BasicResultProcess ---

BasicResultProcess::BasicResultProcess(BasicResultSimulation& simulation, std::shared_ptr<ResultMonitor> monitor,
                                       std::int32_t runKey)
    : ResultProcess(simulation, std::move(monitor), runKey), storage_(std::make_unique<BasicResultStorage>(*this)) {}

BasicResultProcess::~BasicResultProcess() {
    // A dropped process leaves no job behind.
    if (stop_) stop_->request_stop();
}

BasicResultSimulation& BasicResultProcess::BasicSimulation() const {
    // The cast holds because the constructor accepts nothing but a BasicResultSimulation.
    return static_cast<BasicResultSimulation&>(Simulation());
}

// Needs a task that is not null and throws if a run is still going. The last two arguments are
// ignored. Listeners see the process running before the task is announced.
void BasicResultProcess::Start(ResultTaskPtr task, std::int32_t, std::int64_t) {
    if (IsRunning()) throw InvalidOperationException("Operation is not valid due to the current state of the object.");
    SetComplete(false);
    SetRunning(true);
    StartTask(task);
    std::lock_guard guard(lock_);
    SetUpJob();
}

void BasicResultProcess::SetUpJob() {
    storage_->SetInitialized();
    storage_->OnInitialized();
    if (stop_) return;
    stop_.emplace();
    // Names this job. If job 1 is stopped and job 2 started, a late completion carrying 1 no
    // longer equals generation_ and is dropped.
    const std::uint64_t generation = ++generation_;
    const ResultDriver& driver = BasicSimulation().Driver();
    const ResultTaskPtr& task = task_;
    // The job holds the snapshot inside the model, its own experiment copy and the providers;
    // it reaches this process only through a weak pointer and the generation.
    X::Job job = H::Zero();
    try {
        job = driver.MakeJob(task->Experiment, BasicSimulation().SimulationModel(), task->Providers);
    } catch (...) {
        // No job was launched, so nothing will post a completion. The process is brought out of
        // the running state here, and the caller of Start gets the exception.
        stop_.reset();
        Complete();
        throw;
    }
    // Empty unless a shared_ptr owns the process; the posted actions would then find nothing to
    // call.
    std::weak_ptr<ResultProcess> self = weak_from_this();
    std::shared_ptr<ResultMonitor> monitor = MonitorPtr();
    // The finally part sits inside the catch part, so completion is posted before the error. The
    // monitor keeps that order, and OnJobError depends on it: it reports only if OnCompleted has
    // already set completed_.
    X::Job finished = H::TryFinally(std::move(job), [self, monitor, generation] {
        monitor->BeginInvoke([self, generation] {
            if (auto p = std::static_pointer_cast<BasicResultProcess>(self.lock())) {
                try {
                    p->OnCompleted(generation);
                } catch (...) {
                    // Reported on standard error already; nothing may leave a posted action.
                }
            }
        });
    });
    X::Job wrapped = H::TryCatch(std::move(finished), [self, monitor, generation](std::exception_ptr error) {
        monitor->BeginInvoke([self, generation, error] {
            if (auto p = std::static_pointer_cast<BasicResultProcess>(self.lock())) {
                try {
                    p->OnJobError(generation, error);
                } catch (...) {
                    ReportToStandardError(std::current_exception());
                }
            }
        });
        return H::Zero();
    });
    X::ThreadPool* pool = driver.Pool ? driver.Pool : &X::ThreadPool::Shared();
    X::JobEnvironment env{pool, stop_->get_token()};
    // Even setting the job up happens on the pool, so that Start never waits.
    auto start = [wrapped = std::move(wrapped), env] { wrapped.Start(env, [](const X::JobOutcome&) {}); };
    if (driver.Submit) driver.Submit(std::move(start));
    else pool->Submit(std::move(start));
}

void BasicResultProcess::OnCompleted(std::uint64_t generation) {
    if (generation != generation_ || !stop_) return;  // a stopped or older job
    try {
        stop_.reset();
        // Set before Complete, so the error of this job is still accepted if a listener throws
        // there.
        completed_ = generation;
        Complete();
    } catch (...) {
        ReportToStandardError(std::current_exception());
        throw;
    }
}

void BasicResultProcess::OnJobError(std::uint64_t generation, std::exception_ptr error) {
    // Only the job whose completion was taken reports its error; a stopped one does not.
    if (generation != completed_) return;
    ResultErrorEventArgs e{std::move(error)};
    OnError(e);
}

// By the time the task's end is announced, the process is no longer running and is marked
// complete.
void BasicResultProcess::Complete() {
    SetRunning(false);
    SetComplete(true);
    TerminateTask();
}

void BasicResultProcess::Stop() {
    try {
        if (stop_) {
            // The copy shares its stop state with the original. stop_ is emptied first because
            // request_stop runs registered callbacks on the spot, and they should find the job
            // already detached.
            std::stop_source source = *stop_;
            stop_.reset();
            source.request_stop();
        }
        // Runs even when no job was present, so the process ends up marked complete in that case
        // too.
        Complete();
    } catch (...) {
        ReportToStandardError(std::current_exception());
        throw;
    }
}

void BasicResultProcess::StartTask(const ResultTaskPtr& task) {
    // A task that is still current is kept, and the new one is neither stored nor announced.
    if (task_) return;
    task_ = task;
    ResultTaskEventArgs e{task};
    OnTaskStarted(e);
}

void BasicResultProcess::TerminateTask() {
    if (!task_) return;
    // The arguments are built before the reset, so listeners still receive the task, while task_
    // is already empty and free for a new one.
    ResultTaskEventArgs e{task_};
    task_.reset();
    OnTaskTerminated(e);
}

}  // namespace Tarnwell::Results
