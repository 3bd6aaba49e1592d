/*
 * Holds a tree of primitives and child canvases and finds the element at a point or the elements
 * to draw in an area. Primitives live in reusable slots, whose generations make old ids fail, and
 * are listed in a grid of cells or, when large, in a list apart. Child canvases are searched
 * separately, through their transforms. Removing a primitive leaves stale grid listings, which
 * queries pass over and a sweep clears. Changes send the areas they touch up through the parents'
 * transforms to the host.
 */
#include "Tarnwell.Diagrams.Controls/rendering/Canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Tarnwell::Diagrams::Controls::Rendering {

namespace {

// Once 2 × d reaches the width or height, the strict inside tests fail for every point, so an
// outline that thick is hit all over the shape.
Rect Deflate(const Rect& r, double d) { return {r.X + d, r.Y + d, r.Width - 2 * d, r.Height - 2 * d}; }

double Thickness(const Primitive& p) { return p.Pen ? std::abs(p.Pen->Thickness) : 0.0; }

// Edges count as inside here but not in the strict test, so a point on an outline's inner edge
// still hits the outline.
bool InsideRect(const Rect& r, const Point& p) {
    return r.X <= p.X && p.X <= r.X + r.Width && r.Y <= p.Y && p.Y <= r.Y + r.Height;
}

bool StrictlyInsideRect(const Rect& r, const Point& p) {
    return r.X < p.X && p.X < r.X + r.Width && r.Y < p.Y && p.Y < r.Y + r.Height;
}

// The squared distance from the centre in units of the radii: 0 at the centre, 1 on the curve.
// Both callers rule out a zero radius first, as it is divided by.
double EllipseMeasure(const Rect& r, const Point& p) {
    double rx = r.Width / 2, ry = r.Height / 2;
    double dx = (p.X - (r.X + rx)) / rx, dy = (p.Y - (r.Y + ry)) / ry;
    return dx * dx + dy * dy;
}

bool InsideEllipse(const Rect& r, const Point& p) { return r.Width > 0 && r.Height > 0 && EllipseMeasure(r, p) <= 1; }
bool StrictlyInsideEllipse(const Rect& r, const Point& p) {
    return r.Width > 0 && r.Height > 0 && EllipseMeasure(r, p) < 1;
}

// Bounds made of it fail Finite, which keeps the element out of the grid, the content bounds and
// the invalidated areas.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::optional<Rect> PointsBounds(const std::vector<Point>& points) {
    if (points.empty()) return std::nullopt;
    // A damaged point makes the whole shape unreachable rather than half drawn.
    for (const Point& p : points)
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return Rect{NaN, NaN, NaN, NaN};
    double left = points[0].X, top = points[0].Y, right = left, bottom = top;
    for (const Point& p : points) {
        left = std::min(left, p.X);
        top = std::min(top, p.Y);
        right = std::max(right, p.X);
        bottom = std::max(bottom, p.Y);
    }
    return Rect{left, top, right - left, bottom - top};
}

// A centred outline with mitred joins reaches up to the miter limit's half widths beyond the
// geometry.
Rect Outset(const std::optional<Rect>& r, double thickness) {
    if (!r) return {};
    double reach = MiterLimit * thickness / 2;
    return r->Extend(reach, reach);
}

Rect Union(const Rect& a, const Rect& b) {
    double left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
    double right = std::max(a.X + a.Width, b.X + b.Width), bottom = std::max(a.Y + a.Height, b.Y + b.Height);
    return {left, top, right - left, bottom - top};
}

bool Finite(const Rect& r) {
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

// Diagram units per grid cell, and the most cells a primitive is listed in.
constexpr double CellSize = 128;
constexpr std::int64_t MaxCells = 64;
// Cell coordinates stay well inside 32 bits; farther primitives are listed as large.
constexpr double MaxCellCoordinate = 1 << 28;

// Fails, leaving the outputs unset, for NaN or a coordinate too far out. floor puts an X of -10 in
// cell -1, where a cast would give 0. The far edges are included: 0 to 128 takes cells 0 and 1, in
// keeping with Meets.
bool CellRange(const Rect& r, std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) {
    double fx0 = std::floor(r.X / CellSize), fy0 = std::floor(r.Y / CellSize);
    double fx1 = std::floor((r.X + r.Width) / CellSize), fy1 = std::floor((r.Y + r.Height) / CellSize);
    for (double v : {fx0, fy0, fx1, fy1})
        if (!(std::abs(v) < MaxCellCoordinate)) return false;
    x0 = static_cast<std::int32_t>(fx0);
    y0 = static_cast<std::int32_t>(fy0);
    x1 = static_cast<std::int32_t>(fx1);
    y1 = static_cast<std::int32_t>(fy1);
    return true;
}

// Going through unsigned keeps the sign bits of a negative y out of x's half; CellX and CellY undo
// the packing.
std::uint64_t CellKey(std::int32_t x, std::int32_t y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

std::int32_t CellX(std::uint64_t key) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32)); }
std::int32_t CellY(std::uint64_t key) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(key)); }

