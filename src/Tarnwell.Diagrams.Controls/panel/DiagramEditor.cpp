#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Tarnwell.Diagrams.Controls/CrossCast.h"
#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramManager.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramPaging.h"
#include "Tarnwell.Diagrams.Controls/panel/CanvasPainter.h"
#include "Tarnwell.Diagrams.Controls/panel/ScrollTimer.h"
#include "Tarnwell.Diagrams/components/ComponentNode.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Diagrams::Controls {

namespace {

// Diagram units by which a drawing may outgrow what its old drawing foretold.
constexpr double ReachMargin = 128;

std::optional<Geometric::Rect> Join(const std::optional<Geometric::Rect>& a, const Geometric::Rect& b) {
    return a ? Geometric::Rect::Union(*a, b) : b;
}

bool Covers(const Geometric::Rect& a, const Geometric::Rect& b) {
    return a.X <= b.X && a.Y <= b.Y && a.X + a.Width >= b.X + b.Width && a.Y + a.Height >= b.Y + b.Height;
}

// Whether a drawing made when its node had the bounds at, now at now, may meet the area.
bool ReachesFrom(const std::optional<Geometric::Rect>& extent, const Geometric::Rect& at, const Geometric::Rect& now,
                 const Geometric::Rect& area) {
    if (!extent) return now.IntersectsWith(area);
    if (extent->IntersectsWith(area)) return true;
    // The new drawing foreseen: the old one carried along with the node and grown as it grew.
    Geometric::Rect foreseen{extent->X + (now.X - at.X), extent->Y + (now.Y - at.Y),
                             extent->Width + std::max(0.0, now.Width - at.Width),
                             extent->Height + std::max(0.0, now.Height - at.Height)};
    return foreseen.IntersectsWith(area) || now.IntersectsWith(area);
}

// How far ahead the nodes themselves are asked for while their components are found.
constexpr std::size_t Further = 16;

// The nodes lie all over the heap: their components are found first, the next few nodes on
// their way into the cache meanwhile.
void FindComponents(const std::vector<IDiagramNode*>& nodes, std::vector<Components::GeometricComponent*>& geometry,
                    std::vector<DiagramComponent*>& drawn) {
    geometry.reserve(nodes.size());
    drawn.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + Further < nodes.size()) __builtin_prefetch(nodes[i + Further]);
        geometry.push_back(&nodes[i]->GeometricComponent());
        drawn.push_back(&nodes[i]->DiagramComponent());
    }
}

}  // namespace

std::unique_ptr<DiagramEditor> DiagramEditor::Create(ScrollTickerFactory ticker) {
    auto diagram = std::make_shared<Controls::Diagram>();
    auto paged = std::make_unique<Printing::PagedBounding>(diagram->DiagramBounding());
    auto editor = std::make_unique<DiagramEditor>(std::move(diagram), std::move(paged));
    editor->Attach(ticker ? std::move(ticker) : ScrollTickerFactory(&Platform::ScrollTimer::Make));
    editor->setFocusPolicy(Qt::StrongFocus);
    return editor;
}

DiagramEditor::DiagramEditor(std::shared_ptr<Controls::Diagram> diagram, std::unique_ptr<Printing::PagedBounding> paged,
                             QWidget* parent)
    : DiagramPanel(diagram, paged.get(), parent),
      paged_(std::move(paged)),
      commander_(std::make_unique<Controls::DiagramCommander>(*diagram)) {
    // The shown nodes are the diagram's: a range of them goes into its index first.
    geometry_.ShareBuilds(&diagram->IndexBuilds(), false);
    pagedBoundsChanged_ = Events::Subscribe<Events::EventArgs, Printing::PagedBounding>(
        *paged_, &Printing::PagedBounding::AddBoundsChanged, &Printing::PagedBounding::RemoveBoundsChanged,
        [this](Events::EventArgs& e) { pageLayoutChanged_.Invoke(e); });
    auto on = [this](void (DiagramEditor::*f)(const std::vector<IDiagramNode*>&)) {
        return DiagramNodeRangeEventHandler([this, f](DiagramNodeRangeEventArgs& e) { (this->*f)(e.Nodes()); });
    };
    auto each = [this](void (DiagramEditor::*f)(IDiagramNode&)) {
        return DiagramNodeRangeEventHandler([this, f](DiagramNodeRangeEventArgs& e) {
            for (IDiagramNode* n : e.Nodes()) (this->*f)(*n);
        });
    };
    handlers_[0] = on(&DiagramEditor::Added);
    handlers_[1] = on(&DiagramEditor::Removed);
    handlers_[2] = handlers_[0];
    handlers_[3] = handlers_[1];
    handlers_[4] = on(&DiagramEditor::ShowSelection);
    handlers_[5] = each(&DiagramEditor::HideSelection);
    Controls::Diagram& d = *diagram;
    d.NodeRangeAdded() += handlers_[0];
    d.NodeRangeRemoved() += handlers_[1];
    d.PrototypeRangeAdded() += handlers_[2];
    d.PrototypeRangeRemoved() += handlers_[3];
    d.SelectedNodeRangeAdded() += handlers_[4];
    d.SelectedNodeRangeRemoved() += handlers_[5];
    DiagramContent().BasicContent().SetRefresher([this](const Geometric::Rect& area) {
        if (waiting_ == 0) return;
        // Drawings can reach a little beyond where they were foreseen (a longer text).
        RefreshMarked(area.Extend(ReachMargin, ReachMargin));
    });
    DiagramView().SetOverlayPick([this](const Geometric::Point& p) { return PickHandle(p); });
}

