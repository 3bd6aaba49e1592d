#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/events/Event.h"
#include "equation-language/generators/runtime/SimulationObject.h"
#include "model/variables/results/ResultTaskFwd.h"
#include "user-interface/project/ProjectSpecs.h"

namespace Tarnwell::Results {
class ResultSystemProjector;
class ResultSimulation;
class ResultProcess;
class ResultMonitor;
}  // namespace Tarnwell::Results

namespace Tarnwell::Names::Variables {
class VariableSystemProjector;
}

namespace Tarnwell::Projects {
class LoggingProject;
}

namespace Tarnwell::Lang::Simulations {

// What every run gets with its task: the result model, the integration method, the randomness
// and the seed.
struct SimulationContext {
    // The library's result model; an empty holder that nothing here reads.
    std::shared_ptr<const void> ResultModel;
    SimulationMethod Method = SimulationMethod::RungeKutta4;
    SimulationRandomness Randomness = SimulationRandomness::Simple;
    std::int32_t Seed = 0;

    // "[Method=Euler, Randomness=Strong]".
    std::string ToString() const;
};

}  // namespace Tarnwell::Lang::Simulations

namespace Tarnwell::UI::Projects {

class ProjectForm;

// The shell's controller of runs: when a run can start or stop, the start itself with the
// project's run settings and the charts' providers, the error of a failed run, the simulation
// settings dialog, and the two developer commands that no visible item reaches.
class ProjectSimulation {
public:
    explicit ProjectSimulation(ProjectForm& form);
    virtual ~ProjectSimulation();
    ProjectSimulation(const ProjectSimulation&) = delete;
    ProjectSimulation& operator=(const ProjectSimulation&) = delete;

    bool CanStart() const { return canStart_; }
    bool CanStop() const { return canStop_; }
    bool CanLaunch() const { return canLaunch_; }
    bool CanGenerate() const { return canGenerate_; }
    bool CanDescribe() const { return canDescribe_; }
    bool CanReset() const { return canReset_; }

    Events::Multicast<Events::EventArgs>& CanStartChanged() { return canStartChanged_; }
    Events::Multicast<Events::EventArgs>& CanStopChanged() { return canStopChanged_; }
    Events::Multicast<Events::EventArgs>& CanLaunchChanged() { return canLaunchChanged_; }
    Events::Multicast<Events::EventArgs>& CanGenerateChanged() { return canGenerateChanged_; }
    Events::Multicast<Events::EventArgs>& CanDescribeChanged() { return canDescribeChanged_; }
    Events::Multicast<Events::EventArgs>& CanResetChanged() { return canResetChanged_; }
    // Subscribes fn to one of the change events above; the token removes it.
    Events::Subscription Subscribe(Events::Multicast<Events::EventArgs>& (ProjectSimulation::*event)(),
                                   std::function<void()> fn);
    const Events::Lifetime& Lifetime() const { return lifetime_; }

    // The visible Start command: an unresolved model gets a message, a resolved one a run.
    void Launch();
    // Starts or continues a run; live runs pause after the run step (the shell passes false).
    void Start(bool live);
    // The Stop command of the menu and the toolbar: stops the running processes.
    void Stop();
    // The simulation settings dialog.
    void SetParameters();
    // The model is being cleared: the processes and their results go.
    void Clear();
    // Developer commands.
    void Describe();
    void Generate();
    // The texts Describe and Generate show; a failure gives its message and type instead.
    std::string DescribeText();
    std::string GenerateText();

    // The parts of a start.
    Results::ResultTaskPtr GetRunTask(std::shared_ptr<const Lang::Simulations::SimulationContext> context);
    std::int32_t GetRunCount(bool live) const;
    std::int64_t GetRunTick() const;
    Results::ResultProviderList GetExperimentProviders() const;

    // Which variables keep the model from resolving, and their cycles, translated; empty when
    // none is known.
    std::string UnresolvedText() const;

    // The run settings' checks: the first failing message (translated), or empty when the
    // settings can run.
    static std::string CheckSpecs(double startTime, double stopTime, double dt, std::int32_t runCount,
                                  Tarnwell::Projects::ProjectMethod method);

    // The number texts of the settings dialog.
    static std::string ShowDouble(double value);
    // Throws std::runtime_error with the format error's message for text that is no number.
    static double ReadDouble(std::string_view text);

    Results::ResultSystemProjector* ResultProjector() const { return resultProjector_; }
    const std::shared_ptr<Results::ResultMonitor>& Monitor() const { return monitor_; }

protected:
    virtual void OnCanStartChanged(Events::EventArgs& e) { canStartChanged_.Invoke(e); }
    virtual void OnCanStopChanged(Events::EventArgs& e) { canStopChanged_.Invoke(e); }
    virtual void OnCanLaunchChanged(Events::EventArgs& e) { canLaunchChanged_.Invoke(e); }
    virtual void OnCanGenerateChanged(Events::EventArgs& e) { canGenerateChanged_.Invoke(e); }
    virtual void OnCanDescribeChanged(Events::EventArgs& e) { canDescribeChanged_.Invoke(e); }
    virtual void OnCanResetChanged(Events::EventArgs& e) { canResetChanged_.Invoke(e); }

private:
    class SubMonitor;
    void Bind();
    void Unbind();
    void CheckStart();
    void CheckStop();
    void CheckGenerate();
    void CheckDescribe();
    void CheckReset();
    void SetCanStart(bool value);
    void SetCanStop(bool value);
    void SetCanLaunch(bool value);
    void SetCanGenerate(bool value);
    void SetCanDescribe(bool value);
    void SetCanReset(bool value);
    Results::ResultSimulation* ProjectedSimulation() const;
    Results::ResultProcess& GetProcess(Results::ResultSimulation& simulation);
    void ShowLarge(const std::string& text, bool fitted = false);
    // The dialog's OK: every value in order inside one undoable action; the first unreadable box
    // ends it.
    void ApplyParameters(const std::string& start, const std::string& stop, const std::string& step,
                         const std::string& count, const std::string& seed, Tarnwell::Projects::ProjectMethod method,
                         Tarnwell::Projects::ProjectRandomness randomness);

    ProjectForm& form_;
    Tarnwell::Projects::LoggingProject* project_ = nullptr;
    std::shared_ptr<Results::ResultMonitor> monitor_;
    Results::ResultSystemProjector* resultProjector_ = nullptr;
    Names::Variables::VariableSystemProjector* variableProjector_ = nullptr;
    std::vector<Events::Subscription> subscriptions_;
    // Watched by the subscriptions on channels without a lifetime of their own.
    std::shared_ptr<const char> anchor_;
    bool canStart_ = false, canStop_ = false, canLaunch_ = false;
    bool canGenerate_ = false, canDescribe_ = false, canReset_ = false;
    Events::Multicast<Events::EventArgs> canStartChanged_, canStopChanged_, canLaunchChanged_;
    Events::Multicast<Events::EventArgs> canGenerateChanged_, canDescribeChanged_, canResetChanged_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::UI::Projects
