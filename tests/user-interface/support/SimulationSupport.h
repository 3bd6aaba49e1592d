#pragma once
// A main form over a small stock-and-flow model, a node that contributes a provider recording the
// values of every run at its stop time, and a wait on the end of a run that spins the event loop
// until the simulation commands say so.
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Iterations/IExperimentComponent.h"
#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Experiments/IExperimentProvider.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Tarnwell.Diagrams/graphs/Node.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "Tarnwell.Diagrams/ids/Id.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "OverlayProbe.h"

namespace Tarnwell::UI::Testing {

namespace Q = ::Simulation::Quendel;
namespace R = ::Simulation::Quendel::Results;
namespace X = ::Simulation::Quendel::Experiments;
namespace G = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;

// Records, per run, the value of every double result at the stop time; or fails when asked to.
class RecordingProvider final : public X::IExperimentProvider<X::ExperimentWriter> {
public:
    explicit RecordingProvider(bool fail = false) : fail_(fail) {}

    X::ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const X::ExperimentContext<X::ExperimentWriter>>& context) override {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->runs = context->Experiment->RunCount;
            shared_->values.clear();
            shared_->rendered = false;
        }
        return std::make_shared<Renderer>(shared_, fail_);
    }
    // The value of the result whose name ends with name, per run index.
    std::map<int, double> Values(const std::string& name) const {
        std::lock_guard lock(shared_->mutex);
        std::map<int, double> out;
        for (const auto& [key, v] : shared_->values)
            if (key.second.size() >= name.size() && key.second.compare(key.second.size() - name.size(), name.size(), name) == 0)
                out[key.first] = v;
        return out;
    }
    int Runs() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->runs;
    }
    bool Rendered() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->rendered;
    }

private:
    struct Shared {
        mutable std::mutex mutex;
        int runs = 0;
        bool rendered = false;
        std::map<std::pair<int, std::string>, double> values;
    };
    class Renderer final : public X::IExperimentRenderer {
    public:
        Renderer(std::shared_ptr<Shared> shared, bool fail) : shared_(std::move(shared)), fail_(fail) {}
        void BeginRendering() override {}
        Q::Eventive<Q::Disposable> Simulate(const Q::PredefinedSignalSet& predefined, const R::ResultSetPtr& results) override {
            if (fail_) throw std::runtime_error("The chart cannot be drawn.");
            auto values = R::ResultSetModule::DoubleValues(results).ToVector();
            auto shared = shared_;
            return predefined.SignalInStopTime.Subscribe([values, shared](const double&, const Q::Point& p) {
                for (const auto& v : values) {
                    double x = v.Data().Invoke(p);
                    std::lock_guard lock(shared->mutex);
                    shared->values[{p.Run->Index, v.Name()}] = x;
                }
            });
        }
        void EndRendering() override {
            std::lock_guard lock(shared_->mutex);
            shared_->rendered = true;
        }

    private:
        std::shared_ptr<Shared> shared_;
        bool fail_;
    };

    bool fail_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// A diagram node that is an experiment component, as chart nodes are.
class ProbeNode final : public G::Node, public X::Iterations::IExperimentComponent<X::ExperimentWriter> {
public:
    explicit ProbeNode(std::string id) : Node(std::move(id)) {}
    G::NodeFactory& Factory() const override;
    void AddExperimentProviders(X::Iterations::ProviderList<X::ExperimentWriter>& list) override {
        for (const auto& p : Providers) list.push_back(p);
    }
    std::vector<std::shared_ptr<X::IExperimentProvider<X::ExperimentWriter>>> Providers;
};

class ProbeFactory final : public G::NodeFactory {
public:
    static ProbeFactory& Instance() {
        static ProbeFactory f;
        return f;
    }
    const std::string& QualifiedName() const override {
        static const std::string name = "Tarnwell.Tests.ProbeNode";
        return name;
    }
    G::NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<ProbeNode>(id); }
};

