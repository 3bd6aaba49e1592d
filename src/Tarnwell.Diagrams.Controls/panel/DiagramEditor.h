#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramCommander.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramExpander.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "Tarnwell.Diagrams/layout/PagedBounding.h"
#include "model/spatial/BinaryGeometricCollection.h"
#include "model/spatial/ConnectingGeometricCollection.h"

namespace Tarnwell::Diagrams::Controls {

// The control through which a diagram is edited: a panel that draws its diagram's nodes and
// prototypes and, over them, the selection marks of its selected nodes (handles of a fixed
// size on the screen; a selected connector's drawing again in the selection colour). A node
// that is invalidated or whose bounds change is marked and redrawn once before the canvas is
// next painted or picked, however often it changed. When many are marked at once, only those
// whose old or coming drawing lies in or near the view are redrawn then; the others wait until
// a paint or a pick reaches them. It collects the nodes' geometry for connectors, owns the edit
// commands and shows the page grid; with the edge auto-scroll and the editing modes attached
// by Create. The host sets Diagram().Graph, binds its commands to the commander and attaches
// the dispatch with a toolbox (DiagramBroadcasting::broadcastWithToolbox), which it disposes
// before the editor goes.
class DiagramEditor : public DiagramPanel {
public:
    using Connectors = Geometric::ConnectingGeometricCollection<Components::GeometricComponent*>;

    // A complete editor without a graph. The auto-scroll runs on a platform timer unless the
    // caller gives its own clock.
    static std::unique_ptr<DiagramEditor> Create(ScrollTickerFactory ticker = nullptr);

    DiagramEditor(std::shared_ptr<Controls::Diagram> diagram, std::unique_ptr<Printing::PagedBounding> paged,
                  QWidget* parent = nullptr);
    ~DiagramEditor() override;

    Controls::DiagramCommander& DiagramCommander() { return *commander_; }
    Printing::PagedBounding& PagedBounding() { return *paged_; }
    // Raised whenever the page grid's bounds change.
    Events::Multicast<Events::EventArgs>& PageLayoutChanged() { return pageLayoutChanged_; }
    // Raised by the attached dispatch when the node under the pointer changes.
    Events::Multicast<HoverChangedEventArgs>& HoverChanged() { return DiagramView().HoverChanged(); }
    // The geometry of every shown node and prototype, where connectors look for their ends.
    Connectors& ConnectorsCollection() { return connectors_; }

    // The editor goes, with its canvas, once its graph has left: the drawings of the nodes that
    // leave meanwhile stay on the canvas rather than being taken off it one by one.
    void Leave() { leaving_ = true; }

    // Redraws every node marked since the last time, in the order they were marked.
    void RefreshDrawings();
    // Up to this many marked nodes are redrawn all at once, wherever they are.
    static constexpr std::size_t EagerRedraws = 64;

protected:
    void PaintOverlay(QPainter& painter, const Geometric::Rect& area) override;

private:
    // A node's shown drawing: what it covers and where the node was when it was made.
    struct Drawing {
        Rendering::Disposable shown;
        std::optional<Geometric::Rect> extent;
        Geometric::Rect at;
    };
    // What the overlay keeps of a selected node: where its marks are drawn (diagram units,
    // without the handles' pixel margin) and, for a recoloured node, a copy of its drawing,
    // made when the overlay first paints it: a selection of thousands of connectors copies only
    // those in view.
    struct SelectionState {
        std::optional<Geometric::Rect> area;
        bool recoloured = false;
        std::shared_ptr<Rendering::Canvas> copy;
        Rendering::Disposable copyShown = Rendering::Disposable::Empty();
    };

