/*
 * Turns left presses in a panel's view into selection changes and drags. Each make function
 * subscribes one state object through OnLeftPress: Clickable and Unclickable finish their work in
 * the press, while Selectable and Movable hand the rest of the gesture to the renderer, with
 * streams of left releases and cancels that tell it when to end. The modes meet in the graph's
 * selection: Movable drags whatever is selected when the press reaches it, so makeClickable has to
 * be subscribed first for one press to both select and drag a node.
 */
#include "Tarnwell.Diagrams.Controls/editor/DiagramManager.h"

#include <exception>
#include <memory>
#include <vector>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams.Controls/DiagramView.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/editor/Moving.h"
#include "Tarnwell.Diagrams.Controls/rendering/Renderer.h"
#include "Tarnwell.Diagrams.Controls/windows/Windows.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "Tarnwell.Diagrams/reactive/Observable.h"

namespace Tarnwell::Diagrams::Controls::DiagramManager {

namespace {

namespace Observable = Control::Observable;
using Geometric::MovingPhase;
using Geometric::Point;
using Geometric::Rect;
using Geometric::SelectOrder;

// Casts across from the diagram's interface to the graph's node and returns an owning pointer. The
// result is null for a null argument and for a diagram node that is not a graph node.
Graphs::NodePtr GraphNodeOf(IDiagramNode* n) {
    auto* node = dynamic_cast<Graphs::Node*>(n);
    return node ? node->shared_from_this() : nullptr;
}

// The gesture ends at the release of the left button, also when a node consumed it: a drag
// must not outlive its button.
IObservable<DiagramMouseEventArgs*> LeftReleases(DiagramView& view) {
    return [&view](const IObserver<DiagramMouseEventArgs*>& o) {
        // The callback is copied because the observer is only borrowed for this call, while the
        // handler below lives as long as the subscription.
        auto next = o.OnNext;
        return view.PointerReleased().Subscribe(
            [next](DiagramMouseEventArgs& e) {
                if (e.ChangedButton() == MouseButton::Left && next) next(&e);
            },
            true);
    };
}

// Escape, a lost capture or a right press.
IObservable<DiagramEventArgs*> Cancels(DiagramView& view) {
    auto escape = Observable::where(Windows::TunneledKeyDown(view),
                                    [](DiagramKeyEventArgs* const& e) { return e->Key() == DiagramKey::Escape; });
    // The select only converts the key events to the base type, so that both streams have one
    // element type and can be merged.
    return Observable::merge<DiagramEventArgs*>(
        {Observable::select(escape, [](DiagramKeyEventArgs* const& e) -> DiagramEventArgs* { return e; }),
         Windows::PointerCancel(view)});
}

// A mode's handler of left presses, with state of its own that lives as long as the
// subscription.
template <class State>
Events::Subscription OnLeftPress(IDiagramPanel& panel, std::shared_ptr<State> state) {
    auto s = panel.DiagramView().PointerPressed().Subscribe([state](DiagramMouseEventArgs& e) {
        if (IsLeftPress(e)) state->Pressed(e);
    });
    auto holder = std::make_shared<Events::Subscription>(std::move(s));
    std::shared_ptr<const char> anchor(holder, reinterpret_cast<const char*>(holder.get()));
    return Events::Subscription(anchor, [holder, state] {
        // Listening stops before the state is disposed, so no press can start a new gesture after
        // the running one was cancelled.
        holder->Reset();
        state->Dispose();
    });
}

// Acts on the topmost node under the press, which the descending order puts first. With A and B
// selected, a plain press on B keeps both so that they can be dragged together, a plain press on C
// leaves only C, and a Shift press on B leaves only A.
struct Clickable {
    Diagram& diagram;
    void Pressed(DiagramMouseEventArgs& e) {
        const Graphs::GraphPtr& g = diagram.Graph();
        if (!g) return;
        auto hits = diagram.Nodes().Intersect(SelectOrder::DescendingByZ, e.X(), e.Y());
        if (hits.empty()) return;
        Graphs::NodePtr n = GraphNodeOf(hits.front());
        if (!n) return;
        if (e.IsShiftPressed()) {
            n->SetSelected(!n->IsSelected());
        } else if (!n->IsSelected()) {
            g->SelectedNodes().Clear();
            g->SelectedPrototypes().Clear();
            n->SetSelected(true);
        }
    }
    void Dispose() {}
};

// Shift keeps the selection, so a band drawn from empty space with Shift held adds to what was
// selected before.
struct Unclickable {
    Diagram& diagram;
    void Pressed(DiagramMouseEventArgs& e) {
        if (e.IsShiftPressed()) return;
        if (!diagram.Nodes().Intersect(SelectOrder::AscendingByZ, e.X(), e.Y()).empty()) return;
        if (const Graphs::GraphPtr& g = diagram.Graph()) {
            g->SelectedNodes().Clear();
            g->SelectedPrototypes().Clear();
        }
    }
    void Dispose() {}
};

// A band starts only on empty space and only while the diagram has no prototypes. The subscription
// in band keeps the running frame, and resetting it is how Dispose ends the gesture.
struct Selectable {
    IDiagramPanel& panel;
    Events::Subscription band;

