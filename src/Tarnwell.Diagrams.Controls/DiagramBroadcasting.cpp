/*
 * Routes a view's pointer and key events to an optional element first and then to the diagram's
 * nodes, remembering one active node for the pointer and one focused node for the keys. A pointer
 * event runs through Dispatch, Walk and Deliver; each node is made active before its action runs,
 * and the first to set Handled ends the walk. Range, focus and cursor events of the diagram keep
 * the two remembered nodes current. The subscription handed out by broadcast holds the shared
 * State, and its callback runs Stop to undo what Start set up.
 */
#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"

#include <memory>
#include <vector>

#include "Tarnwell.Diagrams.Controls/CrossCast.h"
#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams.Controls/DiagramView.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams/graphs/Node.h"

namespace Tarnwell::Diagrams::Controls::DiagramBroadcasting {

namespace {

using Geometric::SelectOrder;
using MouseAction = void (*)(IDiagramNode&, DiagramMouseEventArgs&, Diagram&);

// The diagram goes unused in these three; they take it to fit MouseAction, as the click actions
// need it.
void MoveAction(IDiagramNode& n, DiagramMouseEventArgs& e, Diagram&) { n.DiagramComponent().OnMouseMove(e); }
void UpAction(IDiagramNode& n, DiagramMouseEventArgs& e, Diagram&) { n.DiagramComponent().OnMouseUp(e); }
void DownAction(IDiagramNode& n, DiagramMouseEventArgs& e, Diagram&) { n.DiagramComponent().OnMouseDown(e); }
// The node hears of the click before the diagram's listeners, who are told even when the node has
// set Handled.
void ClickAction(IDiagramNode& n, DiagramMouseEventArgs& e, Diagram& d) {
    n.DiagramComponent().OnClick(e);
    DiagramNodeEventArgs args(n);
    d.TriggerNodeClick(args);
}
void DoubleClickAction(IDiagramNode& n, DiagramMouseEventArgs& e, Diagram& d) {
    n.DiagramComponent().OnDoubleClick(e);
    DiagramNodeEventArgs args(n);
    d.TriggerNodeDoubleClick(args);
}

// Keeps the nodes of a walk alive while callbacks run: a callback may take nodes out of the
// graph.
std::vector<std::shared_ptr<Graphs::Node>> KeepAlive(const std::vector<IDiagramNode*>& nodes) {
    std::vector<std::shared_ptr<Graphs::Node>> keep;
    keep.reserve(nodes.size());
    // The walk goes on using the raw pointers; a node that is no Graphs::Node is skipped here and
    // gets no share.
    for (IDiagramNode* n : nodes)
        if (auto* g = dynamic_cast<Graphs::Node*>(n)) keep.push_back(g->shared_from_this());
    return keep;
}

// Must be owned by a shared_ptr: the handlers hold weak pointers, so an event that comes after the
// state is gone does nothing, and one under way keeps the state until it returns.
class State : public std::enable_shared_from_this<State> {
public:
    State(IDiagramPanel& panel, IDiagramInputElement* element)
        : view_(panel.DiagramView()), diagram_(panel.Diagram()), element_(element) {}

