/*
 * Checks the canvas that holds drawn primitives: showing them and taking them back, finding them
 * by area, picking them by point, and reporting to a host what needs repainting. Renderables built
 * with RenderBuilder are shown on a canvas and yield a Disposable that removes what they added,
 * while other tests add, replace and remove single elements by id. Canvases nest, each with its
 * own transform, and both repaints and picks pass through those transforms. Further tests cover
 * how arcs resolve to a centre, a sweep and bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/rendering/Canvas.h"
#include "Tarnwell.Diagrams.Controls/rendering/PathGeometry.h"
#include "Tarnwell.Diagrams.Controls/rendering/Renderable.h"
#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"

namespace Tarnwell::Diagrams::Controls::Rendering {
namespace {

using Testing::BoxNode;
using Testing::MakeBox;

class RecordingHost final : public ICanvasHost {
public:
    // Kept one by one and unmerged, so tests can check the number and order of repaints.
    void InvalidateView(const Rect& area) override { areas.push_back(area); }
    std::vector<Rect> areas;
};

// Without a pen the drawn bounds equal the rectangle itself, so tests can recognise an element by
// comparing DrawnBounds with what they passed in.
Primitive Filled(const Rect& r, std::int32_t z = 0, const IDiagramNodeProvider* provider = nullptr) {
    Primitive p;
    p.Geometry = RectangleShape{r};
    p.Fill = Color{1, 0, 0, 1};
    p.ZIndex = z;
    p.Provider = provider;
    return p;
}

// Unless filled is set, only the band along the outline can be picked, not the inside.
Primitive Outline(Geometry g, double thickness, const IDiagramNodeProvider* provider = nullptr, bool filled = false) {
    Primitive p;
    p.Geometry = std::move(g);
    p.Pen = Pen{Color{0, 0, 0, 1}, thickness, {}};
    if (filled) p.Fill = Color{1, 1, 1, 1};
    p.Provider = provider;
    return p;
}

std::vector<const CanvasElement*> Elements(const Canvas& c, const Rect& area) {
    std::vector<const CanvasElement*> out;
    // Elements arrive in painting order, the lowest first, and tests index into the result relying
    // on that.
    c.ElementsIn(area, out);
    return out;
}

TEST(CanvasTest, DisposingRemovesExactlyWhatWasShownAndRepaintsItsArea) {
    auto root = Canvas::Create();
    RecordingHost host;
    root->SetHost(&host);
    auto layer = Canvas::Create();
    root->AddCanvas(layer);
    // Maps x to 2x + 100 and y to 2y.
    layer->SetTransform(CanvasTransform{2, 100, 0});
    // Drops whatever was reported while the layer was set up.
    host.areas.clear();

    Renderable both = RenderBuilder::Combine(RenderBuilder::Primitive(Filled({0, 0, 10, 10})),
                                             RenderBuilder::Primitive(Filled({20, 0, 10, 10})));
    Disposable other = layer->Show(Filled({50, 50, 5, 5}));
    host.areas.clear();
    Disposable shown = both.Show(*layer);
    EXPECT_EQ(layer->Count(), 3u);
    // Repaints arrive in the root's coordinates, through the layer's transform.
    ASSERT_EQ(host.areas.size(), 2u);
    // The second box {20, 0, 10, 10} doubles to {40, 0, 20, 20} and moves right by 100. Each
    // primitive reports its own area; the two are not joined.
    EXPECT_EQ(host.areas[1], (Rect{140, 0, 20, 20}));

    host.areas.clear();
    shown.Dispose();
    // Only the element held by the other disposable is left.
    EXPECT_EQ(layer->Count(), 1u);
    EXPECT_EQ(host.areas, (std::vector<Rect>{{100, 0, 20, 20}, {140, 0, 20, 20}}));
    shown.Dispose();  // a second time does nothing
    EXPECT_EQ(layer->Count(), 1u);
    // The empty drawing also yields a disposable that may be disposed.
    RenderBuilder::Zero().Show(*layer).Dispose();
    // A canvas that is gone makes its disposables harmless.
    layer.reset();
    root.reset();
    other.Dispose();
}

// A composition shows its parts in the order they were combined and takes them back in that
// order, whether its operands were shared (and so copied) or not; a shared operand keeps
// showing only its own parts.
TEST(CanvasTest, ACompositionShowsAndTakesBackItsPartsInOrderHoweverItWasBuilt) {
    std::vector<std::string> log;
    auto marker = [&log](std::string name) {
        // A marker adds no element to the canvas; it shows up in the log only, which is why the
        // counts below cover just the boxes.
        return RenderBuilder::FromDelegate([&log, name](Canvas&) {
            log.push_back("show " + name);
            // The name is copied into the lambda because the disposable outlives this call; the
            // log is only referenced and has to live longer.
            return Disposable([&log, name] { log.push_back("dispose " + name); });
        });
    };
    auto box = [](double x) { return RenderBuilder::Primitive(Filled({x, 0, 10, 10})); };
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared operands" : "fresh operands");
        log.clear();
        auto root = Canvas::Create();
        RecordingHost host;
        root->SetHost(&host);
        Renderable first = RenderBuilder::Combine(box(0), marker("m"));
        Renderable keep;
        // A second handle makes the operand shared by the time Combine receives it. In the other
        // round keep stays empty.
        if (shared) keep = first;
        Renderable all = shared ? RenderBuilder::Combine(first, RenderBuilder::Combine(box(20), RenderBuilder::Zero()))
                                : RenderBuilder::Combine(std::move(first), RenderBuilder::Combine(box(20), RenderBuilder::Zero()));
        // Twice the same drawing: boxes at 0, 20, 0, 20 and two markers, hence four elements and
        // two log entries.
        Renderable twice = RenderBuilder::Combine(all, all);

        Disposable shown = twice.Show(*root);
        EXPECT_EQ(root->Count(), 4u);
        EXPECT_EQ(log, (std::vector<std::string>{"show m", "show m"}));
        std::vector<double> xs;
        for (const CanvasElement* e : Elements(*root, {0, 0, 100, 100}))
            xs.push_back(std::get<RectangleShape>(e->Primitive()->Geometry).Bounds.X);
        EXPECT_EQ(xs, (std::vector<double>{0, 20, 0, 20}));

        host.areas.clear();
        shown.Dispose();
        EXPECT_EQ(root->Count(), 0u);
        EXPECT_EQ(log, (std::vector<std::string>{"show m", "show m", "dispose m", "dispose m"}));
        EXPECT_EQ(host.areas, (std::vector<Rect>{{0, 0, 10, 10}, {20, 0, 10, 10}, {0, 0, 10, 10}, {20, 0, 10, 10}}));

        // What the shared operand shows is its own, untouched by the compositions made of it.
        keep.Show(*root);
        // Shared, keep still shows its single box at 0; otherwise it is empty and shows nothing.
        // The returned disposable is discarded here, and the box stays: going out of scope does
        // not dispose.
        EXPECT_EQ(root->Count(), shared ? 1u : 0u);

        // Shown for good, on a canvas that goes whole: only the delegates' parts come back.
        log.clear();
        auto layer = Canvas::Create();
        std::vector<Disposable> delegated;
        // The four boxes get no disposable of their own, so disposing the two delegated ones
        // leaves the layer's count at 4.
        twice.ShowForGood(*layer, delegated);
        EXPECT_EQ(layer->Count(), 4u);
        ASSERT_EQ(delegated.size(), 2u);
        for (const Disposable& d : delegated) d.Dispose();
        EXPECT_EQ(log, (std::vector<std::string>{"show m", "show m", "dispose m", "dispose m"}));
        EXPECT_EQ(layer->Count(), 4u);
    }
}

// A drawing shown as it is made hands its primitives over to the canvas; one that another copy
// holds is copied, and the copy shows the same again afterwards.
TEST(CanvasTest, ADrawingShownAsItIsMadeShowsWhatAKeptOneShowsAndLeavesCopiesWhole) {
    auto line = [](double x) { return RenderBuilder::Primitive(Outline(PolylineShape{{{x, 0}, {x + 10, 10}}}, 1)); };
    auto make = [&](bool single) {
        // The result has no other holder when the caller shows it straight away, which is the case
        // where primitives may be handed over.
        if (single) return line(0);
        return RenderBuilder::Combine(line(0), RenderBuilder::Combine(RenderBuilder::Primitive(Filled({20, 0, 10, 10})), line(40)));
    };
    struct Seen {
        Rect bounds;
        std::vector<Point> points;
        bool operator==(const Seen&) const = default;
    };
    // Reduces each element to its drawn bounds and, for a polyline, its points, so that two
    // canvases can be compared by value. Points lost in a hand-over would show up here.
    auto seen = [](Canvas& c) {
        std::vector<Seen> out;
        for (const CanvasElement* e : Elements(c, {-100, -100, 300, 300})) {
            const auto* poly = std::get_if<PolylineShape>(&e->Primitive()->Geometry);
            out.push_back({e->DrawnBounds(), poly ? poly->Points : std::vector<Point>{}});
        }
        return out;
    };
    for (bool single : {true, false}) {
        SCOPED_TRACE(single ? "one primitive" : "a composition");
        auto expected = Canvas::Create(), fresh = Canvas::Create(), copied = Canvas::Create(), again = Canvas::Create();
        // Shown first, then copied, then shown again; the last showing proves that the copy took
        // nothing away from it.
        const Renderable kept = make(single);
        kept.Show(*expected);
        Disposable shown = make(single).Show(*fresh);
        EXPECT_EQ(seen(*fresh), seen(*expected));
        Renderable copy = kept;
        // Shown as a temporary although kept holds the same drawing, so its primitives must be
        // copied and not moved out.
        std::move(copy).Show(*copied);
        EXPECT_EQ(seen(*copied), seen(*expected));
        kept.Show(*again);
        EXPECT_EQ(seen(*again), seen(*expected));
        EXPECT_EQ(fresh->Count(), single ? 1u : 3u);
        shown.Dispose();
        EXPECT_EQ(fresh->Count(), 0u);
    }
}

// Elements are kept in blocks of growing size: across the ends of blocks, each element is
// found, picked, removed and its slot reused like any other.
TEST(CanvasTest, ThousandsOfElementsStayFoundAcrossTheirBlocks) {
    auto c = Canvas::Create();
    constexpr int N = 5000;
    std::vector<ElementId> ids;
    // Boxes are 10 wide and start 20 apart, so a point 5 into one box can hit that box only:
    // number 3 covers 60 to 70 and is probed at 65.
    for (int i = 0; i < N; ++i) ids.push_back(c->Add(Filled({i * 20.0, 0, 10, 10})));
    for (int i : {0, 1, 2, 3, 6, 7, 1022, 1023, 2046, 2047, 2048, 3070, 3071, 4999}) {
        SCOPED_TRACE(i);
        auto hit = c->HitTest({i * 20.0 + 5, 5});
        ASSERT_TRUE(hit);
        EXPECT_EQ(std::get<RectangleShape>(hit->Element->Primitive()->Geometry).Bounds.X, i * 20.0);
        EXPECT_EQ(Elements(*c, {i * 20.0, 0, 10, 10}).size(), 1u);
    }
    // Removes the odd numbers and leaves 2500. Number 2047 is among them, so its place must be
    // empty.
    for (int i = 1; i < N; i += 2) EXPECT_TRUE(c->Remove(ids[i]));
    EXPECT_EQ(c->Count(), static_cast<std::size_t>(N / 2));
    EXPECT_FALSE(c->HitTest({2047 * 20.0 + 5, 5}));
    // Freed slots are taken again; their old names stay dead.
    ElementId again = c->Add(Filled({-100, 0, 10, 10}));
    EXPECT_TRUE(c->Contains(again));
    // The last id was removed above, and an id must not come to life again when a slot is taken by
    // a new element.
    EXPECT_FALSE(c->Contains(ids[N - 1]));
    EXPECT_EQ(c->Count(), static_cast<std::size_t>(N / 2 + 1));
    EXPECT_EQ(Elements(*c, {-1000, -10, N * 20.0 + 2000, 30}).size(), static_cast<std::size_t>(N / 2 + 1));
}

// Drawings made again round after round, as mass redraws do: taken out and shown one step on,
// some replaced in place over where they were. Each is found once, where it is now, and nowhere
// it was, through narrow and wide queries alike.
TEST(CanvasTest, ElementsShownAgainRoundAfterRoundAreFoundOnceWhereTheyAreNow) {
    auto c = Canvas::Create();
    constexpr int N = 300;
    auto place = [](int i, int round) {
        // A grid of 20 columns and 15 rows, 150 apart. Boxes are 200 wide and 130 high, so
        // neighbours in a row overlap by 50 while rows stay apart. Each round moves everything 37
        // right and 11 down.
        return Rect{(i % 20) * 150.0 + round * 37, (i / 20) * 150.0 + round * 11, 200, 130};
    };
    std::vector<ElementId> ids;
    for (int i = 0; i < N; ++i) ids.push_back(c->Add(Filled(place(i, 0))));
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < N; ++i) {
            if (i % 7 == 0) {
                // Replacing keeps the id, so nothing is stored; the other branch gets a new id and
                // has to store it.
                c->Replace(ids[static_cast<std::size_t>(i)], Filled(place(i, round)));
            } else {
                ASSERT_TRUE(c->Remove(ids[static_cast<std::size_t>(i)]));
                ids[static_cast<std::size_t>(i)] = c->Add(Filled(place(i, round)));
            }
        }
        ASSERT_EQ(c->Count(), static_cast<std::size_t>(N));
        EXPECT_EQ(Elements(*c, {-1e6, -1e6, 2e6, 2e6}).size(), static_cast<std::size_t>(N));
        // Wide enough for the last round: its rightmost edge is 19 * 150 + 12 * 37 + 200 = 3494,
        // and the area ends at 3600.
        EXPECT_EQ(Elements(*c, {-100, -100, 20 * 150.0 + 700, 15 * 150.0 + 400}).size(), static_cast<std::size_t>(N));
        for (int i : {0, 1, 7, 150, 299}) {
            const Rect now = place(i, round);
            std::size_t found = 0;
            for (const CanvasElement* e : Elements(*c, {now.X + 190, now.Y + 125, 1, 1}))
                if (e->DrawnBounds() == now) ++found;
            EXPECT_EQ(found, 1u) << i;
        }
        // Where only the first row and column stood before, nothing is left.
        EXPECT_FALSE(c->HitTest({round * 37.0 - 5, round * 11.0 - 5}));
    }
}

TEST(CanvasTest, ElementsComeInZOrderThenShowingOrderAndOnlyWhereTheAreaReaches) {
    auto c = Canvas::Create();
    c->Add(Filled({0, 0, 10, 10}, 5));
    c->Add(Filled({5, 5, 10, 10}, 1));
    auto child = Canvas::Create();
    // The child canvas is empty but still listed as an element, at its z value between the boxes.
    c->AddCanvas(child, 3);
    c->Add(Filled({0, 0, 10, 10}, 1));
    c->Add(Filled({1000, 1000, 10, 10}, 0));
    std::vector<const CanvasElement*> got = Elements(*c, {0, 0, 20, 20});
    ASSERT_EQ(got.size(), 4u);  // the far one is not looked at
    EXPECT_EQ(got[0]->ZIndex(), 1);
    // With equal z values, the one shown earlier comes first.
    EXPECT_LT(got[0]->Sequence(), got[1]->Sequence());
    EXPECT_EQ(got[1]->ZIndex(), 1);
    EXPECT_EQ(got[2]->Child(), child.get());
    EXPECT_EQ(got[3]->ZIndex(), 5);
}

TEST(CanvasTest, ReplacingKeepsTheTurnAndStaleNamesDoNothing) {
    auto c = Canvas::Create();
    ElementId a = c->Add(Filled({0, 0, 10, 10}));
    ElementId b = c->Add(Filled({0, 0, 10, 10}));
    // The id stays valid and the element keeps its place in the showing order, so b remains above
    // it although a was changed later.
    c->Replace(a, Filled({0, 0, 30, 30}));
    auto got = Elements(*c, {20, 20, 1, 1});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<RectangleShape>(got[0]->Primitive()->Geometry).Bounds, (Rect{0, 0, 30, 30}));
    // An area without width or height acts as a point; both boxes contain it, and index 1 is the
    // upper one.
    EXPECT_EQ(c->HitTest({5, 5})->Element, Elements(*c, {5, 5, 0, 0})[1]);  // b, shown later, is on top
    EXPECT_TRUE(c->Remove(a));
    // For a dead id Remove answers false, whereas Replace throws.
    EXPECT_FALSE(c->Remove(a));
    ElementId reused = c->Add(Filled({0, 0, 1, 1}));
    EXPECT_FALSE(c->Contains(a));
    EXPECT_TRUE(c->Contains(reused));
    EXPECT_TRUE(c->Contains(b));
    EXPECT_THROW(c->Replace(a, Filled({0, 0, 1, 1})), std::invalid_argument);
}

struct PickCase {
    const char* name;
    Primitive primitive;
    Point point;
    bool hit;
};

TEST(CanvasTest, APickFollowsWhatIsDrawn) {
    auto box = MakeBox("n", {0, 0, 10, 10});
    // Only its address matters: a pick that returns it has hit the primitive. The box must outlive
    // the canvases that point to it.
    const IDiagramNodeProvider* tag = box.get();
    // Half a circle of radius 50 around (50, 0). As y grows downwards, its top is (50, -50), and
    // (50, 50) lies on the half that is not drawn.
    PathShape arc{{PathFigure{{0, 0}, {ArcSegment{{100, 0}, 50, false, true}}, false}}};
    TextShape text;
    text.Box = {0, 0, 40, 10};
    text.Text = "abc";
    // A stroke reaches half its thickness to either side. With thickness 4 the point (2, 25) is
    // just on the rectangle's band and (50, 25) is not; (60, 40) is about 14 away from the
    // diagonal, far beyond its 1. Text counts as its whole box.
    const std::vector<PickCase> table = {
        {"filled rectangle inside", Filled({0, 0, 100, 50}, 0, tag), {50, 25}, true},
        {"filled rectangle on its edge", Filled({0, 0, 100, 50}, 0, tag), {100, 50}, true},
        {"outline band of an unfilled rectangle", Outline(RectangleShape{{0, 0, 100, 50}}, 4, tag), {2, 25}, true},
        {"inside an unfilled rectangle", Outline(RectangleShape{{0, 0, 100, 50}}, 4, tag), {50, 25}, false},
        {"inside a filled outlined rectangle", Outline(RectangleShape{{0, 0, 100, 50}}, 4, tag, true), {50, 25}, true},
        {"centre of a ring", Outline(EllipseShape{{0, 0, 100, 100}}, 4, tag), {50, 50}, false},
        {"on a ring", Outline(EllipseShape{{0, 0, 100, 100}}, 4, tag), {1, 50}, true},
        {"corner outside an ellipse", Outline(EllipseShape{{0, 0, 100, 100}}, 4, tag, true), {2, 2}, false},
        {"on a polyline", Outline(PolylineShape{{{0, 0}, {100, 100}}}, 2, tag), {50.5, 49.5}, true},
        {"beside a polyline", Outline(PolylineShape{{{0, 0}, {100, 100}}}, 2, tag), {60, 40}, false},
        {"inside a filled triangle", Outline(PolygonShape{{{0, 0}, {100, 0}, {0, 100}}}, 1, tag, true), {20, 20}, true},
        {"outside a filled triangle", Outline(PolygonShape{{{0, 0}, {100, 0}, {0, 100}}}, 1, tag, true), {80, 80}, false},
        {"on an arc's stroke", Outline(arc, 2, tag), {50, -50}, true},
        {"under an arc, off its stroke", Outline(arc, 2, tag), {50, -20}, false},
        {"the other half of an arc's circle", Outline(arc, 2, tag), {50, 50}, false},
        {"in a text's box", Primitive{text, std::nullopt, std::nullopt, 0, tag}, {39, 9}, true},
        {"past a text's box", Primitive{text, std::nullopt, std::nullopt, 0, tag}, {41, 5}, false},
    };
    for (const PickCase& c : table) {
        // A fresh canvas for each case, so no earlier primitive can answer the pick.
        auto canvas = Canvas::Create();
        canvas->Add(c.primitive);
        EXPECT_EQ(canvas->PickProvider(c.point) == tag, c.hit) << c.name;
    }
}

// A path's resolved form, made for the first pick, goes with the path: a replaced or reused
// element is picked along its new path only.
TEST(CanvasTest, APathIsPickedWhereItRunsNowAfterAReplaceOrAReuse) {
    auto box = MakeBox("n", {0, 0, 10, 10});
    const IDiagramNodeProvider* tag = box.get();
    auto arc = [](double x) {
        // The top of this half circle is at (x + 50, -50). Steps of 200 keep the arcs apart, so a
        // point on one can never be on the next.
        return PathShape{{PathFigure{{x, 0}, {ArcSegment{{x + 100, 0}, 50, false, true}}, false}}};
    };
    auto canvas = Canvas::Create();
    ElementId id = canvas->Add(Outline(arc(0), 2, tag));
    EXPECT_EQ(canvas->PickProvider({50, -50}), tag);
    canvas->Replace(id, Outline(arc(200), 2, tag));
    // A resolved form left over from the first path would still be hit here.
    EXPECT_EQ(canvas->PickProvider({50, -50}), nullptr);
    EXPECT_EQ(canvas->PickProvider({250, -50}), tag);
    ASSERT_TRUE(canvas->Remove(id));
    canvas->Add(Outline(arc(400), 2, tag));  // in the slot the first one left
    EXPECT_EQ(canvas->PickProvider({250, -50}), nullptr);
    EXPECT_EQ(canvas->PickProvider({450, -50}), tag);
}

TEST(CanvasTest, ThePickTakesTheTopmostDrawingAcrossCanvasesAndFallsBackToCanvasTags) {
    auto a = MakeBox("a", {0, 0, 10, 10});
    auto b = MakeBox("b", {0, 0, 10, 10});
    auto c = MakeBox("c", {0, 0, 10, 10});
    auto root = Canvas::Create();
    root->Add(Filled({0, 0, 100, 100}, 10, a.get()));
    auto layer = Canvas::Create();
    layer->SetTransform(CanvasTransform::Translation(50, 50));
    // The layer's box at its own origin lies from 50 to 60 on the root, so (55, 55) meets it and
    // (45, 45) only the box beneath.
    root->AddCanvas(layer, 20);
    layer->Add(Filled({0, 0, 10, 10}, 0, b.get()));
    EXPECT_EQ(root->PickProvider({55, 55}), b.get());  // the layer lies above
    EXPECT_EQ(root->PickProvider({45, 45}), a.get());
    // A drawing without a provider still covers the tagged ones below it.
    root->Add(Filled({0, 0, 100, 100}, 30, nullptr));
    EXPECT_EQ(root->PickProvider({55, 55}), nullptr);  // topmost has no provider and no tag above it
    auto tagged = Canvas::Create();
    // The canvas tag answers for primitives in it that carry no provider of their own.
    tagged->SetTag(c.get());
    root->AddCanvas(tagged, 40);
    tagged->Add(Filled({0, 0, 5, 5}, 0, nullptr));
    EXPECT_EQ(root->PickProvider({1, 1}), c.get());
}

TEST(PathGeometryTest, ArcsResolveToTheirCircleAndConvertToCounterClockwiseDegrees) {
    // Sweeps in degrees are positive clockwise on the screen; the counter-clockwise sweep is the
    // same angle with its sign turned.
    struct ArcCase {
        ArcSegment arc;
        Point center;
        double sweepDegrees;
        double ccwStart;
        double ccwSweep;
    };
    // From (0, 0) to (100, 0): y grows downwards, so clockwise on the screen goes over the top.
    const std::vector<ArcCase> table = {
        {{{100, 0}, 50, false, true}, {50, 0}, 180, -180, -180},
        {{{100, 0}, 50, false, false}, {50, 0}, -180, -180, 180},
        {{{100, 0}, 10, false, true}, {50, 0}, 180, -180, -180},  // a radius too small grows to half the chord
        {{{100, 0}, 100, false, true}, {50, 86.60254037844386}, 60, -240, -60},
        {{{100, 0}, 100, true, true}, {50, -86.60254037844386}, 300, -120, -300},
    };
    for (const ArcCase& c : table) {
        auto a = ResolveArc({0, 0}, c.arc);
        ASSERT_TRUE(a.has_value());
        EXPECT_NEAR(a->Center.X, c.center.X, 1e-9);
        EXPECT_NEAR(a->Center.Y, c.center.Y, 1e-9);
        EXPECT_NEAR(a->Sweep * 180 / std::numbers::pi, c.sweepDegrees, 1e-9);
        CounterClockwiseAngles ccw = ToCounterClockwiseDegrees(*a);
        // Start angles are compared modulo 360, so 180 and -180 count as equal; the sweep is
        // compared exactly as it is, because its sign is the direction.
        EXPECT_NEAR(std::remainder(ccw.StartDegrees - c.ccwStart, 360), 0, 1e-9);
        EXPECT_NEAR(ccw.SweepDegrees, c.ccwSweep, 1e-9);
    }
    // A chord of no length or a radius that is not a number gives no arc at all, reported as an
    // empty optional.
    EXPECT_FALSE(ResolveArc({0, 0}, ArcSegment{{0, 0}, 5, false, true}));
    EXPECT_FALSE(ResolveArc({0, 0}, ArcSegment{{10, 0}, std::nan(""), false, true}));
    // The clockwise half circle from (0, 0) to (100, 0) bulges upwards to y = -50.
    PathShape half{{PathFigure{{0, 0}, {ArcSegment{{100, 0}, 50, false, true}}, false}}};
    // The ends alone would give a flat box at y = 0; the bounds have to take in the top of the
    // curve.
    auto bounds = GeometryBounds(ResolvePath(half));
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->Y, -50, 1e-9);
    EXPECT_NEAR(bounds->Height, 50, 1e-9);
}

// The index lists pieces by place: small ones, huge ones, far ones and ones at negative
// coordinates are all found where they are, and only there, also after moving and removal.
TEST(CanvasTest, PiecesAreFoundWhereverTheyLieWhateverTheirSize) {
    // Each case names one point in the piece and one outside it, and both are asked by area and by
    // point.
    struct Case {
        const char* name;
        Rect piece;
        Point inside;
        Point outside;
    };
    const Case cases[] = {
        {"small", {10, 10, 20, 20}, {15, 15}, {200, 15}},
        {"across cells", {120, 120, 20, 20}, {135, 135}, {100, 100}},
        {"huge", {-5000, -5000, 20000, 20000}, {7000, 7000}, {16000, 0}},
        {"negative", {-300, -260, 40, 30}, {-290, -250}, {-200, -250}},
        {"far away", {1e12, 1e12, 50, 50}, {1e12 + 10, 1e12 + 10}, {1e12 - 100, 1e12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = Canvas::Create();
        canvas->Add(Filled({500, 500, 10, 10}));  // a neighbour that is never meant
        ElementId id = canvas->Add(Filled(c.piece));
        auto found = [&](const Rect& area) {
            for (const CanvasElement* e : Elements(*canvas, area))
                if (e->DrawnBounds() == c.piece) return true;
            return false;
        };
        EXPECT_TRUE(found({c.inside.X - 1, c.inside.Y - 1, 2, 2}));
        EXPECT_FALSE(found({c.outside.X - 1, c.outside.Y - 1, 2, 2}));
        auto hit = canvas->HitTest(c.inside);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->Element->DrawnBounds(), c.piece);
        // Hitting nothing, or something else, is fine here; only the piece itself would be wrong.
        EXPECT_FALSE(canvas->HitTest(c.outside).has_value() &&
                     canvas->HitTest(c.outside)->Element->DrawnBounds() == c.piece);
        // Moved onto the neighbour, then gone.
        canvas->Replace(id, Filled({495, 495, 5, 5}));
        EXPECT_FALSE(found({c.inside.X - 1, c.inside.Y - 1, 2, 2}));
        // The piece now ends at 500, where the neighbour begins, and the area from 490 to 520
        // holds both.
        EXPECT_EQ(Elements(*canvas, {490, 490, 30, 30}).size(), 2u);
        canvas->Remove(id);
        // The area reaches beyond 1e12, so even the far piece would be found if anything of it
        // were left. Only the neighbour remains.
        EXPECT_EQ(Elements(*canvas, {-1e13, -1e13, 2e13, 2e13}).size(), 1u);
    }
}

TEST(CanvasTest, DrawingsWithDamagedCoordinatesAreNeitherPaintedNorPicked) {
    auto c = Canvas::Create();
    const double nan = std::nan("");
    c->Add(Filled({nan, 0, 10, 10}));
    // One damaged point keeps the whole polyline out, although its first point lies inside the
    // area asked for.
    c->Add(Outline(PolylineShape{{{0, 0}, {nan, nan}}}, 2));
    c->Add(Filled({1e300, 1e300, 1e300, 1e300}));
    EXPECT_TRUE(Elements(*c, {-1e6, -1e6, 2e6, 2e6}).empty());
    EXPECT_FALSE(c->HitTest({5, 5}));
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls::Rendering
