#include <stdexcept>

#include "Tarnwell.Diagrams/ids/Id.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"
#include "Tarnwell.Diagrams/serialization/GraphReader.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "model/actions/Action.h"
#include "model/names/LoggingNameList.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/solutions/Solution.h"
#include "platform/PerClass.h"
#include "platform/XmlException.h"
#include "model/actions/KeepingAction.h"

namespace Tarnwell::Diagrams::Graphs {

using Names::INamed;

// Builders

GraphPtr GraphBuilder::CreateGraph(const std::string& id) { return std::make_shared<Graph>(id); }

GraphPtr LoggingGraphBuilder::CreateGraph(const std::string& id) { return LoggingGraph::Create(id, register_, context_); }

// GraphCollection

GraphCollection::GraphCollection(std::shared_ptr<GraphBuilder> builder) : builder_(std::move(builder)) {
    if (!builder_) throw std::invalid_argument("Value cannot be null. (Parameter 'builder')");
}

GraphCollection::~GraphCollection() = default;

bool GraphCollection::Contains(const Graph& graph) const { return IndexOf(graph) >= 0; }

int GraphCollection::IndexOf(const Graph& graph) const {
    return Names::NameList::IndexOf(static_cast<const INamed*>(&graph));
}

Graph* GraphCollection::GraphAt(int index) const { return dynamic_cast<Graph*>(At(index)); }

std::vector<GraphPtr> GraphCollection::Graphs() const {
    std::vector<GraphPtr> out;
    out.reserve(Items().size());
    for (INamed* item : Items())
        if (auto* g = dynamic_cast<Graph*>(item)) out.push_back(g->shared_from_this());
    return out;
}

void GraphCollection::Clear() {
    try {
        Names::NameList::Clear();
    } catch (...) {
        OnClearFailed();
        throw;
    }
}

std::unique_ptr<Names::IndexedNameEventArgs> GraphCollection::GetNameEventArgs(INamed* item, int index) {
    return std::make_unique<GraphEventArgs>(item, index, dynamic_cast<Graph*>(item));
}

std::unique_ptr<Names::IndexedNameChangeArgs> GraphCollection::GetNameChangeArgs(INamed* item, int index,
                                                                                 const Names::Name& oldName,
                                                                                 const Names::Name& newName) {
    return std::make_unique<GraphRenameArgs>(item, index, oldName, newName, dynamic_cast<Graph*>(item));
}

std::unique_ptr<Names::IndexedNameProbeArgs> GraphCollection::GetNameProbeArgs(INamed* item, int index,
                                                                               const Names::Name& oldName,
                                                                               const Names::Name& newName) {
    return std::make_unique<GraphProbeArgs>(item, index, oldName, newName, dynamic_cast<Graph*>(item));
}

std::unique_ptr<Names::IndexedNameMoveArgs> GraphCollection::GetNameMoveArgs(INamed* item, int oldIndex,
                                                                             int newIndex) {
    return std::make_unique<GraphMoveArgs>(item, oldIndex, newIndex, dynamic_cast<Graph*>(item));
}

void GraphCollection::OnNameChanged(Names::IndexedNameChangeArgs& e) {
    Names::NameList::OnNameChanged(e);
    if (auto* g = dynamic_cast<GraphRenameArgs*>(&e)) graphRenamed_.Invoke(*g);
}

void GraphCollection::OnNameMoved(Names::IndexedNameMoveArgs& e) {
    Names::NameList::OnNameMoved(e);
    if (auto* g = dynamic_cast<GraphMoveArgs*>(&e)) graphMoved_.Invoke(*g);
}

void GraphCollection::OnNameAdded(Names::IndexedNameEventArgs& e) {
    if (auto* g = dynamic_cast<Graph*>(e.Item)) owned.emplace(g, g->shared_from_this());
    Names::NameList::OnNameAdded(e);
    if (auto* g = dynamic_cast<GraphEventArgs*>(&e)) graphAdded_.Invoke(*g);
}

void GraphCollection::OnNameRemoved(Names::IndexedNameEventArgs& e) {
    // Held until the handlers are done with it.
    GraphPtr released;
    if (auto it = owned.find(dynamic_cast<Graph*>(e.Item)); it != owned.end()) {
        released = std::move(it->second);
        owned.erase(it);
    }
    Names::NameList::OnNameRemoved(e);
    if (auto* g = dynamic_cast<GraphEventArgs*>(&e)) graphRemoved_.Invoke(*g);
}

void GraphCollection::WriteXml(::Tarnwell::Xml::XmlWriter& writer) {
    if (Count() == 0) return;
    writer.WriteStartElement("graphs");
    for (INamed* item : Items()) GraphWriter::Write(writer, dynamic_cast<Graph&>(*item));
    writer.WriteEndElement();
}

void GraphCollection::WriteModel(::Tarnwell::Xml::XmlWriter& writer) {
    if (Count() == 0) return;
    writer.WriteComment(" The following section is auto-generated. Do not edit this! ");
    writer.WriteStartElement("model");
    for (INamed* item : Items()) GraphWriter::WriteModel(writer, dynamic_cast<Graph&>(*item));
    writer.WriteEndElement();
}

bool GraphCollection::ReadXml(Xml::PullReader& reader) { return Read(reader, false); }
bool GraphCollection::ReadLegacyXml(Xml::PullReader& reader) { return Read(reader, true); }

bool GraphCollection::Read(Xml::PullReader& reader, bool legacy) {
    if (!reader.IsAtElement(legacy ? "diagrams" : "graphs")) return false;
    Clear();
    const char* child = legacy ? "diagram" : "graph";
    ::Tarnwell::Xml::VisitChildren(reader, [&](Xml::PullReader& r) {
        if (!r.IsAtElement(child)) return;
        std::string id;
        if (legacy) {
            id = Ids::Id::Gen();
        } else {
            std::optional<std::string> guid = r.GetAttribute("guid");
            if (!guid) throw ::Tarnwell::Xml::XmlException("Missing attribute guid", r.LineNumber(), r.LinePosition());
            id = std::move(*guid);
        }
        GraphPtr graph = builder_->CreateGraph(id);
        Xml::XmlReaderModule::Run(r, legacy ? GraphReader::loadLegacy(*graph) : GraphReader::load(*graph));
        if (Names::NameList::IndexOf(graph->GetName()) >= 0)
            throw ::Tarnwell::Xml::XmlException("The repeated graph name: " + graph->GetName().Text(), r.LineNumber(),
                                                r.LinePosition());
        Add(graph);
    });
    return true;
}

// LoggingGraphCollection

std::shared_ptr<const void> LoggingGraphCollection::Kept(INamed* item) {
    auto* graph = dynamic_cast<Graph*>(item);
    return graph ? std::shared_ptr<const void>(graph->shared_from_this()) : nullptr;
}

// ModelGraph

ModelGraph::ModelGraph(std::string id) : Graph(std::move(id)) {}

ModelGraph::~ModelGraph() = default;

namespace {

Names::NameRange NamedOf(std::span<const NodePtr> nodes) {
    Names::NameRange named;
    for (const NodePtr& n : nodes)
        if (auto* item = PerClass::CrossCast<INamed>(n.get())) named.push_back(item);
    return named;
}

}  // namespace

void ModelGraph::NodeNames::OnNameProbing(Names::NameProbeArgs& e) {
    Names::NameSet::OnNameProbing(e);
    if (e.Accepted && e.NewName == graph_.GetName()) e.Accepted = false;
}

void ModelGraph::OnNameProbing(Names::NameProbeArgs& args) {
    Graph::OnNameProbing(args);
    if (args.Accepted && subnames_.Contains(args.NewName)) args.Accepted = false;
}

void ModelGraph::OnNodeRangeAdding(NodeRangeEventArgs& args) {
    Graph::OnNodeRangeAdding(args);
    // A newcomer whose name is taken is renumbered, so pasted variables get fresh names.
    Names::NameRange named = NamedOf(args.Nodes);
    if (!named.empty()) subnames_.AddRange(named);
}

void ModelGraph::OnNodeRangeRemoved(NodeRangeEventArgs& args) {
    Names::NameRange named = NamedOf(args.Nodes);
    if (!named.empty()) subnames_.RemoveRange(named);
    Graph::OnNodeRangeRemoved(args);
}

void ModelGraph::OnSolutionEnter(EventArgs& args) {
    Graph::OnSolutionEnter(args);
    Solutions::Solution* solution = GetSolution();
    if (space_ || !solution) return;
    space_ = solution->GetVariableSystem().Spaces().Item(static_cast<const INamed*>(this));
    if (space_) space_->SetComplete();
}

void ModelGraph::OnSolutionLeave(EventArgs& args) {
    Graph::OnSolutionLeave(args);
    if (!space_ || !GetSolution()) return;
    Names::Variables::VariableSpace* space = space_;
    space_ = nullptr;
    space->UnsetComplete();
}

// LoggingGraph

LoggingGraph::LoggingGraph(Token, std::string id)
    : ModelGraph(std::move(id)), recorder_(static_cast<Actions::IActionLogger*>(this)) {
    recorder_.AddRecordStarted(Actions::ActionEventHandler([this](Actions::ActionEventArgs& e) { OnRecordStarted(e); }));
    recorder_.AddRecordCompleted(
        Actions::ActionEventHandler([this](Actions::ActionEventArgs& e) { OnRecordCompleted(e); }));
}

void LoggingGraph::BeginOperation(const std::string& message, bool append) {
    ModelGraph::BeginOperation(message, append);
    if (++operationDepth_ != 1 || append || !IsRecording()) return;
    operationRecord_ = std::make_shared<Actions::OpenAction>(message);
    Actions::ActionEventArgs e(operationRecord_);
    OnRecordStarted(e);
}

void LoggingGraph::EndOperation(bool prepend) {
    if (operationDepth_ > 0 && --operationDepth_ == 0 && operationRecord_) {
        Actions::ActionEventArgs e(std::move(operationRecord_));
        operationRecord_.reset();
        try {
            OnRecordCompleted(e);
        } catch (...) {
            // The bracket still closes: an open group would swallow every later step.
            ModelGraph::EndOperation(prepend);
            throw;
        }
    }
    ModelGraph::EndOperation(prepend);
}

void LoggingGraph::CancelOperation() {
    if (operationDepth_ > 0 && --operationDepth_ == 0) operationRecord_.reset();
    ModelGraph::CancelOperation();
}

std::shared_ptr<LoggingGraph> LoggingGraph::Create(std::string id, Operations::OperationActionRegister& operationRegister,
                                                   Operations::OperationContext& context) {
    auto graph = std::make_shared<LoggingGraph>(Token{}, std::move(id));
    graph->SetActiveContext(&context);
    graph->SetOperationActionRegisterCSharp(&operationRegister);
    return graph;
}

}  // namespace Tarnwell::Diagrams::Graphs
