/*
 * Turns the node kind chosen in the toolbox into a candidate among the graph's prototypes and
 * feeds it mouse and key input until it is placed or dropped. Mouse events reach Create, which
 * opens a graph operation along with the candidate; each event then goes on to next_, even when
 * marked handled. Placing the node ends the operation, and Remove cancels it. Clearing the factory
 * is the usual way out: FactoryChanged comes back to OnFactoryChanged, which removes whatever
 * candidate is still held, so code that keeps the node must clear candidate_ first.
 */
#include <memory>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams.Controls/DiagramView.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams/ids/Id.h"

namespace Tarnwell::Diagrams::Controls::DiagramBroadcasting {

namespace {

// The outer element of the dispatch while a node kind is placed from the toolbox.
class Placement final : public IDiagramInputElement, public std::enable_shared_from_this<Placement> {
public:
    Placement(DiagramToolbox& toolbox, IDiagramPanel& panel, IDiagramInputElement* next)
        : toolbox_(toolbox), panel_(panel), next_(next) {}

    // Separate from the constructor because weak_from_this needs a shared_ptr that already owns
    // the object. The handlers hold weak references, so they neither keep the placement alive nor
    // run after it is gone.
    void Start() {
        std::weak_ptr<Placement> weak = weak_from_this();
        auto with = [weak](void (Placement::*f)()) {
            return [weak, f](auto&) {
                if (auto self = weak.lock()) (self.get()->*f)();
            };
        };
        prototypeChanged_ = Graphs::NodeRangeEventHandler(with(&Placement::OnPrototypeChanged));
        graphChanging_ = Graphs::NodeRangeEventHandler(with(&Placement::OnGraphChanging));
        graphChanged_ = Graphs::NodeRangeEventHandler(with(&Placement::OnGraphChanged));
        cursorChanged_ = Events::Handler<Events::EventArgs>(with(&Placement::OnCursorChanged));
        factoryChanged_ = Events::Handler<Events::EventArgs>(with(&Placement::OnFactoryChanged));
        toolbox_.FactoryChanged() += factoryChanged_;
        toolboxAlive_ = toolbox_.Lifetime().Watch();
        dispatch_ = broadcast(panel_, this);
    }

    // A candidate still being placed is taken away, so that its operation does not stay open.
    void Stop() {
        // The toolbox may be destroyed before the subscription ends; its event is touched only
        // while its lifetime token exists.
        if (!toolboxAlive_.expired()) toolbox_.FactoryChanged() -= factoryChanged_;
        Remove(nullptr);
        dispatch_.Reset();
    }

    void OnMouseEnter(DiagramEventArgs& e) override {
        Create(e);
        if (next_) next_->OnMouseEnter(e);
    }
    void OnMouseLeave(DiagramEventArgs& e) override {
        Remove(&e);
        if (next_) next_->OnMouseLeave(e);
    }
    void OnMouseMove(DiagramMouseEventArgs& e) override {
        Pointer(e, &DiagramComponent::OnMouseMove);
        if (next_) next_->OnMouseMove(e);
    }
    void OnMouseDown(DiagramMouseEventArgs& e) override {
        Pointer(e, &DiagramComponent::OnMouseDown);
        if (next_) next_->OnMouseDown(e);
    }
    void OnMouseUp(DiagramMouseEventArgs& e) override {
        Pointer(e, &DiagramComponent::OnMouseUp);
        if (next_) next_->OnMouseUp(e);
    }
    void OnClick(DiagramMouseEventArgs& e) override {
        Click(e, &DiagramComponent::OnClick);
        if (next_) next_->OnClick(e);
    }
    void OnDoubleClick(DiagramMouseEventArgs& e) override {
        Click(e, &DiagramComponent::OnDoubleClick);
        if (next_) next_->OnDoubleClick(e);
    }
    void OnKeyDown(DiagramKeyEventArgs& e) override {
        if (Graphs::NodePtr keep = candidate_) {
            // Escape is withheld from the candidate here and acts on release, in OnKeyUp, where
            // clearing the factory removes the candidate.
            if (e.Key() != DiagramKey::Escape) node_->DiagramComponent().OnKeyDown(e);
            e.Handled = true;
        }
        if (next_) next_->OnKeyDown(e);
    }
    void OnKeyUp(DiagramKeyEventArgs& e) override {
        if (Graphs::NodePtr keep = candidate_) {
            if (e.Key() == DiagramKey::Escape) toolbox_.SetFactory(nullptr);
            else node_->DiagramComponent().OnKeyUp(e);
            e.Handled = true;
        }
        if (next_) next_->OnKeyUp(e);
    }

private:
    using MouseCallback = void (DiagramComponent::*)(DiagramMouseEventArgs&);