DiagramEditor::~DiagramEditor() {
    DiagramContent().BasicContent().SetRefresher(nullptr);
    DiagramView().SetOverlayPick(nullptr);
    behaviours_.clear();
    pagedBoundsChanged_.Reset();
    Controls::Diagram& d = Diagram();
    d.NodeRangeAdded() -= handlers_[0];
    d.NodeRangeRemoved() -= handlers_[1];
    d.PrototypeRangeAdded() -= handlers_[2];
    d.PrototypeRangeRemoved() -= handlers_[3];
    d.SelectedNodeRangeAdded() -= handlers_[4];
    d.SelectedNodeRangeRemoved() -= handlers_[5];
    // The graph may outlive the editor: its nodes keep nothing of it.
    for (IDiagramNode* n : d.SelectedNodes().Elements().ToVector())
        if (StateOf(*n) != nullptr) HideSelection(*n);
    Removed(d.Nodes().Elements().ToVector());
    Removed(d.Prototypes().Elements().ToVector());
    commander_.reset();
}

void DiagramEditor::Attach(ScrollTickerFactory ticker) {
    behaviours_.push_back(DiagramExpanding::start(*this, std::move(ticker)));
    behaviours_.push_back(DiagramPaging::start(*this, *paged_));
    behaviours_.push_back(DiagramManager::makeClickable(*this));
    behaviours_.push_back(DiagramManager::makeUnclickable(*this));
    behaviours_.push_back(DiagramManager::makeSelectable(*this));
    behaviours_.push_back(DiagramManager::makeMovable(*this));
}

void DiagramEditor::Added(const std::vector<IDiagramNode*>& nodes) {
    std::vector<Components::GeometricComponent*> geometry;
    std::vector<std::uint32_t> taken;
    taken.reserve(nodes.size());
    // A whole diagram comes as one range: the slots grow once, and one node at a time they
    // still grow geometrically.
    if (const std::size_t want = marks_.size() + nodes.size(); want > marks_.capacity()) {
        marks_.reserve(std::max(want, 2 * marks_.capacity()));
        shown_.reserve(marks_.capacity());
    }
    // Each node is drawn while what the next few will read is on its way, step by step.
    std::vector<Controls::DiagramComponent*> drawn;
    FindComponents(nodes, geometry, drawn);
    constexpr std::size_t Ahead = 2;
    const Measuring::EnteringMeasure entering(TextMeasure());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + 3 * Ahead < nodes.size()) {
            PrefetchLines(drawn[i + 3 * Ahead], 2 * 64);
            PrefetchLines(geometry[i + 3 * Ahead], 3 * 64);
        }
        if (i + 2 * Ahead < nodes.size()) drawn[i + 2 * Ahead]->PrefetchRender(0);
        if (i + Ahead < nodes.size()) drawn[i + Ahead]->PrefetchRender(1);
        IDiagramNode* n = nodes[i];
        const std::uint32_t slot = TakeMark(*n, *geometry[i]);
        taken.push_back(slot);
        Show(*n, slot);
    }
    connectors_.AddRange(geometry);
    // The second walk knows every address: the memory alone is asked for ahead.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + Further < nodes.size()) {
            PrefetchLines(drawn[i + Further], 2 * 64);
            PrefetchLines(geometry[i + Further], 3 * 64);
        }
        drawn[i]->SetDrawingWatcher(&drawingWatcher_, taken[i]);
        geometry[i]->Reallocated() += reallocated_;
    }
}