// Stale listings are swept once they are this many and half of all.
constexpr std::size_t SweepAtLeast = 1024;

// Touching edges meet, which lets HitTest pass a point as a rectangle of no size.
bool Meets(const Rect& a, const Rect& b) {
    return a.X <= b.X + b.Width && b.X <= a.X + a.Width && a.Y <= b.Y + b.Height && b.Y <= a.Y + a.Height;
}

}  // namespace

// Drops what was derived from the former primitive and computes the new bounds. It leaves the grid
// alone: Add and Replace call Index afterwards, since the cells follow from the bounds.
void CanvasElement::Set(Rendering::Primitive p) {
    primitive_ = std::move(p);
    zIndex_ = primitive_.ZIndex;
    path_.reset();
    if (extras_) extras_->cache.reset();
    double t = Thickness(primitive_);
    bounds_ = std::visit(
        [&](const auto& g) -> Rect {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, RectangleShape> || std::is_same_v<G, EllipseShape>) {
                // These outlines lie inside the bounds, so nothing is added for them, unlike the
                // centred strokes below.
                return g.Bounds;
            } else if constexpr (std::is_same_v<G, PolylineShape> || std::is_same_v<G, PolygonShape>) {
                return Outset(PointsBounds(g.Points), t);
            } else if constexpr (std::is_same_v<G, PathShape>) {
                return Outset(GeometryBounds(ResolvePath(g)), t);
            } else {
                return g.Box;
            }
        },
        primitive_.Geometry);
}

// Resolves a path shape when first asked and keeps the result until Set or Release. A child canvas
// and the other shapes give null.
const ResolvedPath* CanvasElement::Path() const {
    if (path_ || Child()) return path_.get();
    if (const auto* g = std::get_if<PathShape>(&primitive_.Geometry))
        path_ = std::make_unique<const ResolvedPath>(ResolvePath(*g));
    return path_.get();
}

// A child canvas answers false here, because HitTest searches it through its own transform.
bool CanvasElement::Contains(const Point& p) const {
    if (Child()) return false;
    const Rendering::Primitive& prim = primitive_;
    double t = Thickness(prim);
    bool stroked = prim.Pen.has_value() && t > 0;
    bool filled = prim.Fill.has_value();
    return std::visit(
        [&](const auto& g) -> bool {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, RectangleShape>) {
                // The fill reaches the outline's centre line, so with an outline it adds
                // nothing beyond the band from the control's edge inwards.
                if (stroked) return InsideRect(g.Bounds, p) && (filled || !StrictlyInsideRect(Deflate(g.Bounds, t), p));
                return filled && InsideRect(g.Bounds, p);
            } else if constexpr (std::is_same_v<G, EllipseShape>) {
                if (stroked)
                    return InsideEllipse(g.Bounds, p) && (filled || !StrictlyInsideEllipse(Deflate(g.Bounds, t), p));
                return filled && InsideEllipse(g.Bounds, p);
            } else if constexpr (std::is_same_v<G, PolylineShape>) {
                // The stroke is centred on the line, so it reaches half the thickness to each
                // side.
                return stroked && PolylineStrokeContains(g.Points, p, t / 2, false);
            } else if constexpr (std::is_same_v<G, PolygonShape>) {
                return (filled && PolygonContains(g.Points, p)) ||
                       (stroked && PolylineStrokeContains(g.Points, p, t / 2, true));
            } else if constexpr (std::is_same_v<G, PathShape>) {
                return (filled && FillContains(*Path(), p)) || (stroked && StrokeContains(*Path(), p, t / 2));
            } else {
                // The remaining shapes are hit anywhere in their box, whatever their pen and fill.
                return InsideRect(g.Box, p);
            }
        },
        prim.Geometry);
}