    // Create runs on every unhandled event, so a tool chosen while the pointer is already inside
    // gets its candidate at the next move. The local keep holds the node through the forwarded
    // call, which may place it and clear candidate_ and node_.
    void Pointer(DiagramMouseEventArgs& e, MouseCallback forward) {
        if (!e.Handled) {
            Create(e);
            if (Graphs::NodePtr keep = candidate_) {
                DiagramComponent& component = node_->DiagramComponent();
                // The press clears the old selection before the candidate sees it, so whatever the
                // candidate selects while handling the press is kept.
                if (forward == &DiagramComponent::OnMouseDown && !e.Handled)
                    if (const Graphs::GraphPtr& g = panel_.Diagram().Graph()) g->SelectedNodes().Clear();
                (component.*forward)(e);
                // A release reports the button it released, not as one still held.
                if (forward == &DiagramComponent::OnMouseUp && !e.Handled &&
                    (e.ChangedButton() == MouseButton::Right || e.IsRightButtonPressed()))
                    toolbox_.SetFactory(nullptr);
            }
        }
        // Read afresh: if the call above placed or dropped the candidate, this line leaves the
        // event unmarked.
        if (candidate_) e.Handled = true;
    }

    // Like Pointer, but a click neither clears the selection nor gives up the tool.
    void Click(DiagramMouseEventArgs& e, MouseCallback forward) {
        if (!e.Handled) {
            Create(e);
            if (Graphs::NodePtr keep = candidate_) (node_->DiagramComponent().*forward)(e);
        }
        if (candidate_) e.Handled = true;
    }

    // Makes a candidate only when there is a graph, a factory and no candidate yet; with one
    // present it just refreshes the cursor.
    void Create(DiagramEventArgs& e) {
        const Graphs::GraphPtr& graph = panel_.Diagram().Graph();
        if (graph && toolbox_.Factory() != nullptr && !candidate_) {
            Graphs::NodePtr node = toolbox_.Factory()->Create(Ids::Id::Gen());
            if (auto* d = dynamic_cast<IDiagramNode*>(node.get())) {
                // Its own reference, so the cancel below reaches the graph whose operation was
                // begun even if the diagram switches graphs meanwhile.
                Graphs::GraphPtr g = graph;
                candidate_ = node;
                node_ = d;
                g->BeginOperation("Prototyping");
                try {
                    g->Prototypes().Add(node);
                } catch (...) {
                    candidate_ = nullptr;
                    node_ = nullptr;
                    g->CancelOperation();
                    throw;
                }
                // Registered after Add, so events the node raises while being added do not reach
                // these handlers.
                Register();
                if (node->GetGraph() != nullptr) d->DiagramComponent().OnMouseEnter(e);
            } else {
                // A node that cannot be shown in a diagram gives up the tool; otherwise every
                // further mouse event would create another.
                toolbox_.SetFactory(nullptr);
            }
        }
        if (candidate_) panel_.DiagramView().SetCursor(node_->DiagramComponent().Cursor());
    }

