/*
 * Runs small models in a real project form and captures their results. SimulationForm's
 * constructor chooses where runs execute and takes the first graph, on which Stock, Inflow, Aux
 * and Probe then place nodes. Probe's node offers a RecordingProvider to the experiment;
 * CreateRenderer resets the state shared with its renderers, Simulate fills it at each run's stop
 * time, and the test reads it through Values, Runs and Rendered. A test places its nodes, starts
 * the run, calls WaitForRunEnd and only then reads the values.
 */
#include "support/SimulationSupport.h"

#include <QEventLoop>
#include <QTimer>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "Simulation.Quendel.Experiments.Iterations/IExperimentComponent.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "Tarnwell.Diagrams/ids/Id.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/solutions/Solution.h"

namespace Tarnwell::UI::Testing {

namespace Q = ::Simulation::Quendel;
namespace R = ::Simulation::Quendel::Results;

// Shared by the provider, its renderers and the stop-time handlers, which may run on pool threads;
// hence one mutex for all the fields. The keys of values pair a run index with a full result name.
struct RecordingProvider::Shared {
    mutable std::mutex mutex;
    int runs = 0;
    bool rendered = false;
    std::map<std::pair<int, std::string>, double> values;
};

class RecordingProvider::Renderer final : public X::IExperimentRenderer {
public:
    Renderer(std::shared_ptr<Shared> shared, bool fail) : shared_(std::move(shared)), fail_(fail) {}
    void BeginRendering() override {}
    Q::Eventive<Q::Disposable> Simulate(const Q::PredefinedSignalSet& predefined, const R::ResultSetPtr& results) override {
        // The failure comes only here, after CreateRenderer has already stored the run count and
        // cleared the old values.
        if (fail_) throw std::runtime_error("The chart cannot be drawn.");
        auto values = R::ResultSetModule::DoubleValues(results).ToVector();
        auto shared = shared_;
        // The handler copies values and the shared pointer instead of capturing the renderer, so
        // it does not depend on the renderer's lifetime.
        return predefined.SignalInStopTime.Subscribe([values, shared](const double&, const Q::Point& p) {
            for (const auto& v : values) {
                // The result is computed before the lock is taken, so parallel runs wait for each
                // other only while writing to the map.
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

RecordingProvider::RecordingProvider(bool fail) : fail_(fail), shared_(std::make_shared<Shared>()) {}
RecordingProvider::~RecordingProvider() = default;

X::ExperimentRendererPtr RecordingProvider::CreateRenderer(
    const std::shared_ptr<const X::ExperimentContext<X::ExperimentWriter>>& context) {
    {
        // Each new renderer starts from an empty record, so a provider used for a second
        // experiment does not mix in values of the first.
        std::lock_guard lock(shared_->mutex);
        shared_->runs = context->Experiment->RunCount;
        shared_->values.clear();
        shared_->rendered = false;
    }
    return std::make_shared<Renderer>(shared_, fail_);
}

// Matches by suffix: "S" finds "Diagram_1.S", but would also find "Diagram_1.XS". If several names
// match in one run, the last in name order wins, so pass enough of the name to be unique. A run
// without a match has no entry.
std::map<int, double> RecordingProvider::Values(const std::string& name) const {
    std::lock_guard lock(shared_->mutex);
    std::map<int, double> out;
    for (const auto& [key, v] : shared_->values)
        if (key.second.size() >= name.size() && key.second.compare(key.second.size() - name.size(), name.size(), name) == 0)
            out[key.first] = v;
    return out;
}

int RecordingProvider::Runs() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->runs;
}

bool RecordingProvider::Rendered() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->rendered;
}

namespace {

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

// Defined after ProbeFactory because the body needs that class complete.
G::NodeFactory& ProbeNode::Factory() const { return ProbeFactory::Instance(); }

}  // namespace

// The node enters the graph as a prototype and SetPrototype(false) then makes it an ordinary one;
// the name is given only after that. An empty name leaves the node's name untouched.
std::shared_ptr<G::Node> PlaceAuxiliary(G::Graph& graph, double x, double y, const std::string& name) {
    Diagrams::Models::RegisterModelKinds();
    auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
    node->SetLocation({x, y});
    graph.Prototypes().Add(node);
    node->SetPrototype(false);
    if (!name.empty()) node->GetNamedNode()->SetName(Names::Name::FromText(name));
    return node;
}

namespace {

// The shell's solution whose runs go to a pool of the test's.
class PoolSolution final : public Solutions::BasicSolution {
public:
    // Construct is called on the finished object: a virtual call made during the base constructor
    // would not reach the CreateResultSystem override below, and pool_ would not be bound yet.
    static std::unique_ptr<Solutions::Solution> Make(Names::INameSystem& names, X::ThreadPool& pool) {
        std::unique_ptr<PoolSolution> solution(new PoolSolution(names, pool));
        solution->Construct();
        return solution;
    }

private:
    PoolSolution(Names::INameSystem& names, X::ThreadPool& pool) : BasicSolution(names), pool_(pool) {}
    std::unique_ptr<Results::ResultSystem> CreateResultSystem(Names::INameTranslator& translator) override {
        Results::ResultDriver driver = Results::ResultDriver::Default();
        driver.Pool = &pool_;
        return std::make_unique<Results::BasicResultSystem>(translator, std::move(driver));
    }

    // Borrowed, and handed on to the result driver by address, so the pool must outlive the
    // solution.
    X::ThreadPool& pool_;
};

}  // namespace

SimulationForm::SimulationForm(RunThreads threads) {
    Diagrams::Models::RegisterModelKinds();
    auto d = std::make_unique<NoDialogs>();
    // Taken before d is moved into the form, so that tests can still set the dialogs' answers.
    dialogs = d.get();
    if (threads == RunThreads::CallingThread) callingThread = X::ThreadPool::OnCallingThread();
    // Null for RunThreads::Pool, which makes the lambda below choose the plain BasicSolution with
    // its default driver.
    X::ThreadPool* pool = callingThread.get();
    form = std::make_unique<Projects::ProjectForm>(
        [pool](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> {
            if (pool) return PoolSolution::Make(p, *pool);
            return Solutions::BasicSolution::Make(p);
        },
        std::move(d));
    form->Diagrams().CreateDiagram();
    // Relies on the diagram created just above; the pointer is not owning.
    graph = form->Project().Graphs().GraphAt(0);
}

SimulationForm::~SimulationForm() {
    // Nothing of a run outlives the test.
    if (form && Simulation().CanStop()) Simulation().Stop();
}

std::shared_ptr<Sfm::StockNodeEntity> SimulationForm::Stock(const std::string& name, const std::string& expression, double x,
                                                            double y) {
    auto s = std::static_pointer_cast<Sfm::StockNodeEntity>(Sfm::StockNodeFactory::Instance().Create());
    s->SetLocation({x, y});
    graph->Prototypes().Add(s);
    s->SetPrototype(false);
    s->GetNamedNode()->SetName(Names::Name::FromText(name));
    s->SetExpressionText(expression);
    return s;
}

// The flow is connected at both ends while it is still a prototype. The name and the expression
// belong to its rate node, not to the flow itself.
std::shared_ptr<Sfm::FlowNodeEntity> SimulationForm::Inflow(Sfm::StockNodeEntity& to, const std::string& rate,
                                                            const std::string& expression) {
    auto f = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
    graph->Prototypes().Add(f);
    f->SetTargetNode(&to);
    // The flow has no source node, so its open end is put 100 to the left of the stock: for a
    // Left() of 200, at x = 100.
    f->SkipSourceAt({to.Left() - 100, to.Top()});
    f->SetPrototype(false);
    f->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText(rate));
    f->GetRateNode()->SetExpressionText(expression);
    return f;
}

std::shared_ptr<Sfm::AuxiliaryNodeEntity> SimulationForm::Aux(const std::string& name, const std::string& expression, double x,
                                                              double y) {
    auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
    node->SetLocation({x, y});
    graph->Prototypes().Add(node);
    node->SetPrototype(false);
    node->GetNamedNode()->SetName(Names::Name::FromText(name));
    node->SetExpressionText(expression);
    return node;
}

std::shared_ptr<RecordingProvider> SimulationForm::Tank(bool failing) {
    auto s = Stock("S", "100");
    Inflow(*s, "r", "1");
    return Probe(failing);
}

// The provider is shared by the node and the caller, so the caller can read the records after the
// run. The cast holds because ProbeFactory creates nothing but ProbeNode.
std::shared_ptr<RecordingProvider> SimulationForm::Probe(bool failing) {
    auto probe = std::static_pointer_cast<ProbeNode>(ProbeFactory::Instance().Create(Diagrams::Ids::Id::Gen()));
    auto provider = std::make_shared<RecordingProvider>(failing);
    probe->Providers.push_back(provider);
    graph->Nodes().Add(probe);
    return provider;
}

bool SimulationForm::WaitForRunEnd(int limitMs) {
    // Without this check a run that is already over would raise no further change, and the loop
    // would spin until the limit.
    if (!Simulation().CanStop()) return true;
    QEventLoop loop;
    auto token = Simulation().Subscribe(&Projects::ProjectSimulation::CanStopChanged, [&] {
        if (!Simulation().CanStop()) loop.quit();
    });
    // The loop is the timer's context object, so a run that ends first takes the pending timeout
    // away with the loop. Code 1 marks the timeout, while quit() gives 0.
    QTimer::singleShot(limitMs, &loop, [&] { loop.exit(1); });
    return loop.exec() == 0;
}

// The qualification is needed because the member's own name hides the free function template.
QString SimulationForm::OverlayText() { return Testing::OverlayText(*form); }

}  // namespace Tarnwell::UI::Testing