namespace {

// Blocks double from one element up to 2^LastShift, then stay at that size: a small canvas
// keeps no room it does not use.
constexpr std::uint32_t FirstShift = 0, LastShift = 10;
// Blocks of 1, 2, 4 and so on up to 1024 hold 2047 slots together.
constexpr std::uint32_t Doubling = (1u << LastShift) * 2 - (1u << FirstShift);  // slots in the doubling blocks

struct SlotPlace {
    std::uint32_t Block, Offset, Capacity;
};

// For slot 5, bit_width(6) is 3, which gives block 2; that block starts at slot 3, so the offset
// is 2 and the capacity 4. Slot 2047 is the first past the doubling blocks: block 11, offset 0.
SlotPlace PlaceOf(std::uint32_t slot) {
    if (slot < Doubling) {
        const std::uint32_t k = static_cast<std::uint32_t>(std::bit_width((slot >> FirstShift) + 1)) - 1;
        return {k, slot - (((1u << k) - 1) << FirstShift), 1u << (k + FirstShift)};
    }
    const std::uint32_t rest = slot - Doubling;
    return {LastShift - FirstShift + 1 + (rest >> LastShift), rest & ((1u << LastShift) - 1), 1u << LastShift};
}

}  // namespace

CanvasElement& Canvas::Slots::operator[](std::uint32_t slot) const {
    const SlotPlace at = PlaceOf(slot);
    return blocks_[at.Block][at.Offset];
}

// Growing moves the pointers to the blocks but not the elements, so the element pointers in
// children_ stay valid.
CanvasElement& Canvas::Slots::Append() {
    const SlotPlace at = PlaceOf(size_);
    if (at.Block == blocks_.size()) blocks_.push_back(std::make_unique<CanvasElement[]>(at.Capacity));
    ++size_;
    return blocks_[at.Block][at.Offset];
}

Canvas::~Canvas() {
    // A child may live on through other owners, and must not keep a pointer to a destroyed parent.
    for (CanvasElement* c : children_) c->Child()->parent_ = nullptr;
}

// Null unless the slot still holds the element the id was made for: reuse raises the generation,
// and a released slot has sequence 0.
CanvasElement* Canvas::Find(ElementId id) const {
    if (id.Slot >= slots_.Size()) return nullptr;
    CanvasElement* e = &slots_[id.Slot];
    return e->generation_ == id.Generation && e->sequence_ != 0 ? e : nullptr;
}

CanvasElement& Canvas::Allocate(std::int32_t zIndex) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = slots_.Size();
        slots_.Append().slot_ = slot;
    }
    CanvasElement& e = slots_[slot];
    // From here on, ids of the slot's former element fail in Find.
    ++e.generation_;
    e.zIndex_ = zIndex;
    e.sequence_ = ++sequence_;
    ++live_;
    last_ = {slot, e.generation_};
    return e;
}

// A primitive must go through Unindex first: indexed_ is not cleared here, so its old listings
// would still count as valid. The slot can be taken again at once.
void Canvas::Release(CanvasElement& e) {
    e.sequence_ = 0;
    e.primitive_ = {};
    e.extras_.reset();
    e.path_.reset();
    freeSlots_.push_back(e.slot_);
    --live_;
}

// This only grows, so after a removal it may be larger than what is left. Remove forgets it when
// the primitive taken out was the last element.
void Canvas::GrowContent(const Rect& r) {
    if (!Finite(r)) return;
    content_ = content_ ? Union(*content_, r) : r;
}

void Canvas::Index(CanvasElement& e) {
    // Bounds that no query can meet keep the element out of painting and picking alike.
    if (!Finite(e.bounds_) || e.bounds_.Width < 0 || e.bounds_.Height < 0) return;
    e.indexed_ = true;
    std::int32_t x0, y0, x1, y1;
    // Primitives too far out or over more than 64 cells go to the large list, which each query
    // walks whole. A 1000 × 1000 rectangle at the origin takes cells 0 to 7 each way, just 64, and
    // stays in the grid. The count needs 64 bits, since the product of two wide ranges overflows
    // 32.
    if (!CellRange(e.bounds_, x0, y0, x1, y1) ||
        (static_cast<std::int64_t>(x1) - x0 + 1) * (static_cast<std::int64_t>(y1) - y0 + 1) > MaxCells) {
        e.large_ = true;
        large_.push_back(e.slot_);
        return;
    }
    e.large_ = false;
    e.cellX0_ = x0, e.cellY0_ = y0, e.cellX1_ = x1, e.cellY1_ = y1;
    for (std::int32_t x = x0; x <= x1; ++x)
        for (std::int32_t y = y0; y <= y1; ++y) cells_[CellKey(x, y)].push_back(e.slot_);
    listed_ += static_cast<std::size_t>(x1 - x0 + 1) * static_cast<std::size_t>(y1 - y0 + 1);
}

