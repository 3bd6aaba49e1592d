/*
 * Lets the user choose which name a reference node stands for, by a picker shown over the form,
 * and records the choice in the graph's undo actions. ProjectReferencing keeps the initializator's
 * graphs equal to the project's. Initialize opens an action and queues a ReferenceChanger, whose
 * Start shows the picker; OK leads through SetPath to Apply, and the popup's finalization
 * completes the action. That action thus stays open across several events, and each path has to
 * leave exactly one for the finalization to complete.
 */
#include "user-interface/shell/ReferenceInitializer.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>
#include <typeinfo>

#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "Tarnwell.Diagrams/project/GraphEventArgs.h"
#include "diagram-nodes/nodes/BindingNode.h"
#include "diagram-nodes/nodes/ReferenceNode.h"
#include "model/names/NameReference.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/UiGuard.h"
#include "user-interface/pickers/NameLocationControl.h"
#include "user-interface/project/Project.h"
#include "user-interface/shell/ProjectForm.h"

namespace Tarnwell::UI::Projects {

namespace {

namespace G = Diagrams::Graphs;
namespace N = Diagrams::Nodes;

// Keeps the order of the nodes. Registering and unregistering both filter through it, so the base
// class sees the same kind of node in both.
std::vector<G::NodePtr> ReferencesAmong(std::span<const G::NodePtr> nodes) {
    std::vector<G::NodePtr> list;
    for (const G::NodePtr& n : nodes)
        if (dynamic_cast<N::ReferenceNode*>(n.get())) list.push_back(n);
    return list;
}

// The error's full text, in one write.
void WriteError(std::exception_ptr error) noexcept {
    // Describing the error can itself throw, for instance when memory runs out. The function is
    // noexcept, so letting that out would end the program.
    try {
        Utils::ErrorDescription d = Utils::DescribeError(error);
        std::string line = d.type + ": " + d.message + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    } catch (...) {
    }
}

// Whether the location names an item that is not a name space: a variable's name.
bool NamesVariable(const Names::NameLocation& location) {
    // A location lacking its name space or its path can't be resolved, so the picker doesn't
    // accept it.
    if (!location.NameSpace || !location.Path) return false;
    Names::NameReference probe(location.NameSpace);
    probe.SetPath(location.Path);
    const bool variable = probe.Target() && !dynamic_cast<Names::INameSpace*>(probe.Target());
    // The answer is taken before this line, since the target depends on the path. The path is then
    // withdrawn before the probe goes, as Apply does with its temporary reference.
    probe.SetPath(nullptr);
    return variable;
}

}  // namespace

void ProjectReferencing::ReferenceInitializator::RegisterRange(std::span<const G::NodePtr> nodes) {
    auto list = ReferencesAmong(nodes);
    if (!list.empty()) NodeInitializator::RegisterRange(list);
}

void ProjectReferencing::ReferenceInitializator::UnregisterRange(std::span<const G::NodePtr> nodes) {
    auto list = ReferencesAmong(nodes);
    if (!list.empty()) NodeInitializator::UnregisterRange(list);
}

void ProjectReferencing::ReferenceInitializator::Initialize(G::Node& node) {
    auto reference = std::dynamic_pointer_cast<N::ReferenceNode>(node.shared_from_this());
    G::Graph* graph = node.GetGraph();
    // Leaves before an action is opened, so there is nothing to complete for other nodes or for a
    // node outside a graph.
    if (!reference || !graph) return;
    // Not completed here: it stays open while the picker is shown, and the finalization in Start
    // completes it.
    graph->StartAction("Pre-initialization");
    auto changer = std::make_shared<ReferenceChanger>(reference, owner_.Form());
    // The picker opens once the operation that placed the node is over.
    QMetaObject::invokeMethod(
        &owner_.Form().TopLevel(),
        [changer] {
            // An exception must not travel out into Qt's event loop, so it is written out here.
            try {
                changer->Start();
            } catch (...) {
                WriteError(std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

// Shares ownership of the graph as well as the node, so the finalization can still reach the graph
// after the node has been withdrawn from it.
ProjectReferencing::ReferenceChanger::ReferenceChanger(std::shared_ptr<N::ReferenceNode> node, ProjectForm& form)
    : node_(std::move(node)), form_(form) {
    if (node_->GetGraph()) graph_ = node_->GetGraph()->shared_from_this();
}

void ProjectReferencing::ReferenceChanger::Start() {
    auto self = shared_from_this();
    // Shared by the filler, the OK handler and the finalization. The QPointer turns null if the
    // control is deleted first, which is why each use tests it.
    auto picker = std::make_shared<QPointer<Pickers::NameLocationControl>>();
    auto filler = [this, self, picker](Utils::OverlayPopup& popup) {
        auto* control = new Pickers::NameLocationControl;
        *picker = control;
        control->InitBackground(form_.Diagrams().TabControl());
        if (Names::NameReference* r = node_->GetNameReference()) control->SetNameLocation(r->GetLocation());
        // A reference to a diagram, or to a name that nothing bears, would stand for no
        // variable: OK waits for one.
        control->SetAcceptance(NamesVariable);
        Utils::OverlayPopup* p = &popup;
        control->CancelClick() += Events::Handler<Events::EventArgs>([p](Events::EventArgs&) { p->Close(); });
        control->OKClick() += Events::Handler<Events::EventArgs>([self, p, picker](Events::EventArgs&) {
            // Stays null when the control is gone or has no location; Apply then sets an empty
            // path.
            Names::NamePathPtr path;
            if (*picker && (*picker)->NameLocation()) path = (*picker)->NameLocation()->Path;
            // Comes before Close, because Apply has to work while the placing action is still
            // open.
            self->SetPath(path);
            p->Close();
        });
        popup.SetChild(control);
    };
    auto finalization = [self, picker] {
        // The picker lets go of the tree it held.
        if (*picker && (*picker)->NameLocation()) (*picker)->SetNameLocation(std::nullopt);
        // Completes the action opened by Initialize or, when Apply has recreated the pair, the one
        // Apply opened in its place.
        if (self->graph_) self->graph_->CompleteAction();
    };
    form_.PopupWithFinalization(filler, finalization);
}

// Holds back any error of Apply, so the OK handler goes on to close the popup.
void ProjectReferencing::ReferenceChanger::SetPath(const Names::NamePathPtr& path) {
    try {
        Apply(path);
    } catch (...) {
        WriteError(std::current_exception());
    }
}

// Points the node's reference at the path or, when its reflection is a mimic and the path leads to
// a graph node, replaces the whole pair at the same centre.
void ProjectReferencing::ReferenceChanger::Apply(const Names::NamePathPtr& path) {
    G::Graph* graph = graph_.get();
    if (!graph) return;
    // Held: breaking the placing action below withdraws the placed pair, and with it the last
    // owner of the reflection.
    std::shared_ptr<N::ReflectionNode> reflection;
    if (auto* source = dynamic_cast<N::ReflectionNode*>(node_->Relations().FindSource(N::ReflectionNode::ReflectionWithReference())))
        reflection = std::static_pointer_cast<N::ReflectionNode>(source->shared_from_this());
    // Resolves the path on the side, so the target can be examined before the node's own reference
    // changes.
    Names::NameReference temporary(graph);
    // Declared after the temporary reference and so destroyed before it: the path is withdrawn on
    // every way out, by return or by exception. The destructor catches errors because one thrown
    // during unwinding would end the program.
    struct Release {
        Names::NameReference& r;
        ~Release() {
            try {
                r.SetPath(nullptr);
            } catch (...) {
                WriteError(std::current_exception());
            }
        }
    } release{temporary};
    temporary.SetPath(path);
    if (reflection && reflection->IsMimic() && dynamic_cast<G::Node*>(temporary.Target())) {
        // The centre and the factories are read first, since BreakAction withdraws the nodes they
        // come from.
        const auto center = reflection->GetCenter();
        G::NodeFactory& referenceFactory = node_->Factory();
        G::NodeFactory& reflectionFactory = reflection->Factory();
        graph->BreakAction();
        graph->StartAction("Recreating the reference");
        N::ReferenceNodeCreator::Create(*graph, temporary, referenceFactory, reflectionFactory, center.X, center.Y);
        // Leaves the new action open on purpose: it takes the place of the broken one, and the
        // finalization completes it.
        return;
    }
    graph->StartAction("Initializing the reference");
    try {
        if (Names::NameReference* r = node_->GetNameReference()) r->SetPath(path);
    } catch (...) {
        // Completed on failure too, so this inner action never stays open; the error then goes on
        // to SetPath.
        graph->CompleteAction();
        throw;
    }
    graph->CompleteAction();
}

ProjectReferencing::ProjectReferencing(ProjectForm& form) : form_(form), initializator_(*this) {
    auto& graphs = form_.Project().Graphs();
    auto all = graphs.Graphs();
    // Graphs already in the project raise no event, so they are added here; the two handlers below
    // follow later changes.
    initializator_.Graphs().AddRange(all);
    Events::Handler<Diagrams::Graphs::GraphEventArgs> added([this](Diagrams::Graphs::GraphEventArgs& e) {
        if (e.Graph) initializator_.Graphs().Add(e.Graph->shared_from_this());
    });
    Events::Handler<Diagrams::Graphs::GraphEventArgs> removed([this](Diagrams::Graphs::GraphEventArgs& e) {
        if (e.Graph) initializator_.Graphs().Remove(*e.Graph);
    });
    graphs.GraphAdded() += added;
    graphs.GraphRemoved() += removed;
    auto* g = &graphs;
    subscriptions_.emplace_back(graphs.Lifetime().Watch(), [g, added, removed] {
        g->GraphAdded() -= added;
        g->GraphRemoved() -= removed;
    });
}

ProjectReferencing::~ProjectReferencing() {
    // The handlers capture this object, so they go first; only then are the project's graphs taken
    // out of the initializator.
    subscriptions_.clear();
    auto all = form_.Project().Graphs().Graphs();
    initializator_.Graphs().RemoveRange(all);
}

}  // namespace Tarnwell::UI::Projects
