#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/operations/OperationActionLogger.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"
#include "model/actions/ActionLogger.h"
#include "model/names/NameItem.h"
#include "model/names/NameList.h"
#include "model/variables/solutions/Solution.h"

namespace Tarnwell::Testing {

// A project for tests, without Qt: the undo log with the operation chain of a project form, a
// graph list of logging graphs over a basic solution whose variable and result systems are
// active. Graphs join and leave the project in the order of the program's project, so their
// nodes see the solution change, enter and leave.
class TestProject : public Names::NameItem, public Names::INameSystem {
public:
    TestProject();
    ~TestProject() override;

    Names::INameCollection& Subnames() override { return graphs_; }
    Names::INameCollection& Subdomains() override { return subdomains_; }
    Names::INameSpace* NameSpace() const override { return nullptr; }
    void AddNameSpaceChanged(const Names::EventHandler&) override {}
    void RemoveNameSpaceChanged(const Names::EventHandler&) override {}

    // A new logging graph of that name, in the list and in the solution.
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> AddGraph(const std::string& name);
    void Join(const Diagrams::Graphs::GraphPtr& graph);
    void Leave(Diagrams::Graphs::Graph& graph);

    Diagrams::Graphs::GraphCollection& Graphs() { return graphs_; }
    Solutions::BasicSolution& Solution() { return *solution_; }
    Actions::ActionLogger& Log() { return log_; }
    // The records of the log as their texts, oldest first.
    std::vector<std::string> Records() const;

private:
    Diagrams::Operations::OperationContext context_{"5e1f0a2b-0000-4000-8000-000000000046"};
    Actions::ActionLogger log_;
    Diagrams::Operations::OperationActionLogger logger_{log_, context_};
    Diagrams::Operations::OperationActionRegister register_{logger_};
    Names::NameList subdomains_;
    Diagrams::Graphs::GraphCollection graphs_;
    std::unique_ptr<Solutions::BasicSolution> solution_;
};

}  // namespace Tarnwell::Testing