    // Kept apart from the constructor, where weak_from_this would still be empty and each handler
    // would find nothing to lock.
    void Start() {
        std::weak_ptr<State> weak = weak_from_this();
        auto with = [weak](auto f) {
            return [weak, f](auto& e) {
                if (auto s = weak.lock()) (s.get()->*f)(e);
            };
        };
        inputs_.push_back(view_.PointerEntered().Subscribe(with(&State::OnEntered)));
        inputs_.push_back(view_.PointerExited().Subscribe(with(&State::OnExited)));
        inputs_.push_back(view_.PointerMoved().Subscribe(with(&State::OnMoved)));
        inputs_.push_back(view_.PointerPressed().Subscribe(with(&State::OnPressed)));
        inputs_.push_back(view_.PointerReleased().Subscribe(with(&State::OnReleased)));
        inputs_.push_back(view_.KeyDown().Subscribe(with(&State::OnKeyDown), true));
        inputs_.push_back(view_.KeyUp().Subscribe(with(&State::OnKeyUp), true));
        // These expire with the view and the diagram, which tells Stop and SetViewCursor whether
        // the plain references may still be used.
        viewAlive_ = view_.Lifetime().Watch();
        diagramAlive_ = diagram_.Lifetime().Watch();

        // Nodes already in the diagram raise no added event, so a focus they hold is picked up
        // here.
        AttachRange(diagram_.Nodes().Elements().ToVector());
        AttachRange(diagram_.Prototypes().Elements().ToVector());

        auto range = [weak](void (State::*f)(const std::vector<IDiagramNode*>&)) {
            return DiagramNodeRangeEventHandler([weak, f](DiagramNodeRangeEventArgs& e) {
                if (auto s = weak.lock()) (s.get()->*f)(e.Nodes());
            });
        };
        auto each = [weak](void (State::*f)(IDiagramNode&)) {
            return DiagramNodeEventHandler([weak, f](DiagramNodeEventArgs& e) {
                if (auto s = weak.lock()) (s.get()->*f)(e.Node());
            });
        };
        diagramHandlers_[0] = range(&State::AttachRange);
        diagramHandlers_[1] = range(&State::DetachRange);
        diagramHandlers_[2] = range(&State::AttachRange);
        diagramHandlers_[3] = range(&State::DetachRange);
        // Only removal from a selection is followed: a node that leaves it loses its focus and its
        // mouse capture.
        diagramHandlers_[4] = range(&State::ReleaseRange);
        diagramHandlers_[5] = range(&State::ReleaseRange);
        nodeHandlers_[0] = each(&State::FocusRule);
        nodeHandlers_[1] = each(&State::CursorRule);
        diagram_.NodeRangeAdded() += diagramHandlers_[0];
        diagram_.NodeRangeRemoved() += diagramHandlers_[1];
        diagram_.PrototypeRangeAdded() += diagramHandlers_[2];
        diagram_.PrototypeRangeRemoved() += diagramHandlers_[3];
        diagram_.SelectedNodeRangeRemoved() += diagramHandlers_[4];
        diagram_.SelectedPrototypeRangeRemoved() += diagramHandlers_[5];
        // The diagram tells of each of its nodes' focus and cursor: no handlers on the nodes.
        diagram_.NodeFocusedChanged() += nodeHandlers_[0];
        diagram_.NodeCursorChanged() += nodeHandlers_[1];
    }

    void Stop() {
        // With the diagram gone, its events and nodes must not be touched. Otherwise the handlers
        // come off first, so that the focus changes made by ReleaseRange no longer reach
        // FocusRule.
        if (!diagramAlive_.expired()) {
            diagram_.NodeRangeAdded() -= diagramHandlers_[0];
            diagram_.NodeRangeRemoved() -= diagramHandlers_[1];
            diagram_.PrototypeRangeAdded() -= diagramHandlers_[2];
            diagram_.PrototypeRangeRemoved() -= diagramHandlers_[3];
            diagram_.SelectedNodeRangeRemoved() -= diagramHandlers_[4];
            diagram_.SelectedPrototypeRangeRemoved() -= diagramHandlers_[5];
            diagram_.NodeFocusedChanged() -= nodeHandlers_[0];
            diagram_.NodeCursorChanged() -= nodeHandlers_[1];
            DetachRange(diagram_.Nodes().Elements().ToVector());
            DetachRange(diagram_.Prototypes().Elements().ToVector());
            ReleaseRange(diagram_.SelectedNodes().Elements().ToVector());
            ReleaseRange(diagram_.SelectedPrototypes().Elements().ToVector());
        }
        inputs_.clear();
    }

private:
    void SetViewCursor(const std::optional<DiagramCursor>& cursor) {
        if (!viewAlive_.expired()) view_.SetCursor(cursor);
    }

    void AttachRange(const std::vector<IDiagramNode*>& nodes) {
        for (IDiagramNode* n : nodes) FocusRule(*n);
    }

    void DetachRange(const std::vector<IDiagramNode*>& nodes) {
        for (IDiagramNode* n : nodes) {
            // The diagram clears a component's diagram before it raises the removed event, so the
            // test holds for nodes really taken out. The nodes passed by Stop are still in the
            // diagram and fail it.
            if (n == active_ && n->DiagramComponent().Diagram() == nullptr) Deactivate(nullptr);
            FocusRule(*n);
        }
    }

    void ReleaseRange(const std::vector<IDiagramNode*>& nodes) {
        for (IDiagramNode* n : nodes) {
            n->DiagramComponent().SetFocused(false);
            n->DiagramComponent().SetMouseCaptured(false);
        }
    }