// A redraw of thousands of drawings takes their primitives out one by one: searching each cell's
// list for each of them would cost the lists' lengths. The cells keep the stale listings instead,
// which the queries pass over, until they are many.
void Canvas::Unindex(CanvasElement& e) {
    if (!e.indexed_) return;
    e.indexed_ = false;
    if (e.large_) {
        // The order of the large list does not matter, so the last entry fills the gap and nothing
        // stale remains.
        auto it = std::find(large_.begin(), large_.end(), e.slot_);
        if (it == large_.end()) return;
        *it = large_.back();
        large_.pop_back();
        return;
    }
    // The element remembers its cell range, so its listings can be counted as stale without
    // visiting the grid.
    stale_ += static_cast<std::size_t>(e.cellX1_ - e.cellX0_ + 1) * static_cast<std::size_t>(e.cellY1_ - e.cellY0_ + 1);
    if (batches_ == 0) SweepIfStale();
}

void Canvas::SweepIfStale() {
    // Both conditions must hold: of 3000 listings, 1024 stale ones start no sweep, but 1600 do.
    // The cost of a sweep is thus spread over many removals.
    if (stale_ >= SweepAtLeast && 2 * stale_ > listed_) Sweep();
}

// Whether the element as it is now belongs in the cell. A leftover listing can pass when its slot
// was reused over the same cell, so callers also check seen_.
bool Canvas::ListedIn(const CanvasElement& e, std::int32_t x, std::int32_t y) {
    return e.indexed_ && !e.large_ && x >= e.cellX0_ && x <= e.cellX1_ && y >= e.cellY0_ && y <= e.cellY1_;
}

// An element stamped with the current number was already visited, which spares clearing marks
// between queries. When the counter wraps to 0, old stamps could match new numbers, so they are
// cleared and counting restarts at 1.
std::uint32_t Canvas::NextQuery() const {
    if (++query_ == 0) {
        for (std::uint32_t i = 0; i < slots_.Size(); ++i) slots_[i].seen_ = 0;
        query_ = 1;
    }
    return query_;
}

// Keeps in each cell only the listings of primitives that are still listed there, each once (a
// slot taken again, or a primitive replaced, may be listed twice in a cell).
void Canvas::Sweep() {
    listed_ = 0;
    for (auto it = cells_.begin(); it != cells_.end();) {
        const std::int32_t x = CellX(it->first), y = CellY(it->first);
        // A new number for each cell, because one element is rightly listed in several cells and
        // only repeats within a cell are dropped.
        const std::uint32_t query = NextQuery();
        std::vector<std::uint32_t>& list = it->second;
        std::size_t kept = 0;
        for (std::uint32_t slot : list) {
            CanvasElement& e = slots_[slot];
            if (!ListedIn(e, x, y) || e.seen_ == query) continue;
            e.seen_ = query;
            list[kept++] = slot;
        }
        list.resize(kept);
        listed_ += kept;
        if (list.empty())
            it = cells_.erase(it);
        else
            ++it;
    }
    stale_ = 0;
}

// Calls f once for each indexed primitive whose listing may meet the area.
template <class F>
void Canvas::Candidates(const Rect& area, F&& f) const {
    // f must not change this canvas or query it again: the lists are being walked, and a nested
    // query would overwrite the stamps.
    const std::uint32_t query = NextQuery();
    auto visit = [&](std::uint32_t slot) {
        const CanvasElement& e = slots_[slot];
        if (e.seen_ == query) return;
        e.seen_ = query;
        f(e);
    };
    // A cell's listing may be stale: the primitive left, or now lies elsewhere.
    auto visitListed = [&](std::uint32_t slot, std::int32_t x, std::int32_t y) {
        if (ListedIn(slots_[slot], x, y)) visit(slot);
    };
    for (std::uint32_t slot : large_) visit(slot);
    std::int32_t x0, y0, x1, y1;
    // An area that is not finite or lies too far out has no cell range; it falls through to the
    // walk over all listed cells, so nothing is missed. f still has to test the exact bounds.
    bool bounded = Finite(area) && CellRange(area, x0, y0, x1, y1);
    if (bounded && (static_cast<std::int64_t>(x1) - x0 + 1) * (static_cast<std::int64_t>(y1) - y0 + 1) <=
                       static_cast<std::int64_t>(cells_.size())) {
        for (std::int32_t x = x0; x <= x1; ++x) {
            for (std::int32_t y = y0; y <= y1; ++y) {
                auto it = cells_.find(CellKey(x, y));
                if (it == cells_.end()) continue;
                for (std::uint32_t slot : it->second) visitListed(slot, x, y);
            }
        }
        return;
    }
    // An area wider than what is listed: walk the listed cells instead.
    for (const auto& [key, list] : cells_)
        for (std::uint32_t slot : list) visitListed(slot, CellX(key), CellY(key));
}

