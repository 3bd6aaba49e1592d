#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "model/variables/results/ResultEvents.h"
#include "model/variables/results/ResultMonitor.h"

namespace Tarnwell::Results {

class ResultSimulation;
class BasicResultSimulation;
class ResultProcess;

// Records that results exist.
class ResultStorage {
public:
    explicit ResultStorage(ResultProcess& process) : process_(&process) {}
    virtual ~ResultStorage() = default;
    ResultStorage(const ResultStorage&) = delete;
    ResultStorage& operator=(const ResultStorage&) = delete;

    ResultProcess& Process() const { return *process_; }
    virtual bool IsInitialized() const = 0;

    ResultEvent<ResultStorageEventArgs> Initialized;

    // Forwards to the process while it is activated, then raises Initialized.
    virtual void OnInitialized();

private:
    ResultProcess* process_;
};

class BasicResultStorage final : public ResultStorage {
public:
    using ResultStorage::ResultStorage;
    bool IsInitialized() const override { return initialized_; }
    // Set at every start of the process, never reset.
    void SetInitialized() { initialized_ = true; }

private:
    bool initialized_ = false;
};

// One launchable run of an experiment over the translated model. Its flags change only through
// the process itself, except that the projector may clear completion and validity; every change
// is followed at once by its hook, which forwards to the simulation and then raises the event.
class ResultProcess : public std::enable_shared_from_this<ResultProcess> {
public:
    ResultProcess(ResultSimulation& simulation, std::shared_ptr<ResultMonitor> monitor, std::int32_t runKey);
    virtual ~ResultProcess() = default;
    ResultProcess(const ResultProcess&) = delete;
    ResultProcess& operator=(const ResultProcess&) = delete;

    ResultSimulation& Simulation() const { return *simulation_; }
    ResultMonitor* Monitor() const { return monitor_.get(); }
    const std::shared_ptr<ResultMonitor>& MonitorPtr() const { return monitor_; }
    std::int32_t RunKey() const { return runKey_; }
    bool IsActivated() const { return activated_; }
    bool IsRunning() const { return running_; }
    bool IsSuspended() const { return suspended_; }
    bool IsComplete() const { return complete_; }
    bool IsValid() const { return valid_; }

    virtual ResultTaskPtr Task() const = 0;
    virtual const void* Run() const = 0;
    virtual ResultStorage& Storage() const = 0;

    virtual void OnActivating() {}
    virtual void OnActivated() {}
    virtual void OnDeactivating() {}
    virtual void OnDeactivated() {}
    // Throws InvalidOperationException while the process runs.
    virtual void Start(ResultTaskPtr task, std::int32_t runCount, std::int64_t runTick) = 0;
    virtual void Continue(std::int32_t runCount, std::int64_t runTick) = 0;
    virtual void Stop() = 0;

    virtual void OnRunningChanged(Events::EventArgs& e);
    virtual void OnCompleteChanged(Events::EventArgs& e);
    virtual void OnValidChanged(Events::EventArgs& e);
    virtual void OnError(ResultErrorEventArgs& e);
    virtual void OnTaskStarted(ResultTaskEventArgs& e);
    virtual void OnTaskTerminated(ResultTaskEventArgs& e);
    virtual void OnStorageInitialized(ResultStorageEventArgs& e);

    // Used by the projector: clears the flag when set and calls its hook.
    void ClearComplete();
    void ClearValid();

    PlainEvent RunningChanged;
    PlainEvent CompleteChanged;
    PlainEvent ValidChanged;
    ResultEvent<ResultErrorEventArgs> Error;
    ResultEvent<ResultTaskEventArgs> TaskStarted;
    ResultEvent<ResultTaskEventArgs> TaskTerminated;
    ResultEvent<ResultStorageEventArgs> StorageInitialized;

protected:
    // Each sets the flag and calls its hook when the value changes.
    void SetRunning(bool value);
    void SetComplete(bool value);
    ResultProcessEventArgs& Args() { return args_; }

private:
    friend class ResultSimulation;
    ResultSimulation* simulation_;
    std::shared_ptr<ResultMonitor> monitor_;
    std::int32_t runKey_;
    bool activated_ = false;
    bool running_ = false;
    bool suspended_ = false;
    bool complete_ = false;
    bool valid_ = true;
    ResultProcessEventArgs args_{this};
};

// The process of the basic simulations: one job at a time on the bounded pool. Each start gets
// a generation; a posted completion or error of an older generation (a stopped job that ends
// late) finds its generation gone and changes nothing.
class BasicResultProcess final : public ResultProcess {
public:
    BasicResultProcess(BasicResultSimulation& simulation, std::shared_ptr<ResultMonitor> monitor, std::int32_t runKey);
    ~BasicResultProcess() override;

    ResultTaskPtr Task() const override { return task_; }
    const void* Run() const override { return nullptr; }
    ResultStorage& Storage() const override { return *storage_; }
    BasicResultSimulation& BasicSimulation() const;

    void Start(ResultTaskPtr task, std::int32_t runCount, std::int64_t runTick) override;
    void Continue(std::int32_t, std::int64_t) override {}
    void Stop() override;

    std::uint64_t Generation() const { return generation_; }
    bool HasLiveJob() const { return stop_.has_value(); }

private:
    void SetUpJob();
    // On the editing thread, through the monitor; a completion of another generation is stale.
    void OnCompleted(std::uint64_t generation);
    void OnJobError(std::uint64_t generation, std::exception_ptr error);
    void Complete();
    void StartTask(const ResultTaskPtr& task);
    void TerminateTask();

    std::unique_ptr<BasicResultStorage> storage_;
    ResultTaskPtr task_;
    std::mutex lock_;
    std::optional<std::stop_source> stop_;
    std::uint64_t generation_ = 0;
    std::uint64_t completed_ = 0;
};

}  // namespace Tarnwell::Results
