#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "model/actions/ActionLogger.h"
#include "model/actions/ActionScopes.h"
#include "model/variables/solutions/Solution.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/Subdomain.h"

// The project of a main form with its action log, operation context and register, made in the
// order the form makes them; the project goes before the log.
namespace Tarnwell::Projects::Testing {

struct Form {
    Diagrams::Operations::OperationContext context{"7b3c2f00-0000-4000-8000-000000000051"};
    Actions::ActionLogger log;
    Diagrams::Operations::OperationActionLogger operationLogger{log, context};
    Diagrams::Operations::OperationActionRegister operationRegister{operationLogger};
    std::unique_ptr<LoggingProject> project;

    // With the whole model behind the project, or none.
    explicit Form(bool solution = true) {
        operationRegister.SetActionLogger(&log);
        SolutionFactory factory;
        if (solution)
            factory = [](Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); };
        project = std::make_unique<LoggingProject>(factory, operationRegister, context);
        if (Solutions::Solution* s = project->Solution()) s->GetVariableSystem().Activate();
        {
            Actions::LoggingSuspension quiet(*project);
            project->SetName(Names::Name::FromText("Model 1"));
        }
    }
    ~Form() {
        project.reset();
        log.Clear();
    }

    // A diagram added to the project without an undo step.
    Diagrams::Graphs::GraphPtr AddDiagram(const std::string& id, const std::string& name) {
        Actions::LoggingSuspension quiet(*project), quietLog(log);
        Diagrams::Graphs::GraphPtr graph = project->Graphs().Builder().CreateGraph(id);
        graph->SetName(Names::Name::FromText(name));
        project->Graphs().Add(graph);
        return graph;
    }

    // Reads a document as the file commands do: without logging, the model, the log and the
    // operation context cleared first.
    void Load(const std::string& xml) {
        Actions::LoggingSuspension quiet(*project), quietLog(log);
        project->SubdomainList().Clear();
        project->Graphs().Clear();
        log.Clear();
        context.Clear();
        project->LoadXml(xml);
    }
    std::string LoadError(const std::string& xml) {
        try {
            Load(xml);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    // How many top-level steps the log can undo, leaving it as it was.
    int Steps() {
        int n = 0;
        while (log.CanUndo()) {
            log.Undo();
            ++n;
        }
        for (int i = 0; i < n; ++i) log.Redo();
        return n;
    }
};

// A document with the project element and the given content.
inline std::string Document(const std::string& content, const std::string& attributes = " text=\"Model 1\"") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project" + attributes + ">" + content + "</project>";
}

}  // namespace Tarnwell::Projects::Testing