void DiagramEditor::Reallocated(Components::AllocateEventArgs& args) {
    if (auto* node = CrossCast<IDiagramNode>(&args.Source->Node())) node->DiagramComponent().Invalidate();
}

void DiagramEditor::Removed(const std::vector<IDiagramNode*>& nodes) {
    // What the nodes showed goes after they left the connectors' collection, as they go.
    struct Leaving {
        std::unique_ptr<SelectionState> selection;
        Rendering::Disposable shown;
    };
    std::vector<Leaving> leaving;
    std::vector<Components::GeometricComponent*> geometry;
    leaving.reserve(nodes.size());
    // Each node leaves while what the next few will read is on its way.
    constexpr std::size_t Ahead = 4;
    std::vector<Controls::DiagramComponent*> drawn;
    FindComponents(nodes, geometry, drawn);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + 2 * Ahead < nodes.size()) {
            PrefetchLines(drawn[i + 2 * Ahead], 2 * 64);
            PrefetchLines(geometry[i + 2 * Ahead], 3 * 64);
        }
        if (i + Ahead < nodes.size())
            if (const std::optional<std::uint32_t> next = drawn[i + Ahead]->SlotOf(drawingWatcher_)) {
                PrefetchLines(&shown_[*next], sizeof(Shown));
                __builtin_prefetch(&marks_[*next]);
            }
        const std::optional<std::uint32_t> slot = drawn[i]->SlotOf(drawingWatcher_);
        if (!slot) throw std::logic_error("The node is not shown here");
        Shown& m = shown_[*slot];
        drawn[i]->SetDrawingWatcher(nullptr, 0);
        geometry[i]->Reallocated() -= reallocated_;
        if (!m.drawn) throw std::logic_error("The node is not shown here");
        leaving.push_back({std::move(m.selection), std::move(m.drawing.shown)});
        ReleaseMark(*slot);
    }
    connectors_.RemoveRange(geometry);
    // The drawings hold nothing of their nodes, only their places on the canvas.
    if (leaving_) return;
    Rendering::Canvas::RemovalBatch batch(DiagramContent().BasicContent());
    for (Leaving& l : leaving) {
        if (l.selection) {
            l.selection->copyShown.Dispose();
            InvalidateMarks(l.selection->area);
        }
        l.shown.Dispose();
    }
}

std::optional<std::uint32_t> DiagramEditor::SlotOf(const IDiagramNode& node) const {
    return const_cast<IDiagramNode&>(node).DiagramComponent().SlotOf(drawingWatcher_);
}

void DiagramEditor::Show(IDiagramNode& node, std::uint32_t slot) {
    Rendering::Canvas& canvas = DiagramContent().BasicContent();
    Drawing drawing;
    canvas.BeginExtent();
    try {
        drawing.shown = node.DiagramComponent().Render().Show(canvas);
    } catch (...) {
        canvas.EndExtent();
        throw;
    }
    drawing.extent = canvas.EndExtent();
    drawing.at = node.GeometricComponent().Bounds();
    // Looked up afresh: showing may have added nodes and so moved the slots.
    Shown& m = shown_[slot];
    if (m.drawn) throw std::logic_error("The node is shown here already");
    m.drawing = std::move(drawing);
    m.drawn = true;
}

void DiagramEditor::Hide(std::uint32_t slot) {
    Shown& m = shown_[slot];
    if (!m.drawn) throw std::logic_error("The node is not shown here");
    Rendering::Disposable shown = std::move(m.drawing.shown);
    m.drawing = {};
    m.drawn = false;
    shown.Dispose();
}

DiagramEditor::SelectionState* DiagramEditor::StateOf(IDiagramNode& node) const {
    const std::optional<std::uint32_t> slot = SlotOf(node);
    return slot ? shown_[*slot].selection.get() : nullptr;
}

DiagramEditor::SelectionState& DiagramEditor::EnsureState(IDiagramNode& node) {
    if (SelectionState* state = StateOf(node)) return *state;
    const std::optional<std::uint32_t> slot = SlotOf(node);
    if (!slot) throw std::logic_error("The node is not shown here");
    shown_[*slot].selection = std::make_unique<SelectionState>();
    return *shown_[*slot].selection;
}