void Canvas::Record(const Rect& r) {
    if (!recording_ || !Finite(r)) return;
    extent_ = extent_ ? Union(*extent_, r) : r;
}

// Runs the callback before a query reads the lists. The flag stops recursion when the callback
// itself queries this canvas, and is cleared on an exception too, or later queries would skip the
// refresh.
void Canvas::Refresh(const Rect& area) const {
    if (!refresh_ || refreshing_) return;
    refreshing_ = true;
    try {
        refresh_(area);
    } catch (...) {
        refreshing_ = false;
        throw;
    }
    refreshing_ = false;
}

ElementId Canvas::Add(Primitive primitive) {
    CanvasElement& e = Allocate(primitive.ZIndex);
    e.Set(std::move(primitive));
    Index(e);
    ElementId id{e.slot_, e.generation_};
    GrowContent(e.bounds_);
    Record(e.bounds_);
    Invalidate(e.bounds_);
    return id;
}

ElementId Canvas::AddCanvas(std::shared_ptr<Canvas> child, std::int32_t zIndex) {
    // One parent at most, since a child reports its invalidated areas through a single parent
    // pointer.
    if (!child || child.get() == this || child->parent_ != nullptr) throw std::invalid_argument("The canvas has a parent already.");
    CanvasElement& e = Allocate(zIndex);
    child->parent_ = this;
    e.Extra().child = std::move(child);
    // Children stay out of the grid, as their extent changes with their own content and transform;
    // queries walk this list instead.
    children_.push_back(&e);
    ElementId id{e.slot_, e.generation_};
    if (auto b = e.Child()->ContentBounds()) {
        Rect mapped = e.Child()->transform_.Map(*b);
        GrowContent(mapped);
        Record(mapped);
        Invalidate(mapped);
    }
    return id;
}

// The id stays valid and the element keeps its sequence number, because no new slot is allocated.
void Canvas::Replace(ElementId id, Primitive primitive) {
    CanvasElement* e = Find(id);
    if (e == nullptr || e->Child()) throw std::invalid_argument("The element is not a shown primitive.");
    // Copied before Set overwrites it: the area left behind must be repainted as well as the new
    // one.
    Rect before = e->bounds_;
    Unindex(*e);
    e->Set(std::move(primitive));
    Index(*e);
    GrowContent(e->bounds_);
    Invalidate(before);
    Invalidate(e->bounds_);
}

// An id whose element is gone gives false, so a Disposable from Show does nothing if the element
// was removed before.
bool Canvas::Remove(ElementId id) {
    CanvasElement* e = Find(id);
    if (e == nullptr) return false;
    if (e->Child()) {
        // Area and transform are read before Release, which drops this canvas's share of the child
        // and may destroy it.
        Canvas& child = *e->Child();
        std::optional<Rect> area = child.ContentBounds();
        CanvasTransform t = child.transform_;
        child.parent_ = nullptr;
        children_.erase(std::find(children_.begin(), children_.end(), e));
        Release(*e);
        if (area) Invalidate(t.Map(*area));
        return true;
    }
    Rect area = e->bounds_;
    Unindex(*e);
    Release(*e);
    if (live_ == 0) content_.reset();
    Invalidate(area);
    return true;
}

Disposable Canvas::Show(Primitive primitive) {
    ElementId id = Add(std::move(primitive));
    // The weak pointer neither keeps the canvas alive nor reaches one already destroyed. It is
    // empty, and the Disposable removes nothing, unless a shared_ptr owns the canvas.
    std::weak_ptr<Canvas> weak = weak_from_this();
    return Disposable([weak, id] {
        if (auto c = weak.lock()) c->Remove(id);
    });
}