    void Pressed(DiagramMouseEventArgs& e) {
        Diagram& diagram = panel.Diagram();
        if (diagram.Prototypes().Count() > 0) return;
        if (!diagram.Nodes().Intersect(SelectOrder::AscendingByZ, e.X(), e.Y()).empty()) return;
        DiagramContent& content = panel.DiagramContent();
        Point start = e.PositionIn(content);
        Diagram* d = &diagram;
        band = Rendering::Renderer::showSelectionFrame(
            content, panel.DiagramView(), LeftReleases(panel.DiagramView()), Cancels(panel.DiagramView()),
            [d](const Rect& frame) { Select(*d, frame); }, start.X, start.Y, [] {});
    }
    void Dispose() { band.Reset(); }

    // Adds what the frame covers; the band never takes anything out of the selection.
    static void Select(Diagram& diagram, const Rect& frame) {
        auto unselected = [&frame](DiagramNodeCollection& c) {
            Graphs::NodeRange out;
            for (IDiagramNode* n : c.Intersect(SelectOrder::AscendingByZ, frame))
                if (Graphs::NodePtr node = GraphNodeOf(n); node && !node->IsSelected()) out.push_back(node);
            return out;
        };
        // Both ranges are complete before the first AddRange, so handlers of the selection change
        // cannot disturb the search. Nodes that are already selected were left out and are not
        // added a second time.
        Graphs::NodeRange nodes = unselected(diagram.Nodes());
        Graphs::NodeRange prototypes = unselected(diagram.Prototypes());
        if (const Graphs::GraphPtr& g = diagram.Graph()) {
            g->SelectedNodes().AddRange(nodes);
            g->SelectedPrototypes().AddRange(prototypes);
        }
    }
};

// One drag of the selection, from the press to its completion or cancellation.
class Drag : public std::enable_shared_from_this<Drag> {
public:
    // Both members point to the same object through different types; node owns a share of it and
    // so keeps diagramNode valid during the drag.
    struct Item {
        Graphs::NodePtr node;
        IDiagramNode* diagramNode;
    };

    Drag(IDiagramPanel& panel, Graphs::GraphPtr graph, std::vector<Item> items, std::vector<Geometric::IMovingTarget*> movers,
         Point start, Rect bounds)
        : panel_(panel),
          graph_(std::move(graph)),
          items_(std::move(items)),
          movers_(std::move(movers)),
          start_(start),
          last_(start),
          bounds_(bounds) {}

    void Start() {
        std::vector<Rendering::Renderable> renderables;
        renderables.reserve(items_.size());
        for (const Item& i : items_) renderables.push_back(i.diagramNode->DiagramComponent().Render());
        graph_->BeginOperation("Moving");
        // Set before the first phase, so that if a target throws in Init, a later Cancel still
        // rolls back and ends the operation just begun.
        open_ = true;
        Moving::SetPhases(movers_, {MovingPhase::Init});
        // The drag owns workflow_, whose callbacks would keep the drag alive in a cycle if they
        // held it strongly.
        std::weak_ptr<Drag> weak = weak_from_this();
        DiagramView& view = panel_.DiagramView();
        workflow_ = Rendering::Renderer::moveSelection(
            renderables, panel_.DiagramContent(), view, LeftReleases(view), Cancels(view), start_.X, start_.Y,
            [weak](double dx, double dy) {
                if (auto d = weak.lock()) d->Step(dx, dy);
            },
            [weak] {
                if (auto d = weak.lock()) d->Close({MovingPhase::Prepare, MovingPhase::Update, MovingPhase::Commit,
                                                    MovingPhase::Zero});
            },
            [weak] {
                if (auto d = weak.lock()) d->Cancel();
            });
    }

    // Rolls back a drag that is still open; the preview goes quietly.
    void Cancel() {
        // The workflow goes first so that no further step arrives during the rollback. On a drag
        // that has already closed, the Close below does nothing.
        workflow_.Reset();
        Close({MovingPhase::Rollback, MovingPhase::Zero});
    }

private:
    // dx and dy are totals since the press, but the targets are moved by the difference from the
    // last step. If the press was at x 100 and the totals are 5 and then 8, last_ is 105 and next
    // is 108, so the second step moves each target by 3.
    void Step(double dx, double dy) {
        if (!open_) return;
        Point next{start_.X + dx, start_.Y + dy};
        for (Geometric::IMovingTarget* m : movers_) {
            Point p = m->Location();
            m->SetLocation({p.X + (next.X - last_.X), p.Y + (next.Y - last_.Y)});
        }
        last_ = next;
        // Here the totals are used as they come, because bounds_ stays as it was at the press.
        panel_.Diagram().DiagramBounding().SetAdditionalBounds(
            {bounds_.X + dx, bounds_.Y + dy, bounds_.Width, bounds_.Height});
    }

