#pragma once
// A main form over a small stock-and-flow model, a node that contributes a provider recording the
// values of every run at its stop time, and a wait on the end of a run that spins the event loop
// until the simulation commands say so. The bodies live in SimulationSupport.cpp, compiled once.
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Experiments/IExperimentProvider.h"
#include "Simulation.Quendel.Experiments/ThreadPool.h"
#include "user-interface/Overlays.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "ModelNodes.h"
#include "OverlayProbe.h"

namespace Tarnwell::Diagrams::SFM::Nodes {
class AuxiliaryNodeEntity;
class FlowNodeEntity;
class StockNodeEntity;
}  // namespace Tarnwell::Diagrams::SFM::Nodes

namespace Tarnwell::UI::Testing {

namespace X = ::Simulation::Quendel::Experiments;
namespace G = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;

// Records, per run, the value of every double result at the stop time; or fails when asked to.
class RecordingProvider final : public X::IExperimentProvider<X::ExperimentWriter> {
public:
    explicit RecordingProvider(bool fail = false);
    ~RecordingProvider() override;

    X::ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const X::ExperimentContext<X::ExperimentWriter>>& context) override;
    // The value of the result whose name ends with name, per run index.
    std::map<int, double> Values(const std::string& name) const;
    int Runs() const;
    bool Rendered() const;

private:
    struct Shared;
    class Renderer;

    bool fail_;
    std::shared_ptr<Shared> shared_;
};

struct NoDialogs final : Projects::IFileDialogs {
    std::optional<QString> open, save;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override { return open; }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override { return save; }
};

// Where a form's runs execute: on the pool's threads, as in the program, or on the thread that
// presses Start, so that the run is over when Start returns and only its posted reports remain.
enum class RunThreads { Pool, CallingThread };

class SimulationForm {
public:
    explicit SimulationForm(RunThreads threads = RunThreads::Pool);
    ~SimulationForm();

    Projects::ProjectSimulation& Simulation() { return form->Simulation(); }

    std::shared_ptr<Sfm::StockNodeEntity> Stock(const std::string& name, const std::string& expression, double x = 200,
                                                double y = 200);
    std::shared_ptr<Sfm::FlowNodeEntity> Inflow(Sfm::StockNodeEntity& to, const std::string& rate, const std::string& expression);
    std::shared_ptr<Sfm::AuxiliaryNodeEntity> Aux(const std::string& name, const std::string& expression, double x = 400,
                                                  double y = 100);
    // The stock S, filled from 100 at the rate r = 1, and a probe with a recording provider.
    std::shared_ptr<RecordingProvider> Tank(bool failing = false);
    std::shared_ptr<RecordingProvider> Probe(bool failing = false);

    // Spins the event loop until the run has ended (CanStop false); false when it did not
    // end within the safety limit.
    bool WaitForRunEnd(int limitMs = 120000);

    // The text of the overlay shown, or empty.
    QString OverlayText();
    template <class C>
    C* OverlayAs() {
        return Testing::OverlayAs<C>(*form);
    }

    NoDialogs* dialogs = nullptr;
    // Outlives the form, whose runs it executes.
    std::unique_ptr<X::ThreadPool> callingThread;
    std::unique_ptr<Projects::ProjectForm> form;
    G::Graph* graph = nullptr;
};

}  // namespace Tarnwell::UI::Testing
