#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Simulation.Quendel/Disposable.h"
#include "Tarnwell.Diagrams.Controls/rendering/CanvasTransform.h"
#include "Tarnwell.Diagrams.Controls/rendering/PathGeometry.h"
#include "Tarnwell.Diagrams.Controls/rendering/Shapes.h"

namespace Tarnwell::Diagrams::Controls::Rendering {

// What Show returns: disposing it takes away exactly what was shown; later calls do nothing.
// Copies share one identity.
using Disposable = Simulation::Quendel::Disposable;

class Canvas;

// Who paints the root of a tree of canvases: told which part of its area needs painting again.
class ICanvasHost {
public:
    virtual ~ICanvasHost() = default;
    // The rectangle in the root canvas's parent coordinates (the view's).
    virtual void InvalidateView(const Rect& area) = 0;
};

// Names one element of a canvas; a name outlives its element harmlessly.
struct ElementId {
    std::uint32_t Slot = UINT32_MAX;
    std::uint32_t Generation = 0;
    explicit operator bool() const { return Slot != UINT32_MAX; }
    friend bool operator==(const ElementId&, const ElementId&) = default;
};

// One element of a canvas as painters and hit tests see it: a primitive, or a child canvas.
// Its place in the canvas's spatial index is kept in the element itself.
class CanvasElement final {
public:
    const Rendering::Primitive* Primitive() const { return Child() ? nullptr : &primitive_; }
    Canvas* Child() const { return extras_ ? extras_->child.get() : nullptr; }
    std::int32_t ZIndex() const { return zIndex_; }
    std::uint64_t Sequence() const { return sequence_; }
    // Where the primitive draws, in its canvas's coordinates.
    const Rect& DrawnBounds() const { return bounds_; }
    // The path of a path primitive with its arcs resolved, made when first asked for.
    const ResolvedPath* Path() const;
    // Whether the point (in the canvas's coordinates) is on what the primitive draws: the fill
    // where it is filled, the outline band where it is stroked, the box of a text.
    bool Contains(const Point& p) const;
    // A platform painter keeps what it made of the primitive here (text layouts and the like).
    std::shared_ptr<void>& PlatformCache() const { return Extra().cache; }

    // Drawing order: Z index, then the order of showing.
    bool IsBelow(const CanvasElement& other) const {
        return zIndex_ != other.zIndex_ ? zIndex_ < other.zIndex_ : sequence_ < other.sequence_;
    }

private:
    friend class Canvas;
    void Set(Rendering::Primitive p);

    // A canvas holds an element for everything a diagram shows: what only some elements have is
    // kept apart, and the small members lie side by side.
    // What few elements have: the canvas of a child element, and what a platform painter made of
    // a primitive it painted.
    struct Extras {
        std::shared_ptr<Canvas> child;
        std::shared_ptr<void> cache;
    };
    Extras& Extra() const {
        if (!extras_) extras_ = std::make_unique<Extras>();
        return *extras_;
    }

    Rendering::Primitive primitive_;
    std::uint64_t sequence_ = 0;
    Rect bounds_;
    // Most elements are never painted nor hit (they lie out of view): their resolved paths
    // would only be made and freed.
    mutable std::unique_ptr<const ResolvedPath> path_;
    mutable std::unique_ptr<Extras> extras_;
    std::int32_t zIndex_ = 0;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    // The grid cells it is listed in (inclusive), or none when unindexed or listed as large.
    std::int32_t cellX0_ = 0, cellY0_ = 0, cellX1_ = -1, cellY1_ = -1;
    // The last query that reported it, so that one listed in several cells is reported once.
    mutable std::uint32_t seen_ = 0;
    bool indexed_ = false;
    bool large_ = false;
};

// A retained drawing surface: primitives and child canvases drawn in the order of their
// Z index and, within one, of their showing. Primitives are kept in a spatial index, so that
// painting an area and picking at a point look only at what lies there. Canvases are owned
// through std::shared_ptr; a child is kept alive by its parent while it is shown there.
class Canvas : public std::enable_shared_from_this<Canvas> {
public:
    Canvas() = default;
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    static std::shared_ptr<Canvas> Create() { return std::make_shared<Canvas>(); }

    ElementId Add(Primitive primitive);
    ElementId AddCanvas(std::shared_ptr<Canvas> child, std::int32_t zIndex = 0);
    // Changes a shown primitive in place: it keeps its turn in the drawing order.
    void Replace(ElementId id, Primitive primitive);
    // False when the element is gone already.
    bool Remove(ElementId id);
    // While one lives, what removals leave stale in the spatial index is swept once, when the
    // last ends, rather than every time half of the listings went stale: many thousands of
    // elements removed in a row would sweep the index over and over. Queries pass over stale
    // listings either way.
    class RemovalBatch {
    public:
        explicit RemovalBatch(Canvas& canvas) : canvas_(canvas) { ++canvas_.batches_; }
        ~RemovalBatch() {
            if (--canvas_.batches_ == 0) canvas_.SweepIfStale();
        }
        RemovalBatch(const RemovalBatch&) = delete;
        RemovalBatch& operator=(const RemovalBatch&) = delete;

