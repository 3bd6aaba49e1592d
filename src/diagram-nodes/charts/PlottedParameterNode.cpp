/*
 * Gives a plot node its list of plotted parameters, which is stored in the node's XML and
 * activated when the node enters a solution. A change of the list first runs the logging base
 * handler and then PostProcess, which unsettles and rechecks the template if the node is
 * interactive, has a template and its list is active. Entering a solution provides the list's
 * entry where needed before activating the list, and leaving goes the other way round. The flags
 * activated_ and reduced_ keep these steps from being repeated.
 */
#include "diagram-nodes/charts/PlottedParameterNode.h"

#include <vector>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "diagram-nodes/layers/LayerXml.h"
#include "model/names/Name.h"
#include "model/names/NameReference.h"

namespace Tarnwell::Diagrams::Charts {

PlottedParameterNode::PlottedParameterNode(std::string id, const Graphs::NodeFactory& factory)
    : PlotNode(std::move(id), factory) {
    auto builder = std::make_shared<Parameters::LoggingReferenceParameterBuilder>(this);
    parameters_ = std::make_shared<SubParameterList>(std::move(builder), *this);
}

// The list is shared through PlottedParameters and can outlive the node, which is why its handlers
// test node_ before they call back.
PlottedParameterNode::~PlottedParameterNode() {
    parameters_->Release();
    if (activated_) parameters_->UnsetActivated();
}

std::shared_ptr<Parameters::IReferenceParameterList> PlottedParameterNode::PlottedParameters() { return parameters_; }

template <class Args>
void PlottedParameterNode::PostProcess(const char* text, bool counted, void (PlottedParameterNode::*hook)(Args&),
                                       Args& e) {
    // Outside interactive work, without a template or with an inactive list, the change only
    // reaches the hook: no operation is opened and the template is left alone.
    if (!IsInteractive() || !PlotTemplate() || !parameters_->IsActivated()) {
        (this->*hook)(e);
        return;
    }
    Graphs::OperationScope operation(*this, text, true);
    Plots::PlottingSuspension suspension(*this);
    // Comes before the hook, with the check after it, so that the template is judged by the state
    // the hook leaves behind. The callers pass true for adding, removing and moving, and false for
    // renaming and re-targeting.
    UnsettleTemplate(counted);
    (this->*hook)(e);
    CheckPlotTemplate();
    // Plotting resumes before the operation completes, so whatever the resumption sets off still
    // falls inside the operation.
    suspension.Resume();
    operation.Complete();
}

void PlottedParameterNode::SubParameterList::OnParameterAdded(const Parameters::IParameterPtr& parameter, int index) {
    LoggingReferenceParameterList::OnParameterAdded(parameter, index);
    if (!node_) return;
    // The arguments live on the stack and hold a plain pointer, so a hook must not keep them
    // beyond the call.
    Parameters::IndexedParameterEventArgs e(parameter.get(), index);
    node_->PostProcess("Post-processing of adding the parameter", true, &PlottedParameterNode::OnPlottedParameterAdded, e);
}

void PlottedParameterNode::SubParameterList::OnParameterRemoved(const Parameters::IParameterPtr& parameter, int index) {
    LoggingReferenceParameterList::OnParameterRemoved(parameter, index);
    if (!node_) return;
    Parameters::IndexedParameterEventArgs e(parameter.get(), index);
    node_->PostProcess("Post-processing of removing the parameter", true,
                       &PlottedParameterNode::OnPlottedParameterRemoved, e);
}

void PlottedParameterNode::SubParameterList::OnParameterRenamed(const Parameters::IParameterPtr& parameter,
                                                                const Names::NamePathPtr& oldName,
                                                                const Names::NamePathPtr& newName, int oldIndex,
                                                                int newIndex) {
    LoggingReferenceParameterList::OnParameterRenamed(parameter, oldName, newName, oldIndex, newIndex);
    if (!node_) return;
    Parameters::IndexedParameterRenameArgs e(parameter.get(), oldName, newName, oldIndex, newIndex);
    node_->PostProcess("Post-processing of renaming the parameter", false,
                       &PlottedParameterNode::OnPlottedParameterRenamed, e);
}

void PlottedParameterNode::SubParameterList::OnParameterMoved(const Parameters::IParameterPtr& parameter, int oldIndex,
                                                              int newIndex) {
    LoggingReferenceParameterList::OnParameterMoved(parameter, oldIndex, newIndex);
    if (!node_) return;
    Parameters::IndexedParameterMoveArgs e(parameter.get(), oldIndex, newIndex);
    node_->PostProcess("Post-processing of moving the parameter", true, &PlottedParameterNode::OnPlottedParameterMoved,
                       e);
}

void PlottedParameterNode::SubParameterList::OnParameterReTargeted(Parameters::ReferenceParameter* parameter,
                                                                   Names::INamed* oldTarget, Names::INamed* newTarget) {
    LoggingReferenceParameterList::OnParameterReTargeted(parameter, oldTarget, newTarget);
    if (!node_) return;
    Parameters::ParameterReTargetArgs e(parameter, oldTarget, newTarget);
    node_->PostProcess("Post-processing of re-targeting the parameter", false,
                       &PlottedParameterNode::OnPlottedParameterReTargeted, e);
}

// Activation

void PlottedParameterNode::Activate() {
    PlotNode::Activate();
    Graphs::Graph* g = GetGraph();
    // A modeling graph serves as the entry itself. For other graphs the entry is found in
    // OnSolutionEnter.
    if (g && g->IsModeling()) parameters_->SetParameterEntry(g);
}

void PlottedParameterNode::OnSolutionEnter(Events::EventArgs& args) {
    PlotNode::OnSolutionEnter(args);
    Graphs::Graph* g = GetGraph();
    if (g && !g->IsModeling() && g->NameSpace()) {
        // The graph as its name space sees it, found once by path.
        Names::NameReference reference(g->NameSpace());
        reference.SetPath(Names::NamePath::FromNamed(g, dynamic_cast<Names::INamed*>(g->NameSpace())));
        // If the path leads to nothing, or to something that is not a name space, the cast gives
        // null and the list is left without an entry.
        parameters_->SetParameterEntry(dynamic_cast<Names::INameSpace*>(reference.Target()));
        reference.SetPath(nullptr);
    }
    // Comes after the entry is set, so that the list is not activated with an outdated one.
    if (IsAttached()) ActivateParameters();
}

void PlottedParameterNode::OnSolutionLeave(Events::EventArgs& args) {
    PlotNode::OnSolutionLeave(args);
    // Deactivated before the entry is taken away, so that an active list does not lose its entry.
    // A modeling graph stays the entry, since Activate set it independently of the solution.
    if (IsAttached() && activated_) DeactivateParameters();
    Graphs::Graph* g = GetGraph();
    if (g && !g->IsModeling()) parameters_->SetParameterEntry(nullptr);
}

void PlottedParameterNode::ActivateParameters() {
    if (!GetSolution() || activated_) return;
    // The list is reduced once, before its first activation, and again only after
    // UnsafeCopyContents has replaced its items. Later activations skip this step.
    if (!reduced_) {
        parameters_->Reduce();
        reduced_ = true;
    }
    parameters_->SetActivated();
    activated_ = true;
}

void PlottedParameterNode::DeactivateParameters() {
    // Keeps each UnsetActivated paired with an earlier SetActivated; the destructor relies on the
    // same flag.
    if (!activated_) return;
    parameters_->UnsetActivated();
    activated_ = false;
}

// Contents

void PlottedParameterNode::UnsafeCopyContents(const Graphs::Node& source) {
    PlotNode::UnsafeCopyContents(source);
    if (const auto* other = dynamic_cast<const PlottedParameterNode*>(&source)) {
        parameters_->Clear();
        parameters_->Import(other->parameters_->Items());
        // The imported items have not been reduced here yet, so the next activation has to do it.
        reduced_ = false;
    }
}

void PlottedParameterNode::WriteContents(::Tarnwell::Xml::XmlWriter& writer) {
    PlotNode::WriteContents(writer);
    if (parameters_->Count() == 0) return;
    writer.WriteStartElement("ref-nodes");
    for (const Parameters::IParameterPtr& p : parameters_->Items()) {
        writer.WriteStartElement("ref-node");
        // A parameter without a path still gets its empty ref-node, which keeps its place in the
        // order. A path of two names becomes one ref-node with two text elements.
        if (Names::NamePathPtr path = p->ParameterName())
            for (const Names::Name& name : *path) writer.WriteElementString("text", name.Text());
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

bool PlottedParameterNode::ReadInnerContents(Xml::PullReader& reader) {
    // Other elements belong to the base class. An empty list is written without a ref-nodes
    // element, so reading such a node does not come past this line and leaves the list untouched.
    if (!reader.IsAtElement("ref-nodes")) return PlotNode::ReadInnerContents(reader);
    parameters_->Clear();
    ::Tarnwell::Layers::LayerXml::ScanChildren(reader, [&](Xml::PullReader& r) {
        if (!r.IsAtElement("ref-node")) return;
        std::vector<Names::Name> names;
        ::Tarnwell::Layers::LayerXml::ScanChildren(r, [&](Xml::PullReader& t) {
            if (t.IsAtElement("text")) names.push_back(Names::Name::FromText(::Tarnwell::Layers::LayerXml::ReadText(t)));
        });
        // A ref-node without text elements becomes a parameter with a null path, the counterpart
        // of what WriteContents writes for one.
        parameters_->Add(names.empty() ? Names::NamePathPtr() : std::make_shared<const Names::NamePath>(std::move(names)));
    });
    return true;
}

}  // namespace Tarnwell::Diagrams::Charts