Disposable Canvas::ShowCanvas(std::shared_ptr<Canvas> child, std::int32_t zIndex) {
    ElementId id = AddCanvas(std::move(child), zIndex);
    std::weak_ptr<Canvas> weak = weak_from_this();
    return Disposable([weak, id] {
        if (auto c = weak.lock()) c->Remove(id);
    });
}

void Canvas::SetTransform(const CanvasTransform& t) {
    if (t == transform_) return;
    std::optional<Rect> area = ContentBounds();
    CanvasTransform before = transform_;
    transform_ = t;
    if (!area) return;
    // Sent directly rather than through Invalidate, which maps by the current transform and would
    // miss the area the content has left.
    if (parent_ != nullptr) {
        parent_->GrowContent(t.Map(*area));
        parent_->Invalidate(before.Map(*area));
        parent_->Invalidate(t.Map(*area));
    } else if (host_ != nullptr) {
        host_->InvalidateView(before.Map(*area));
        host_->InvalidateView(t.Map(*area));
    }
}

std::optional<Canvas::Hit> Canvas::HitTest(const Point& p) const {
    // Done before the walk, during which the lists must not change.
    Refresh({p.X, p.Y, 0, 0});
    const CanvasElement* best = nullptr;
    std::optional<Hit> bestHit;
    Candidates({p.X, p.Y, 0, 0}, [&](const CanvasElement& e) {
        if (best != nullptr && e.IsBelow(*best)) return;
        if (!Meets(e.bounds_, {p.X, p.Y, 0, 0}) || !e.Contains(p)) return;
        best = &e;
        bestHit = Hit{&e, this};
    });
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const CanvasElement* c = *it;
        if (best != nullptr && c->IsBelow(*best)) continue;
        const Canvas& child = *c->Child();
        if (auto h = child.HitTest(child.transform_.InverseMap(p))) {
            // A child competes at the rank of its own element, whatever the ranks inside it, while
            // the hit names the inner element and its owner.
            best = c;
            bestHit = h;
        }
    }
    return bestHit;
}

// The element's own provider comes first, then the nearest tagged canvas from its owner up to the
// root. Null when nothing is hit or tagged.
const IDiagramNodeProvider* Canvas::PickProvider(const Point& p) const {
    std::optional<Hit> h = HitTest(p);
    if (!h) return nullptr;
    if (h->Element->primitive_.Provider != nullptr) return h->Element->primitive_.Provider;
    for (const Canvas* c = h->Owner; c != nullptr; c = c->parent_)
        if (c->tag_ != nullptr) return c->tag_;
    return nullptr;
}

void Canvas::ElementsIn(const Rect& area, std::vector<const CanvasElement*>& out) const {
    Refresh(area);
    std::size_t first = out.size();
    Candidates(area, [&](const CanvasElement& e) {
        if (Meets(e.bounds_, area)) out.push_back(&e);
    });
    // Children are added without a test against the area, so the caller has to look into each of
    // them.
    out.insert(out.end(), children_.begin(), children_.end());
    // Lowest first, as painting needs it; entries that were in out before the call keep their
    // places.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [](const CanvasElement* a, const CanvasElement* b) { return a->IsBelow(*b); });
}

// In this canvas's own coordinates, before its transform. Children are asked anew, because their
// content may have grown since they were added. Empty when nothing has bounds.
std::optional<Rect> Canvas::ContentBounds() const {
    std::optional<Rect> r = content_;
    for (const CanvasElement* c : children_) {
        if (auto b = c->Child()->ContentBounds()) {
            Rect mapped = c->Child()->transform_.Map(*b);
            r = r ? Union(*r, mapped) : mapped;
        }
    }
    return r;
}

// The innermost transform applies first, then each parent's, the root's own included.
CanvasTransform Canvas::ToRoot() const {
    CanvasTransform t = transform_;
    for (const Canvas* c = parent_; c != nullptr; c = c->parent_) t = t.Then(c->transform_);
    return t;
}

// Each level maps the area by its own transform and passes it up, so the host gets view
// coordinates. With neither parent nor host nothing happens.
void Canvas::Invalidate(const Rect& area) {
    if (!Finite(area)) return;
    Rect mapped = transform_.Map(area);
    if (parent_ != nullptr) parent_->Invalidate(mapped);
    else if (host_ != nullptr) host_->InvalidateView(mapped);
}

void Canvas::InvalidateContent() {
    if (auto b = ContentBounds()) Invalidate(*b);
}

}  // namespace Tarnwell::Diagrams::Controls::Rendering
