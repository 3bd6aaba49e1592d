/*
 * Runs the form's project once through the variable layer and gives back named results at the stop
 * time. The run's times and method come from the project's parameters, and one collector for each
 * name goes in with the task. The calling thread pumps a monitor until the process is no longer
 * running, and only then are the collectors read.
 */
#include <gtest/gtest.h>

#include "Simulation.Quendel/Specs.h"
#include "model/variables/results/ResultProcess.h"
#include "model/variables/results/ResultSimulation.h"
#include "model/variables/results/ResultSystemProjector.h"
#include "model/variables/results/ResultTask.h"
#include "model/variables/results/ResultTesting.h"
#include "model/variables/results/StopValues.h"
#include "model/variables/solutions/Solution.h"
#include "shell/SampleForm.h"
#include "user-interface/project/ProjectParameters.h"

namespace Tarnwell::UI::Projects::SampleTesting {

namespace Q = ::Simulation::Quendel;

std::vector<double> SampleForm::StopValuesOf(const std::vector<std::string>& names) {
    Solutions::Solution& solution = form->Solution();
    const auto& parameters = form->Project().Parameters();
    std::vector<std::shared_ptr<Results::Testing::StopValues>> values;
    auto task = std::make_shared<Results::ResultTask>();
    task->Experiment.Specs = Q::Specs{parameters.StartTime(), parameters.StopTime(), parameters.DTime(),
                                      static_cast<Q::Method>(Tarnwell::Projects::ProjectMethodConverter::ToSimulationMethod(parameters.Method())),
                                      Q::SimpleGenerator{}};
    task->Experiment.RunCount = 1;
    task->Experiment.Verbose = false;
    for (const std::string& name : names) {
        // The same object sits in values and in Providers, so what the run collects through the
        // task is read below by the position of its name.
        values.push_back(std::make_shared<Results::Testing::StopValues>(name));
        task->Providers.push_back(values.back());
    }
    auto monitor = std::make_shared<Results::Testing::Monitor>();
    solution.ResultProjector().PrepareSimulation();
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(solution.ResultSystem().Simulation()->IsReady());
    Results::ResultProcess& p = solution.ResultSystem().Simulation()->GenerateProcess(monitor, 0);
    p.Start(task, 1, 0);
    while (p.IsRunning()) {
        monitor->Wait();
        monitor->Pump();
    }
    std::vector<double> out;
    // A real result of -1 looks the same as no result.
    for (const auto& v : values) out.push_back(v->Values().empty() ? -1.0 : v->Values().front());
    return out;
}

}  // namespace Tarnwell::UI::Projects::SampleTesting