// A selected node has marks kept here only once they may be seen: those the view shows now are
// drawn at once, the others when a paint first reaches them. Selecting everything thus costs
// the nodes in view, not the whole diagram.
void DiagramEditor::ShowSelection(const std::vector<IDiagramNode*>& nodes) {
    const std::optional<Geometric::Rect> visible = ShownArea();
    auto show = [this](IDiagramNode& n) {
        const std::optional<std::uint32_t> slot = SlotOf(n);
        if (!slot || shown_[*slot].selection) return;  // not shown here, or shown
        UpdateSelection(n, EnsureState(n), false);
    };
    if (!visible) {
        for (IDiagramNode* n : nodes) show(*n);
    } else if (nodes.size() <= EagerRedraws) {
        for (IDiagramNode* n : nodes)
            if (Reaches(*n, *visible)) show(*n);
    } else {
        // Many at once: those in view are found where the view's nodes are.
        const DiagramNodeCollection& selected = Diagram().SelectedNodes();
        for (IDiagramNode* n : Diagram().Nodes().IntersectBounds(Geometric::SelectOrder::AscendingByZ, *visible))
            if (selected.Contains(*n)) show(*n);
    }
}

void DiagramEditor::HideSelection(IDiagramNode& node) {
    const std::optional<std::uint32_t> slot = SlotOf(node);
    if (!slot || !shown_[*slot].selection) return;
    std::unique_ptr<SelectionState> state = std::move(shown_[*slot].selection);
    state->copyShown.Dispose();
    InvalidateMarks(state->area);
}

void DiagramEditor::UpdateSelection(IDiagramNode& node, SelectionState& state, bool repaintBefore) {
    if (repaintBefore) InvalidateMarks(state.area);
    SelectionMarks marks;
    node.DiagramComponent().CollectSelectionMarks(marks);
    std::optional<Geometric::Rect> area;
    for (const Geometric::Point& p : marks.Handles) area = Join(area, Geometric::Rect{p.X, p.Y, 0, 0});
    // The copy, made anew when it is next painted, covers what the node's drawing covers.
    state.copyShown.Dispose();
    state.copyShown = Rendering::Disposable::Empty();
    state.copy.reset();
    state.recoloured = marks.Recoloured;
    if (marks.Recoloured) {
        if (const Drawing* d = DrawingOf(node))
            if (d->extent) area = Join(area, *d->extent);
    }
    state.area = area;
    InvalidateMarks(state.area);
}

void DiagramEditor::CopyDrawing(IDiagramNode& node, SelectionState& state) {
    state.copy = Rendering::Canvas::Create();
    state.copyShown = node.DiagramComponent().Render().Show(*state.copy);
    // A drawing that changed without a redraw yet: its marks are repainted where the copy is.
    if (auto b = state.copy->ContentBounds(); b && !(state.area && Covers(*state.area, *b))) {
        state.area = Join(state.area, *b);
        InvalidateMarks(state.area);
    }
}

void DiagramEditor::InvalidateMarks(const std::optional<Geometric::Rect>& area) {
    if (!area) return;
    double scale = Transform().Scale;
    if (!(scale > 0) || !std::isfinite(scale)) return;
    double margin = (SelectionHandleSize / 2 + 2) / scale;
    DiagramContent().Invalidate(area->Extend(margin, margin));
}

// Marked now, drawn once before the canvas is next read.
std::uint32_t DiagramEditor::TakeMark(IDiagramNode& node, const Components::GeometricComponent& geometry) {
    std::uint32_t slot;
    if (!freeMarks_.empty()) {
        slot = freeMarks_.back();
        freeMarks_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(marks_.size());
        marks_.emplace_back();
        shown_.emplace_back();
    }
    Mark& m = marks_[slot];
    m.node = &node;
    m.geometry = &geometry;
    return slot;
}

// A node that goes stops waiting; what is left of it in the order is passed over.
void DiagramEditor::ReleaseMark(std::uint32_t mark) {
    if (marks_[mark].waiting) --waiting_;
    marks_[mark] = Mark{};
    shown_[mark] = Shown{};
    freeMarks_.push_back(mark);
}

void DiagramEditor::Invalidated(std::uint32_t mark) {
    // A node that changes, marked already or not, may now reach where nothing waited.
    refreshed_.reset();
    ++changes_;
    Mark& m = marks_[mark];
    // Read while the node is at hand: its drawing goes out of date when it is reallocated.
    if (m.geometry != nullptr) m.bounds = m.geometry->Bounds();
    if (m.waiting) return;
    m.waiting = true;
    ++waiting_;
    dirtyOrder_.push_back({mark, m.node});
    if (refreshPosted_) return;
    refreshPosted_ = true;
    Post([this] {
        refreshPosted_ = false;
        // After a mass change only what the view shows is drawn now, as a paint would ask: the
        // half view around it is drawn when a scroll or a pick reaches it.
        RefreshMarked(waiting_ <= EagerRedraws ? std::nullopt : std::optional(ViewArea()));
    });
}

