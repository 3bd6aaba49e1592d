/*
 * Sets up a project around an undo log, a graph list and a solution, and moves graphs in and out
 * of it. Join and Leave raise each changing event before the field it concerns is set, and the
 * changed events once the list is up to date. AddGraph and the destructor go through them as well.
 */
#include "TestProject.h"

#include "Tarnwell.Diagrams/ids/Id.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Testing {

using Diagrams::Graphs::Graph;

TestProject::TestProject()
    : NameItem(Names::Name::FromText("Project")),
      graphs_(std::make_shared<Diagrams::Graphs::LoggingGraphBuilder>(register_, context_)) {
    register_.SetActionLogger(&log_);
    solution_ = Solutions::BasicSolution::Make(*this);
    solution_->GetVariableSystem().Activate();
    solution_->ResultSystem().Activate();
}

TestProject::~TestProject() {
    // Graphs leave while the solution is alive, so their nodes take back their tasks.
    for (const auto& g : graphs_.Graphs()) Leave(*g);
    log_.Clear();
    solution_.reset();
}

std::shared_ptr<Diagrams::Graphs::LoggingGraph> TestProject::AddGraph(const std::string& name) {
    // The cast is unchecked: it relies on the LoggingGraphBuilder given to graphs_ in the
    // constructor.
    auto g = std::static_pointer_cast<Diagrams::Graphs::LoggingGraph>(
        graphs_.Builder().CreateGraph(Diagrams::Ids::Id::Gen()));
    g->SetName(Names::Name::FromText(name));
    Join(g);
    return g;
}

void TestProject::Join(const Diagrams::Graphs::GraphPtr& graph) {
    Events::EventArgs& e = Events::EventArgs::Empty();
    graph->TriggerSolutionChanging(e);
    graph->SetSolutionCSharp(solution_.get());
    graph->TriggerProjectChanging(e);
    graph->SetProjectCSharp(this);
    graphs_.Add(graph);
    graph->TriggerProjectChanged(e);
    graph->TriggerSolutionChanged(e);
    // Entering comes last, when solution, project and list are in place; Leave raises its
    // counterpart first, while they still are.
    graph->TriggerSolutionEnter(e);
}

void TestProject::Leave(Graph& graph) {
    Events::EventArgs& e = Events::EventArgs::Empty();
    // Removal from graphs_ may drop the last other reference, and two events still follow it.
    auto keep = graph.shared_from_this();
    graph.TriggerSolutionLeave(e);
    graph.TriggerSolutionChanging(e);
    graph.SetSolutionCSharp(nullptr);
    graph.TriggerProjectChanging(e);
    graph.SetProjectCSharp(nullptr);
    graphs_.Remove(static_cast<Names::INamed*>(&graph));
    graph.TriggerProjectChanged(e);
    graph.TriggerSolutionChanged(e);
}

std::vector<std::string> TestProject::Records() const {
    std::vector<std::string> out;
    for (int i = 0; i < log_.Count(); ++i) out.push_back(log_.At(i)->ToString());
    return out;
}

}  // namespace Tarnwell::Testing