    void FocusRule(IDiagramNode& n) {
        auto* node = CrossCast<Graphs::Node>(&n);
        // Asks for the node's graph and not the component's diagram, which is still null while the
        // event of an added range runs.
        if (node != nullptr && n.DiagramComponent().Focused() && node->GetGraph() != nullptr) {
            if (focused_ == &n) return;
            // Unfocusing the old node runs this rule for it, which clears focused_.
            if (focused_ != nullptr) focused_->DiagramComponent().SetFocused(false);
            focused_ = &n;
        } else if (focused_ == &n) {
            focused_ = nullptr;
        }
    }

    void CursorRule(IDiagramNode& n) {
        // Other nodes' cursors can wait: Activate reads the cursor when a node's turn comes.
        if (&n == active_) SetViewCursor(n.DiagramComponent().Cursor());
    }

    void Activate(IDiagramNode& n, DiagramEventArgs& e) {
        if (&n == active_) return;
        IDiagramNode* old = active_;
        // Told not to raise, so that a move from A to B gives one HoverChanged with A and B, and
        // not a pair with null in between.
        if (active_ != nullptr) Deactivate(&e, false);
        active_ = &n;
        if (entered_) n.DiagramComponent().OnMouseEnter(e);
        SetViewCursor(n.DiagramComponent().Cursor());
        RaiseHover(old, &n);
    }

    void Deactivate(DiagramEventArgs* e, bool raise = true) {
        if (active_ == nullptr) return;
        IDiagramNode* old = active_;
        DiagramComponent& c = active_->DiagramComponent();
        // No event means that the node is going away without pointer input, and then it hears no
        // OnMouseLeave.
        if (entered_ && e != nullptr) c.OnMouseLeave(*e);
        // Cleared before the focus and capture change, so that a cursor change they set off is no
        // longer shown by CursorRule.
        active_ = nullptr;
        c.SetFocused(false);
        c.SetMouseCaptured(false);
        // A handled event leaves the cursor to whoever handled it.
        if (e == nullptr || !e->Handled) SetViewCursor(std::nullopt);
        if (raise) RaiseHover(old, nullptr);
    }

    void RaiseHover(IDiagramNode* old, IDiagramNode* now) {
        HoverChangedEventArgs args(old, now);
        view_.HoverChanged().Invoke(args);
    }

    void EnterOrExit(DiagramEventArgs& e, bool entering) {
        if (element_ != nullptr) {
            if (entering) element_->OnMouseEnter(e);
            else element_->OnMouseLeave(e);
        }
        // Runs while entered_ has its old value: on exit the active node still hears OnMouseLeave,
        // while a node activated before any entry, which heard no OnMouseEnter, hears no leave
        // either.
        Deactivate(&e);
        capturedOrSelectedHit_ = regularHit_ = false;
        entered_ = entering;
    }
    void OnEntered(DiagramEventArgs& e) { EnterOrExit(e, true); }
    void OnExited(DiagramEventArgs& e) { EnterOrExit(e, false); }

    void OnMoved(DiagramMouseEventArgs& e) {
        // If the element sets Handled, Dispatch offers the event to no node and ends the hover.
        if (element_ != nullptr) element_->OnMouseMove(e);
        Dispatch(e, &MoveAction);
    }
    void OnReleased(DiagramMouseEventArgs& e) {
        if (element_ != nullptr) element_->OnMouseUp(e);
        Dispatch(e, &UpAction);
    }
    void OnPressed(DiagramMouseEventArgs& e) {
        if (element_ != nullptr) element_->OnMouseDown(e);
        Dispatch(e, &DownAction);
        // Clicks come from the press, not the release, and only when nothing handled the press
        // itself. The second press of a double click gives OnDoubleClick without another OnClick;
        // a count of 3 gives neither.
        if (!e.Handled && e.ClickCount() == 1) {
            if (element_ != nullptr) element_->OnClick(e);
            Dispatch(e, &ClickAction);
        }
        if (!e.Handled && e.ClickCount() == 2) {
            if (element_ != nullptr) element_->OnDoubleClick(e);
            Dispatch(e, &DoubleClickAction);
        }
    }