void DiagramEditor::RefreshDrawings() { RefreshMarked(std::nullopt); }

void DiagramEditor::RefreshMarked(const std::optional<Geometric::Rect>& area) {
    bool all = !area || waiting_ <= EagerRedraws;
    // Every paint and pick asks: after a mass change the nodes left waiting are many, and none
    // of them reaches an area a scan found clear while nothing changed since.
    if (!all && refreshed_ && Covers(*refreshed_, *area)) return;
    const std::uint64_t changes = changes_;
    // Redrawing may mark nodes again: those wait for the next round, after the ones left.
    std::vector<Marked> order;
    order.swap(dirtyOrder_);
    // Those left waiting move up in place, ahead of the ones marked meanwhile.
    std::size_t left = 0;
    // The slots are read in the order the nodes were marked, near the order they were shown in:
    // the marks and drawings of the next few are fetched while one is tested, the nodes not at all.
    constexpr std::size_t Ahead = 16;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Marked& m = order[k];
        if (!all && k + Ahead < order.size()) {
            const std::uint32_t slot = order[k + Ahead].slot;
            __builtin_prefetch(&marks_[slot]);
            __builtin_prefetch(&shown_[slot].drawing);
        }
        if (!IsWaiting(m)) continue;
        if (!all) {
            const Shown& shown = shown_[m.slot];
            const Geometric::Rect now = marks_[m.slot].bounds;
            if (shown.drawn && !ReachesFrom(shown.drawing.extent, shown.drawing.at, now, *area)) {
                order[left++] = m;
                continue;
            }
        }
        // Slots are looked up afresh: a redraw may add nodes and so move them.
        marks_[m.slot].waiting = false;
        --waiting_;
        Redraw(*m.node, m.slot);
    }
    // Unless a node changed meanwhile (redrawing may change others), none left reaches the area.
    if (!all && changes == changes_) refreshed_ = area;
    order.resize(left);
    order.insert(order.end(), dirtyOrder_.begin(), dirtyOrder_.end());
    dirtyOrder_.swap(order);
}

Geometric::Rect DiagramEditor::ViewRect() const {
    const Rendering::CanvasTransform t = DiagramContent().BasicContent().ToRoot();
    return t.InverseMap(Geometric::Rect{HorizontalOffset(), VerticalOffset(), ViewportWidth(), ViewportHeight()});
}

Geometric::Rect DiagramEditor::ViewArea() const { return ViewRect().Extend(ReachMargin, ReachMargin); }

Geometric::Rect DiagramEditor::VisibleArea() const {
    const Geometric::Rect area = ViewRect();
    // Half a view around it, so that a short scroll finds its marks ready.
    return area.Extend(area.Width / 2 + ReachMargin, area.Height / 2 + ReachMargin);
}

std::optional<Geometric::Rect> DiagramEditor::ShownArea() const {
    const double scale = DiagramContent().BasicContent().ToRoot().Scale;
    if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;
    return VisibleArea();
}

const DiagramEditor::Drawing* DiagramEditor::DrawingOf(IDiagramNode& node) const {
    const std::optional<std::uint32_t> slot = SlotOf(node);
    return slot && shown_[*slot].drawn ? &shown_[*slot].drawing : nullptr;
}

bool DiagramEditor::Reaches(IDiagramNode& node, const Geometric::Rect& area) const {
    const Drawing* d = DrawingOf(node);
    if (d == nullptr) return true;
    return ReachesFrom(d->extent, d->at, node.GeometricComponent().Bounds(), area);
}

// The drawing is rebuilt from scratch, the selection marks after it.
void DiagramEditor::Redraw(IDiagramNode& node, std::uint32_t slot) {
    Hide(slot);
    Show(node, slot);
    if (SelectionState* state = StateOf(node)) {
        UpdateSelection(node, *state, true);
    } else if (Diagram().SelectedNodes().Contains(node)) {
        // Selected while out of view: its marks are drawn once it may be seen.
        const std::optional<Geometric::Rect> visible = ShownArea();
        if (!visible || Reaches(node, *visible)) UpdateSelection(node, EnsureState(node), false);
    }
}