    void Added(const std::vector<IDiagramNode*>& nodes);
    void Removed(const std::vector<IDiagramNode*>& nodes);
    // The node's drawing, made anew into its slot; the old one, if any, taken away first.
    void Show(IDiagramNode& node, std::uint32_t slot);
    void Hide(std::uint32_t slot);
    // The node's slot while it is shown here.
    std::optional<std::uint32_t> SlotOf(const IDiagramNode& node) const;
    void ShowSelection(const std::vector<IDiagramNode*>& nodes);
    // The marks a selected node has here, if any yet.
    SelectionState* StateOf(IDiagramNode& node) const;
    SelectionState& EnsureState(IDiagramNode& node);
    void HideSelection(IDiagramNode& node);
    // Marks the node of the slot for its redraw.
    void Invalidated(std::uint32_t mark);
    void Redraw(IDiagramNode& node, std::uint32_t slot);
    // Redraws the marked nodes whose drawing may reach the area, or all when there is none.
    void RefreshMarked(const std::optional<Geometric::Rect>& area);
    // The area of the nodes' canvas that the viewport shows.
    Geometric::Rect ViewRect() const;
    // The same with the margin a paint asks for.
    Geometric::Rect ViewArea() const;
    // The view with half a view and the margin around it.
    Geometric::Rect VisibleArea() const;
    // The same while the scale is usable; none otherwise.
    std::optional<Geometric::Rect> ShownArea() const;
    // Whether the node's drawing, as it was or as it will be, may meet the area.
    bool Reaches(IDiagramNode& node, const Geometric::Rect& area) const;
    // The node's shown drawing, if it has one.
    const Drawing* DrawingOf(IDiagramNode& node) const;
    // Brings the marks of a selected node up to date and repaints where they were and are.
    void UpdateSelection(IDiagramNode& node, SelectionState& state, bool repaintBefore);
    // The copy of a recoloured node's drawing, made when the overlay first paints it.
    void CopyDrawing(IDiagramNode& node, SelectionState& state);
    void InvalidateMarks(const std::optional<Geometric::Rect>& area);
    const IDiagramNodeProvider* PickHandle(const Geometric::Point& viewPoint) const;
    void Attach(ScrollTickerFactory ticker);

    std::unique_ptr<Printing::PagedBounding> paged_;
    Geometric::BinaryGeometricCollection<Components::GeometricComponent*> geometry_;
    Connectors connectors_{geometry_};
    std::unique_ptr<Controls::DiagramCommander> commander_;
    Events::Multicast<Events::EventArgs> pageLayoutChanged_;
    Events::Subscription pagedBoundsChanged_;
    DiagramNodeRangeEventHandler handlers_[6];
    std::vector<Events::Subscription> behaviours_;
    // Every shown node has a slot of its own, which keeps what the editor holds of it: whether
    // it waits for its redraw, and apart from that, at the same place of a second array, its
    // drawing, its handler and its selection marks once they may be seen. Marking tens of
    // thousands of nodes looks nothing up and touches the small part alone, showing them stores
    // nothing in the nodes, and the scan over the waiting ones reads the slots and the bounds
    // alone. The node finds its slot through its drawing watcher.
    struct Mark {
        IDiagramNode* node = nullptr;
        bool waiting = false;
        const Components::GeometricComponent* geometry = nullptr;
        // The node's bounds when it was last marked: every change of them marks it, and the scan
        // for the nodes near the view reads them here rather than from the node.
        Geometric::Rect bounds;
    };
    struct Shown {
        bool drawn = false;
        Drawing drawing;
        std::unique_ptr<SelectionState> selection;
    };
    struct Marked {
        std::uint32_t slot;
        IDiagramNode* node;
    };
    std::uint32_t TakeMark(IDiagramNode& node, const Components::GeometricComponent& geometry);
    void ReleaseMark(std::uint32_t mark);
    bool IsWaiting(const Marked& m) const { return marks_[m.slot].node == m.node && marks_[m.slot].waiting; }
    std::vector<Mark> marks_;
    std::vector<Shown> shown_;
    std::vector<std::uint32_t> freeMarks_;
    std::vector<Marked> dirtyOrder_;
    // Hears each shown node's drawing go out of date, by its slot.
    struct DrawingWatcher final : IDrawingWatcher {
        explicit DrawingWatcher(DiagramEditor& e) : editor(e) {}
        void DrawingInvalidated(std::uint32_t slot) override { editor.Invalidated(slot); }
        DiagramEditor& editor;
    } drawingWatcher_{*this};
    // Hears each shown node's geometry reallocate: one handler for them all, which finds the
    // node from its component, rather than a handler made for each node shown.
    static void Reallocated(Components::AllocateEventArgs& args);
    Events::Handler<Components::AllocateEventArgs> reallocated_{&Reallocated};
    std::size_t waiting_ = 0;
    bool leaving_ = false;
    // An area where no waiting node reaches, found by the last scan and kept until a node changes.
    std::optional<Geometric::Rect> refreshed_;
    std::uint64_t changes_ = 0;
    bool refreshPosted_ = false;
};

}  // namespace Tarnwell::Diagrams::Controls