    // Takes the candidate out of its graph and cancels its operation; e is the pointer's exit.
    void Remove(DiagramEventArgs* e) {
        Graphs::NodePtr candidate = candidate_;
        if (!candidate) return;
        if (candidate->GetGraph() != nullptr && e != nullptr) node_->DiagramComponent().OnMouseLeave(*e);
        // Must come before the removal below: otherwise the node leaving its graph could run
        // OnGraphChanging and OnGraphChanged, which end the operation instead of cancelling it and
        // report the tool as applied.
        Unregister();
        if (Graphs::Graph* g = candidate->GetGraph()) {
            Graphs::GraphPtr keep = g->shared_from_this();
            g->Prototypes().Remove(*candidate);
            g->CancelOperation();
        }
        candidate_ = nullptr;
        node_ = nullptr;
        panel_.DiagramView().SetCursor(std::nullopt);
    }

    void Register() {
        candidate_->PrototypeChanged() += prototypeChanged_;
        candidate_->GraphChanging() += graphChanging_;
        candidate_->GraphChanged() += graphChanged_;
        node_->DiagramComponent().CursorChanged() += cursorChanged_;
    }

    void Unregister() {
        candidate_->PrototypeChanged() -= prototypeChanged_;
        candidate_->GraphChanging() -= graphChanging_;
        candidate_->GraphChanged() -= graphChanged_;
        node_->DiagramComponent().CursorChanged() -= cursorChanged_;
    }

    // The candidate became a regular node: it is placed.
    void OnPrototypeChanged() {
        Graphs::NodePtr candidate = candidate_;
        if (!candidate || candidate->IsPrototype()) return;
        Unregister();
        if (Graphs::Graph* g = candidate->GetGraph()) g->EndOperation();
        // Cleared before SetFactory, whose FactoryChanged leads to Remove: with candidate_ still
        // set, the node just placed would be taken out again.
        candidate_ = nullptr;
        node_ = nullptr;
        toolbox_.SetFactory(nullptr);
        toolbox_.TriggerFactoryApplied();
    }

    // Ends the operation while the candidate can still name its graph; in OnGraphChanged that
    // pointer may already be null.
    void OnGraphChanging() {
        if (candidate_)
            if (Graphs::Graph* g = candidate_->GetGraph()) g->EndOperation(true);
    }

    void OnGraphChanged() {
        Graphs::NodePtr candidate = candidate_;
        if (!candidate || candidate->GetGraph() != nullptr) return;
        Unregister();
        if (toolbox_.Factory() != nullptr) {
            // The resulting FactoryChanged lets Remove drop the candidate; as it has no graph by
            // now, nothing is removed or cancelled there.
            toolbox_.SetFactory(nullptr);
            toolbox_.TriggerFactoryApplied();
        }
    }

    void OnCursorChanged() {
        if (node_ != nullptr) panel_.DiagramView().SetCursor(node_->DiagramComponent().Cursor());
    }

    // Switching straight from one tool to another also drops the candidate; the next unhandled
    // mouse event creates one from the new factory. No pointer exit is at hand, so the candidate
    // gets no OnMouseLeave.
    void OnFactoryChanged() { Remove(nullptr); }

    DiagramToolbox& toolbox_;
    IDiagramPanel& panel_;
    IDiagramInputElement* next_;
    Graphs::NodePtr candidate_;
    // The candidate seen as a diagram node, set and cleared together with candidate_, which owns
    // it.
    IDiagramNode* node_ = nullptr;
    Graphs::NodeRangeEventHandler prototypeChanged_, graphChanging_, graphChanged_;
    Events::Handler<Events::EventArgs> cursorChanged_, factoryChanged_;
    std::weak_ptr<const char> toolboxAlive_;
    Events::Subscription dispatch_;
};

}  // namespace

Events::Subscription broadcastWithToolbox(DiagramToolbox& toolbox, IDiagramPanel& panel, IDiagramInputElement* next) {
    auto placement = std::make_shared<Placement>(toolbox, panel, next);
    placement->Start();
    // Shares ownership of the placement under the pointer type the subscription takes. The
    // dispatch was given a bare this, so the placement has to live until Stop has reset it.
    std::shared_ptr<const char> anchor(placement, reinterpret_cast<const char*>(placement.get()));
    return Events::Subscription(anchor, [placement] { placement->Stop(); });
}

}  // namespace Tarnwell::Diagrams::Controls::DiagramBroadcasting
