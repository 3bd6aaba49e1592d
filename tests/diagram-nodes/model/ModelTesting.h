/*
 * Gives the tests a diagram in a test project, with helpers to place auxiliaries and links, to
 * list the project's tasks as text, and to write a graph to a string and read it back. The
 * constructor registers the kinds before the graph is made, since nodes are created and read
 * through their factories. A test usually places its variables, joins them with Link, and then
 * inspects the nodes, the tasks or the written text.
 */
#pragma once
#include <memory>
#include <string>

#include "TestProject.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "model/names/Name.h"
#include "model/tasks/TaskList.h"

// A diagram of the test project, and the steps a user takes on it.
namespace Tarnwell::Testing {

namespace Sfm = Diagrams::SFM::Nodes;

struct ModelDiagram {
    TestProject project;
    // Declared after the project, so this pointer is released before the project is destroyed.
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g;

    explicit ModelDiagram(const std::string& name = "Model") {
        Diagrams::Models::RegisterModelKinds();
        g = project.AddGraph(name);
        // Adding the graph is not to count as something a test can undo.
        project.Log().Clear();
    }

    // Placed as from the toolbar: a prototype that is normalised, with its name label renamed.
    std::shared_ptr<Sfm::AuxiliaryNodeEntity> Aux(const std::string& name, const std::string& expression = "",
                                                  double x = 100, double y = 100) {
        auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
        node->SetLocation({x, y});
        g->Prototypes().Add(node);
        node->SetPrototype(false);
        if (auto* label = node->GetNamedNode()) label->SetName(Names::Name::FromText(name));
        // An empty text sets nothing, so the variable stays without an equation and is listed as
        // undefined.
        if (!expression.empty()) node->SetExpressionText(expression);
        return node;
    }
    std::shared_ptr<Sfm::LinkNodeEntity> Link(Diagrams::Graphs::Node& from, Diagrams::Graphs::Node& to) {
        auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
        // Both ends are set while the link is still a prototype; it becomes an ordinary node only
        // when it is complete.
        g->Prototypes().Add(link);
        link->SetSourceNode(&from);
        link->SetTargetNode(&to);
        link->SetPrototype(false);
        return link;
    }
    Tasks::TaskList& Tasks() { return project.Solution().TaskList(); }
    // The tasks as "category/priority text (source)".
    std::vector<std::string> TaskTexts() {
        std::vector<std::string> out;
        // The name before a double colon is looked up among namespaces and types only, so
        // Tasks::ITask means the namespace although the member function Tasks would otherwise hide
        // it.
        for (Tasks::ITask* t : Tasks())
            out.push_back(std::to_string(static_cast<int>(t->Category())) + "/" +
                          std::to_string(static_cast<int>(t->Priority())) + " " + t->Text()->ToString() + " (" +
                          t->Source()->ToString() + ")");
        return out;
    }
};

}  // namespace Tarnwell::Testing

#include "Tarnwell.Diagrams/serialization/GraphReader.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

namespace Tarnwell::Testing {

// Inline because several test sources include this header, and each would otherwise define the
// function again.
inline std::string WriteGraphText(Diagrams::Graphs::Graph& g) {
    ::Tarnwell::Xml::XmlWriter writer;
    Diagrams::Graphs::GraphWriter::Write(writer, g);
    return writer.ToString();
}

// Adds the nodes in the text to the graph passed in. An illegal file surfaces as an exception,
// which goes through to the caller.
inline void ReadGraphText(Diagrams::Graphs::Graph& g, const std::string& text) {
    ::Tarnwell::Xml::XmlReader reader(text);
    Diagrams::Xml::XmlReaderModule::Run(reader, Diagrams::Graphs::GraphReader::load(g));
}

}  // namespace Tarnwell::Testing