    void OnKeyDown(DiagramKeyEventArgs& e) {
        if (element_ != nullptr) element_->OnKeyDown(e);
        // Keys follow the focus wherever the pointer is, unless the element has handled them.
        if (!e.Handled && focused_ != nullptr) focused_->DiagramComponent().OnKeyDown(e);
    }
    void OnKeyUp(DiagramKeyEventArgs& e) {
        if (element_ != nullptr) element_->OnKeyUp(e);
        if (!e.Handled && focused_ != nullptr) focused_->DiagramComponent().OnKeyUp(e);
    }

    void Deliver(IDiagramNode& n, DiagramMouseEventArgs& e, MouseAction action) {
        if (e.Handled) return;
        Activate(n, e);
        action(n, e, diagram_);
        // Asks active_ and not n, since the action may have taken n out of the diagram, which
        // clears active_.
        if (e.Handled) SetViewCursor(active_ != nullptr ? active_->DiagramComponent().Cursor() : std::nullopt);
    }

    // Offers the event to each node in turn until one consumes it.
    void Walk(const std::vector<IDiagramNode*>& nodes, DiagramMouseEventArgs& e, MouseAction action, bool& hit) {
        auto keep = KeepAlive(nodes);
        for (IDiagramNode* n : nodes) {
            // Set before delivery: a hit means that a node was offered the event, not that it took
            // it.
            hit = true;
            Deliver(*n, e, action);
            if (e.Handled) break;
        }
    }

    void Dispatch(DiagramMouseEventArgs& e, MouseAction action) {
        capturedOrSelectedHit_ = regularHit_ = false;
        // The static test spares the search when nothing holds the mouse. It may be true for a
        // node outside this selection; captured is then empty, the hit stays false and the next
        // stage runs.
        if (!e.Handled && DiagramComponent::AnyMouseCaptured()) {
            // Gathered first, regardless of the pointer's position, because callbacks may change
            // the selection during the walk.
            std::vector<IDiagramNode*> captured;
            for (IDiagramNode* n : diagram_.SelectedNodes())
                if (n->DiagramComponent().MouseCaptured()) captured.push_back(n);
            Walk(captured, e, action, capturedOrSelectedHit_);
        }
        // A selected node under the pointer shields the regular ones: even if it leaves the event
        // unhandled, the stage after this one is skipped.
        if (!e.Handled && !capturedOrSelectedHit_)
            Walk(diagram_.SelectedNodes().Intersect(SelectOrder::DescendingByZ, e.X(), e.Y()), e, action,
                 capturedOrSelectedHit_);
        if (!e.Handled && !capturedOrSelectedHit_)
            Walk(diagram_.Nodes().Intersect(SelectOrder::DescendingByZ, e.X(), e.Y()), e, action, regularHit_);
        if (!capturedOrSelectedHit_ && !regularHit_) Deactivate(&e);
        // Undoes the cursor that Activate showed, so a node's cursor outlasts the event only if
        // the event was handled.
        if (!e.Handled) SetViewCursor(std::nullopt);
    }

    DiagramView& view_;
    Diagram& diagram_;
    IDiagramInputElement* element_;
    std::weak_ptr<const char> viewAlive_;
    std::weak_ptr<const char> diagramAlive_;
    // Neither pointer owns its node; DetachRange lets go of active_ once its node has left the
    // diagram.
    IDiagramNode* active_ = nullptr;
    IDiagramNode* focused_ = nullptr;
    bool entered_ = false;
    bool capturedOrSelectedHit_ = false;
    bool regularHit_ = false;
    // Kept so that Stop removes the very handlers that Start added.
    DiagramNodeRangeEventHandler diagramHandlers_[6];
    DiagramNodeEventHandler nodeHandlers_[2];
    std::vector<Events::Subscription> inputs_;
};

}  // namespace

Events::Subscription broadcast(IDiagramPanel& panel, IDiagramInputElement* element) {
    auto state = std::make_shared<State>(panel, element);
    state->Start();
    // Shares ownership of the state; the cast only gives it the pointer type that Subscription
    // takes.
    std::shared_ptr<const char> anchor(state, reinterpret_cast<const char*>(state.get()));
    // The callback's strong pointer keeps the state alive after this returns, which the weak
    // pointers in its handlers would not.
    return Events::Subscription(anchor, [state] { state->Stop(); });
}

}  // namespace Tarnwell::Diagrams::Controls::DiagramBroadcasting