inline G::NodeFactory& ProbeNode::Factory() const { return ProbeFactory::Instance(); }

struct NoDialogs final : Projects::IFileDialogs {
    std::optional<QString> open, save;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override { return open; }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override { return save; }
};

class SimulationForm {
public:
    SimulationForm() {
        Diagrams::Models::RegisterModelKinds();
        auto d = std::make_unique<NoDialogs>();
        dialogs = d.get();
        form = std::make_unique<Projects::ProjectForm>(
            [](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> {
                return Solutions::BasicSolution::Make(p);
            },
            std::move(d));
        form->Diagrams().CreateDiagram();
        graph = form->Project().Graphs().GraphAt(0);
    }
    ~SimulationForm() {
        // Nothing of a run outlives the test.
        if (form && Simulation().CanStop()) Simulation().Stop();
    }

    Projects::ProjectSimulation& Simulation() { return form->Simulation(); }

    std::shared_ptr<Sfm::StockNodeEntity> Stock(const std::string& name, const std::string& expression, double x = 200,
                                                double y = 200) {
        auto s = std::static_pointer_cast<Sfm::StockNodeEntity>(Sfm::StockNodeFactory::Instance().Create());
        s->SetLocation({x, y});
        graph->Prototypes().Add(s);
        s->SetPrototype(false);
        s->GetNamedNode()->SetName(Names::Name::FromText(name));
        s->SetExpressionText(expression);
        return s;
    }
    std::shared_ptr<Sfm::FlowNodeEntity> Inflow(Sfm::StockNode& to, const std::string& rate, const std::string& expression) {
        auto f = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
        graph->Prototypes().Add(f);
        f->SetTargetNode(&to);
        f->SkipSourceAt({to.Left() - 100, to.Top()});
        f->SetPrototype(false);
        f->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText(rate));
        f->GetRateNode()->SetExpressionText(expression);
        return f;
    }
    std::shared_ptr<Sfm::AuxiliaryNodeEntity> Aux(const std::string& name, const std::string& expression, double x = 400,
                                                  double y = 100) {
        auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
        node->SetLocation({x, y});
        graph->Prototypes().Add(node);
        node->SetPrototype(false);
        node->GetNamedNode()->SetName(Names::Name::FromText(name));
        node->SetExpressionText(expression);
        return node;
    }
    // The stock S, filled from 100 at the rate r = 1, and a probe with a recording provider.
    std::shared_ptr<RecordingProvider> Tank(bool failing = false) {
        auto s = Stock("S", "100");
        Inflow(*s, "r", "1");
        return Probe(failing);
    }
    std::shared_ptr<RecordingProvider> Probe(bool failing = false) {
        auto probe = std::static_pointer_cast<ProbeNode>(ProbeFactory::Instance().Create(Diagrams::Ids::Id::Gen()));
        auto provider = std::make_shared<RecordingProvider>(failing);
        probe->Providers.push_back(provider);
        graph->Nodes().Add(probe);
        return provider;
    }

    // Spins the event loop until the run has ended (CanStop false); false when it did not
    // end within the safety limit.
    bool WaitForRunEnd(int limitMs = 120000) {
        if (!Simulation().CanStop()) return true;
        QEventLoop loop;
        auto token = Simulation().Subscribe(&Projects::ProjectSimulation::CanStopChanged, [&] {
            if (!Simulation().CanStop()) loop.quit();
        });
        QTimer::singleShot(limitMs, &loop, [&] { loop.exit(1); });
        return loop.exec() == 0;
    }

    // The text of the overlay shown, or empty.
    QString OverlayText() { return Testing::OverlayText(*form); }
    template <class C>
    C* OverlayAs() {
        return Testing::OverlayAs<C>(*form);
    }

    NoDialogs* dialogs = nullptr;
    std::unique_ptr<Projects::ProjectForm> form;
    G::Graph* graph = nullptr;
};

}  // namespace Tarnwell::UI::Testing