    private:
        Canvas& canvas_;
    };
    bool Contains(ElementId id) const { return Find(id) != nullptr; }
    // The element shown last, or none.
    ElementId LastElement() const { return last_; }
    std::size_t Count() const { return live_; }

    // Adds the primitive; the disposable removes it again (and does nothing once the canvas
    // is gone).
    Disposable Show(Primitive primitive);
    Disposable ShowCanvas(std::shared_ptr<Canvas> child, std::int32_t zIndex = 0);

    const CanvasTransform& Transform() const { return transform_; }
    void SetTransform(const CanvasTransform& t);
    // The node a hit on this canvas leads to when the hit primitive has no provider.
    const IDiagramNodeProvider* Tag() const { return tag_; }
    void SetTag(const IDiagramNodeProvider* tag) { tag_ = tag; }
    Canvas* Parent() const { return parent_; }
    // The root of a tree reports repaints to its host.
    void SetHost(ICanvasHost* host) { host_ = host; }

    // The topmost element drawn at p (this canvas's coordinates), looking into child canvases.
    struct Hit {
        const CanvasElement* Element = nullptr;
        const Canvas* Owner = nullptr;
    };
    std::optional<Hit> HitTest(const Point& p) const;
    // The provider of the topmost primitive at p, else of the nearest tagged canvas above it.
    const IDiagramNodeProvider* PickProvider(const Point& p) const;

    // The primitives meeting the area and every child canvas, in drawing order.
    void ElementsIn(const Rect& area, std::vector<const CanvasElement*>& out) const;
    // What the elements cover, in this canvas's coordinates; it may stay larger than needed
    // after removals. None while nothing was shown.
    std::optional<Rect> ContentBounds() const;

    // From the coordinates of the root's parent (the view) into this canvas's, and back.
    CanvasTransform ToRoot() const;
    Point FromRoot(const Point& p) const { return ToRoot().InverseMap(p); }

    // Asks for the area (this canvas's coordinates) to be painted again.
    void Invalidate(const Rect& area);
    void InvalidateContent();

    // Called before the canvas is read for painting or picking, with the area about to be read
    // (this canvas's coordinates; a point is an empty rectangle), so that whoever keeps drawings
    // on it out of date can bring those up to date first. It must not read the canvas.
    void SetRefresher(std::function<void(const Rect& area)> refresh) { refresh_ = std::move(refresh); }

    // Notes what the elements added from now on cover, until EndExtent hands it over (none when
    // nothing with finite bounds was added).
    void BeginExtent() {
        recording_ = true;
        extent_.reset();
    }
    std::optional<Rect> EndExtent() {
        recording_ = false;
        return std::exchange(extent_, std::nullopt);
    }

private:
    CanvasElement* Find(ElementId id) const;
    CanvasElement& Allocate(std::int32_t zIndex);
    void Release(CanvasElement& e);
    void GrowContent(const Rect& r);
    void Refresh(const Rect& area) const;
    void Record(const Rect& r);
    // The spatial index: a grid of square cells listing the slots of the primitives that meet
    // them; primitives spanning too many cells are listed apart.
    void Index(CanvasElement& e);
    void Unindex(CanvasElement& e);
    // Whether the element is listed in the cell: a listing there may be stale.
    static bool ListedIn(const CanvasElement& e, std::int32_t x, std::int32_t y);
    void Sweep();
    void SweepIfStale();
    std::uint32_t NextQuery() const;
    template <class F>
    void Candidates(const Rect& area, F&& f) const;

    // The elements by slot, in blocks that double in size up to a limit: an element never
    // moves, and a canvas of thousands of them is made and freed in a few allocations.
    class Slots {
    public:
        std::uint32_t Size() const { return size_; }
        CanvasElement& operator[](std::uint32_t slot) const;
        // A fresh element in the next slot.
        CanvasElement& Append();

    private:
        std::vector<std::unique_ptr<CanvasElement[]>> blocks_;
        std::uint32_t size_ = 0;
    };

    Slots slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<CanvasElement*> children_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> large_;
    // The listings in the cells, and how many of them are stale.
    std::size_t listed_ = 0, stale_ = 0;
    // Removal batches alive.
    int batches_ = 0;
    mutable std::uint32_t query_ = 0;
    std::function<void(const Rect&)> refresh_;
    bool recording_ = false;
    std::optional<Rect> extent_;
    mutable bool refreshing_ = false;
    std::uint64_t sequence_ = 0;
    std::size_t live_ = 0;
    ElementId last_;
    CanvasTransform transform_;
    const IDiagramNodeProvider* tag_ = nullptr;
    Canvas* parent_ = nullptr;
    ICanvasHost* host_ = nullptr;
    std::optional<Rect> content_;
};

}  // namespace Tarnwell::Diagrams::Controls::Rendering
