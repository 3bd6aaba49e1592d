/*
 * Runs the edit commands of one diagram and keeps their enabled flags up to date. Observers of the
 * selection, the nodes and the graph lead to the check methods, which store each flag through Set
 * and so raise its change event. The commands themselves work on the diagram's graph and on the
 * shared buffer graph: Copy and Cut fill the buffer, Paste takes fresh copies from it. A count of
 * edit blocks disables all commands and suspends undo and redo while it is above zero.
 */
#include "Tarnwell.Diagrams.Controls/editor/DiagramCommander.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramBuffer.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramObserver.h"
#include "Tarnwell.Diagrams.Controls/editor/Moving.h"
#include "Tarnwell.Diagrams.Controls/rendering/Stepper.h"
#include "model/actions/ActionLogger.h"

namespace Tarnwell::Diagrams::Controls {

using Geometric::MovingPhase;

namespace {

Graphs::Graph& BufferGraph() { return *DiagramBuffer::Instance().Diagram().Graph(); }

// Moves nodes that are in no graph yet exactly as a completed drag would.
void Shift(const Graphs::NodeRange& nodes, double dx, double dy) {
    std::vector<Geometric::IMovingTarget*> movers;
    // Nodes without the diagram role, or with nothing movable, are passed over and keep their
    // place.
    for (const Graphs::NodePtr& n : nodes)
        if (auto* d = dynamic_cast<IDiagramNode*>(n.get()))
            if (Geometric::IMovable* m = Moving::MovableOf(*d)) movers.push_back(&m->Mover());
    // All movers enter Init before the first location changes, and the closing phases run only
    // after the last one has moved, so the nodes go through the move as one group.
    Moving::SetPhases(movers, {MovingPhase::Init});
    for (Geometric::IMovingTarget* t : movers) {
        Geometric::Point p = t->Location();
        t->SetLocation({p.X + dx, p.Y + dy});
    }
    Moving::SetPhases(movers, {MovingPhase::Prepare, MovingPhase::Update, MovingPhase::Commit, MovingPhase::Zero});
}

// The grid step that brings the centre of b to c on one axis; a damaged bound moves nothing.
double Offset(double c, double start, double size) {
    // With c = 400, start = 100 and size = 200 the centre of b is 200, so a distance of 200 goes
    // to the stepper.
    double d = Rendering::Stepper::StepDiscrete(c - (start + 0.5 * size));
    return std::isfinite(d) ? d : 0;
}

}  // namespace

// Each command reads its flag through a lambda on this object and shares the matching change event
// and the lifetime, so the commands depend on the commander staying alive.
DiagramCommander::DiagramCommander(Controls::Diagram& diagram)
    : diagram_(diagram),
      cut_([this] { DoCut(); }, [this] { return canCut_; }, cutChanged_, lifetime_),
      copy_([this] { DoCopy(); }, [this] { return canCopy_; }, copyChanged_, lifetime_),
      paste_([this] { DoPaste(); }, [this] { return canPaste_; }, pasteChanged_, lifetime_),
      delete_([this] { DoDelete(); }, [this] { return canDelete_; }, deleteChanged_, lifetime_),
      selectAll_([this] { DoSelectAll(); }, [this] { return canSelectAll_; }, selectAllChanged_, lifetime_) {
    auto ignore = IObserver<bool>{};
    selectionStream_ = DiagramObserver::observeSelectedNodes(
        [this](Graphs::SelectedNodeCollection& selected) {
            SelectionCheck(selected);
            return true;
        },
        diagram_)(ignore);
    allNodesStream_ = DiagramObserver::observeAllNodes(
        [this](Graphs::NodeCollection& nodes, Graphs::SelectedNodeCollection& selected) {
            AllNodesCheck(nodes, selected);
            return true;
        },
        diagram_)(ignore);
    // Paste needs a graph to paste into, so its enablement follows the graph too.
    IObserver<Events::EventArgs*> graphChanged;
    graphChanged.OnNext = [this](Events::EventArgs* const&) { BufferCheck(); };
    graphChanged_ = Control::Observable::fromEvent<Events::EventArgs>(
        diagram_, [](Controls::Diagram& d) -> auto& { return d.GraphChanged(); })(graphChanged);
}

DiagramCommander::~DiagramCommander() { Dispose(); }

// The observers' callbacks capture this object, so the destructor drops them here while the
// members they use still exist.
void DiagramCommander::Dispose() {
    selectionStream_.Reset();
    allNodesStream_.Reset();
    graphChanged_.Reset();
}

void DiagramCommander::Set(bool& flag, bool value, Events::Multicast<Events::EventArgs>& changed) {
    if (flag == value) return;
    // Stored before the event is raised, so a handler that asks CanExecute already gets the new
    // answer.
    flag = value;
    Events::EventArgs e;
    changed.Invoke(e);
}

void DiagramCommander::SelectionCheck(Graphs::SelectedNodeCollection& selected) {
    bool any = selected.Count() > 0 && editBlocks_ == 0;
    Set(canCut_, any, cutChanged_);
    Set(canCopy_, any, copyChanged_);
    Set(canDelete_, any, deleteChanged_);
}

void DiagramCommander::AllNodesCheck(Graphs::NodeCollection& nodes, Graphs::SelectedNodeCollection& selected) {
    // Enabled while something is left to select: 3 of 5 selected enables it, 5 of 5 or an empty
    // graph does not.
    Set(canSelectAll_, selected.Count() < nodes.Count() && editBlocks_ == 0, selectAllChanged_);
}

void DiagramCommander::BufferCheck() {
    const Graphs::GraphPtr& buffer = DiagramBuffer::Instance().Diagram().Graph();
    if (!buffer) return;
    Set(canPaste_, diagram_.Graph() != nullptr && buffer->Nodes().Count() > 0 && editBlocks_ == 0, pasteChanged_);
}

void DiagramCommander::Update() {
    if (const Graphs::GraphPtr& g = diagram_.Graph()) {
        SelectionCheck(g->SelectedNodes());
        AllNodesCheck(g->Nodes(), g->SelectedNodes());
    }
    BufferCheck();
}

void DiagramCommander::SuspendEdit() {
    // The count goes up before Update so that the checks see the block. Only the step from 0 to 1
    // goes on to the log and the event; a nested call just counts.
    std::int32_t before = editBlocks_++;
    Update();
    if (before != 0) return;
    if (const Graphs::GraphPtr& g = diagram_.Graph()) {
        if (auto* log = dynamic_cast<Actions::ActionLogger*>(g->RootLogger())) {
            log->SuspendRedo();
            log->SuspendUndo();
            // The log is remembered because the diagram may show another graph by the time of
            // ResumeEdit, which must resume this same log. The watch tells whether it still exists
            // then.
            suspendedLog_ = log;
            suspendedLogAlive_ = log->Lifetime().Watch();
        }
    }
    Events::EventArgs e;
    blocksEditChanged_.Invoke(e);
}

// Each call must pair with an earlier SuspendEdit. With two blocks open the first call only lowers
// the count to 1; the second brings it to 0, enables the commands again and resumes the log.
void DiagramCommander::ResumeEdit() {
    std::int32_t before = editBlocks_--;
    Update();
    if (before != 1) return;
    Actions::ActionLogger* log = suspendedLog_;
    suspendedLog_ = nullptr;
    if (log != nullptr && !suspendedLogAlive_.expired()) {
        log->ResumeRedo();
        log->ResumeUndo();
    }
    Events::EventArgs e;
    blocksEditChanged_.Invoke(e);
}

// Execute does not look at CanExecute, so a command can run with no graph shown; it then ends here
// with an exception, before anything has changed.
Graphs::Graph& DiagramCommander::RequireGraph() const {
    if (!diagram_.Graph()) throw std::invalid_argument("The diagram shows no graph.");
    return *diagram_.Graph();
}

void DiagramCommander::DoCopy() {
    Graphs::Graph& g = RequireGraph();
    Graphs::Graph& buffer = BufferGraph();
    // The copies are made before the buffer is emptied, so a copy that throws leaves the earlier
    // buffer content in place.
    Graphs::CopyResult copy = g.SelectedNodes().Copy();
    buffer.Nodes().RemoveGraph(buffer.InternalNodes().ToVector());
    buffer.Nodes().AddGraph(copy.Copies, copy.Relations);
    // The observers set up in the constructor watch this diagram, not the buffer, so Paste's flag
    // is refreshed by hand.
    BufferCheck();
}

void DiagramCommander::DoCut() {
    Graphs::Graph& g = RequireGraph();
    // Copying comes first because it reads the selection that the deletion then removes.
    DoCopy();
    g.SelectedNodes().Delete();
    BufferCheck();
}

void DiagramCommander::DoPaste() {
    Graphs::Graph& g = RequireGraph();
    // Pasting copies the buffer's nodes again instead of moving them out, so the same content can
    // be pasted repeatedly.
    Graphs::CopyResult copy = BufferGraph().Nodes().Copy();
    if (IDiagramPanel* panel = diagram_.DiagramPanel()) {
        Geometric::Point c = panel->VisibleDiagramCenter();
        // The bounds come from the buffer's diagram, as the new copies are in no diagram yet.
        // Without a panel there is no visible centre, and the copies keep their coordinates.
        Geometric::Rect b = DiagramBuffer::Instance().Diagram().DiagramBounding().Bounds();
        double dx = Offset(c.X, b.X, b.Width), dy = Offset(c.Y, b.Y, b.Height);
        // Shifted before AddGraph, while the copies are still outside the graph.
        if (dx != 0 || dy != 0) Shift(copy.Copies, dx, dy);
    }
    g.Nodes().AddGraph(copy.Copies, copy.Relations);
    g.SelectedNodes().Clear();
    Graphs::NodeRange pasted;
    for (const Graphs::NodePtr& n : copy.Copies)
        if (g.Nodes().Contains(*n) && !n->IsSelected()) pasted.push_back(n);
    g.SelectedNodes().AddRange(pasted);
}

void DiagramCommander::DoDelete() { RequireGraph().SelectedNodes().Delete(); }

void DiagramCommander::DoSelectAll() { RequireGraph().Nodes().Select(); }

}  // namespace Tarnwell::Diagrams::Controls
