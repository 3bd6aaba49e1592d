#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/ids/Id.h"
#include "Tarnwell.Diagrams/operations/OperationActionLogger.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"
#include "model/TestTree.h"
#include "model/actions/ActionOperator.h"
#include "model/actions/ActionScopes.h"
#include "model/names/AdapterServer.h"
#include "model/names/NameList.h"
#include "model/variables/solutions/Solution.h"

namespace Tarnwell::UI::Testing {

namespace Graphs = Diagrams::Graphs;

// A small project: its undo log, the operation context and register of its form, a logging
// graph list, and a basic solution with its variable and result systems active.
class TestProject : public Names::Testing::TestItem, public Names::INameSystem {
public:
    TestProject();
    ~TestProject() override;

    Names::INameCollection& Subnames() override { return graphs; }
    Names::INameCollection& Subdomains() override { return subdomains; }

    // A new diagram at the end of the list, added outside the undo history.
    std::shared_ptr<Graphs::Graph> AddDiagram(const std::string& name);
    Graphs::LoggingGraph& Logging(const std::shared_ptr<Graphs::Graph>& g);

    Diagrams::Operations::OperationContext ctx{"7c2d4e10-0000-4000-8000-000000000048"};
    Actions::ActionOperator log;
    Diagrams::Operations::OperationActionLogger logger{log, ctx};
    Diagrams::Operations::OperationActionRegister reg{logger};
    Graphs::LoggingGraphCollection graphs{std::make_shared<Graphs::LoggingGraphBuilder>(reg, ctx), &log};
    Names::NameList subdomains;
    std::unique_ptr<Solutions::BasicSolution> solution;
    Names::AdapterServer server{this, &graphs};
};

}  // namespace Tarnwell::UI::Testing