    // The last phases, then the extra bounds go and the operation ends, whatever a target
    // raised on the way.
    void Close(std::initializer_list<MovingPhase> phases) {
        if (!open_) return;
        // Cleared before the phases run, so a Step or Close that a target causes in the meantime
        // returns at once and the operation is ended only once.
        open_ = false;
        std::exception_ptr error;
        try {
            Moving::SetPhases(movers_, phases);
        } catch (...) {
            error = std::current_exception();
        }
        try {
            panel_.Diagram().DiagramBounding().SetAdditionalBounds({});
        } catch (...) {
            // The first exception wins, and it is thrown again only after EndOperation, so a
            // failing target cannot leave the operation open.
            if (!error) error = std::current_exception();
        }
        graph_->EndOperation();
        if (error) std::rethrow_exception(error);
    }

    IDiagramPanel& panel_;
    Graphs::GraphPtr graph_;
    std::vector<Item> items_;
    std::vector<Geometric::IMovingTarget*> movers_;
    Point start_, last_;
    Rect bounds_;
    bool open_ = false;
    Events::Subscription workflow_;
};

// Collects what the selection can drag and starts a Drag with it. The shared pointer here is what
// keeps the Drag alive between events, as its callbacks hold weak ones.
struct Movable {
    IDiagramPanel& panel;
    std::shared_ptr<Drag> drag;

    void Pressed(DiagramMouseEventArgs& e) {
        if (e.IsShiftPressed()) return;
        Diagram& diagram = panel.Diagram();
        // A node being placed takes the gesture: a press on another node must not drag it along.
        if (diagram.Prototypes().Count() > 0) return;
        for (IDiagramNode* n : diagram.SelectedNodes()) {
            const DiagramComponent& c = n->DiagramComponent();
            // One selected node that is being resized or connected is enough to refuse the drag,
            // since the same pointer moves already serve that gesture.
            if (c.IsResizing() || c.IsConnected() || c.IsConnecting()) return;
        }
        const Graphs::GraphPtr& g = diagram.Graph();
        if (!g) return;
        std::vector<Drag::Item> items;
        std::vector<Geometric::IMovingTarget*> movers;
        Rect bounds;
        for (const Graphs::NodePtr& node : g->InternalSelectedNodes().ToVector()) {
            auto* n = dynamic_cast<IDiagramNode*>(node.get());
            if (n == nullptr) continue;
            // A link that follows its ends gets an item but no mover: it is drawn in the preview
            // and counts in the bounds, while the targets moved are its ends.
            if (Geometric::IMovable* m = Moving::MovableOf(*n)) movers.push_back(&m->Mover());
            else if (!FollowsItsEnds(*node)) continue;
            items.push_back({node, n});
            Rect b = n->GeometricComponent().Bounds();
            // The first bounds replace the empty rectangle, because a union with it would reach to
            // the origin: nodes spanning 100 to 150 and 200 to 250 give 100 to 250, not 0 to 250.
            bounds = bounds.Width == 0 && bounds.Height == 0 ? b : Rect::Union(bounds, b);
        }
        if (items.empty()) return;
        // An older drag that is still open must close its operation before the new one begins
        // another on the graph.
        if (drag) drag->Cancel();
        drag = std::make_shared<Drag>(panel, g, std::move(items), std::move(movers),
                                      e.PositionIn(panel.DiagramContent()), bounds);
        drag->Start();
    }
    void Dispose() {
        if (drag) drag->Cancel();
        drag.reset();
    }

    // A node that cannot move itself (a link) is dragged along when every relation of it
    // joins two selected nodes and its other end can move.
    static bool FollowsItsEnds(Graphs::Node& node) {
        for (const Graphs::Relation& r : node.Relations()) {
            if (!r.Source().IsSelected() || !r.Target().IsSelected()) return false;
            Graphs::Node& other = &r.Source() == &node ? r.Target() : r.Source();
            auto* d = dynamic_cast<IDiagramNode*>(&other);
            if (d == nullptr || Moving::MovableOf(*d) == nullptr) return false;
        }
        return true;
    }
};

}  // namespace

// None is accepted as well, so an event that names no changed button counts as a press as long as
// the left button is down.
bool IsLeftPress(const DiagramMouseEventArgs& e) {
    return e.IsLeftButtonPressed() && (e.ChangedButton() == MouseButton::Left || e.ChangedButton() == MouseButton::None);
}

// The diagram is looked up once, here, while makeSelectable and makeMovable keep the panel and ask
// it for the diagram at every press.
Events::Subscription makeClickable(IDiagramPanel& panel) {
    return OnLeftPress(panel, std::make_shared<Clickable>(Clickable{panel.Diagram()}));
}

Events::Subscription makeUnclickable(IDiagramPanel& panel) {
    return OnLeftPress(panel, std::make_shared<Unclickable>(Unclickable{panel.Diagram()}));
}

Events::Subscription makeSelectable(IDiagramPanel& panel) {
    return OnLeftPress(panel, std::make_shared<Selectable>(Selectable{panel, {}}));
}

Events::Subscription makeMovable(IDiagramPanel& panel) {
    return OnLeftPress(panel, std::make_shared<Movable>(Movable{panel, nullptr}));
}

}  // namespace Tarnwell::Diagrams::Controls::DiagramManager