void DiagramEditor::PaintOverlay(QPainter& painter, const Geometric::Rect& area) {
    // The search below walks every node in the area to find the selected among them.
    if (Diagram().SelectedNodes().Count() == 0) return;
    const Controls::DiagramContent& content = DiagramContent();
    const Rendering::CanvasTransform t = content.ToRoot();
    if (!(t.Scale > 0) || !std::isfinite(t.Scale)) return;
    const double margin = (SelectionHandleSize / 2 + 2) / t.Scale;
    const Geometric::Rect diagramArea = t.InverseMap(area).Extend(margin, margin);
    const QColor selection = Platform::ToQColor(Primitives::ColorModule::Selection);
    struct OverlayNode {
        IDiagramNode* node;
        SelectionState* state;
        SelectionMarks marks;
    };
    std::vector<OverlayNode> shown;
    // By bounds: a paint of any part of a link or a pipe draws its marks there too.
    for (IDiagramNode* n :
         Diagram().SelectedNodes().IntersectBounds(Geometric::SelectOrder::AscendingByZ, diagramArea)) {
        if (!SlotOf(*n)) continue;  // not shown here
        OverlayNode& s = shown.emplace_back(OverlayNode{n, &EnsureState(*n), {}});
        n->DiagramComponent().CollectSelectionMarks(s.marks);
        // Where the marks are drawn from now on, for repainting them when they change or go.
        s.state->recoloured = s.marks.Recoloured;
        for (const Geometric::Point& p : s.marks.Handles) s.state->area = Join(s.state->area, Geometric::Rect{p.X, p.Y, 0, 0});
    }
    // The recoloured drawings first, under one transform, then every handle above them.
    painter.save();
    painter.translate(t.Dx, t.Dy);
    painter.scale(t.Scale, t.Scale);
    for (const OverlayNode& s : shown) {
        if (!s.state->recoloured) continue;
        if (!s.state->copy) CopyDrawing(*s.node, *s.state);
        Platform::PaintCanvasIn(painter, *s.state->copy, diagramArea, selection);
    }
    painter.restore();
    // Handles sit on whole device pixels, so that they stay crisp; whole pixels need no
    // antialiasing, and filled without it a handle is two spans of pixels.
    const double half = SelectionHandleSize / 2;
    const QTransform device = painter.transform();
    const QRectF visible = QRectF(viewport()->rect()).adjusted(-SelectionHandleSize, -SelectionHandleSize,
                                                               SelectionHandleSize, SelectionHandleSize);
    const int side = static_cast<int>(SelectionHandleSize);
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const OverlayNode& s : shown) {
        for (const Geometric::Point& p : s.marks.Handles) {
            Geometric::Point v = t.Map(p);
            QPointF at = device.map(QPointF(v.X, v.Y));
            const double left = std::round(at.x() - half), top = std::round(at.y() - half);
            // Off the viewport (or not finite) it would be clipped away.
            if (!visible.contains(left, top)) continue;
            const QRect box(static_cast<int>(left), static_cast<int>(top), side, side);
            painter.fillRect(box, Qt::white);
            painter.fillRect(box.adjusted(1, 1, -1, -1), Qt::black);
        }
    }
    painter.restore();
}

const IDiagramNodeProvider* DiagramEditor::PickHandle(const Geometric::Point& viewPoint) const {
    const Rendering::CanvasTransform t = DiagramContent().ToRoot();
    if (!(t.Scale > 0) || !std::isfinite(t.Scale) || Diagram().SelectedNodes().Count() == 0) return nullptr;
    const double half = SelectionHandleSize / 2;
    const Geometric::Point d = t.InverseMap(viewPoint);
    const double reach = half / t.Scale;
    for (IDiagramNode* n : Diagram().SelectedNodes().Intersect(Geometric::SelectOrder::DescendingByZ,
                                                                Geometric::Rect{d.X - reach, d.Y - reach, 2 * reach, 2 * reach})) {
        SelectionMarks marks;
        n->DiagramComponent().CollectSelectionMarks(marks);
        for (const Geometric::Point& p : marks.Handles) {
            Geometric::Point v = t.Map(p);
            if (std::abs(v.X - viewPoint.X) <= half && std::abs(v.Y - viewPoint.Y) <= half)
                return dynamic_cast<const IDiagramNodeProvider*>(n);
        }
    }
    return nullptr;
}

}  // namespace Tarnwell::Diagrams::Controls
