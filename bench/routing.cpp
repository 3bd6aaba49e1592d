// Connectors among 1,000 shapes: 1,000 pipes routed orthogonally and 1,000 arcs clipped at
// rectangles and ellipses. A drag frame moves every shape and reconnects everything.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "HeapCounter.h"
#include "SecondThread.h"
#include "model/connecting/ConnectingArc.h"
#include "model/connecting/ConnectingSegment.h"
#include "model/connecting/FakeEnds.h"
#include "model/connecting/polygonal/PolygonalCurve.h"

using namespace Tarnwell::Geometric::Connecting;
using namespace Tarnwell::Geometric::Connecting::Polygonal;
using Tarnwell::Geometric::Connecting::Testing::CircleEnd;
using Tarnwell::Geometric::Connecting::Testing::RectangleEnd;
using Tarnwell::Utils::PointD;
using Tarnwell::Utils::RectangleD;
namespace HeapCounter = Tarnwell::Testing::HeapCounter;

namespace {

// Times how fast pipes and arcs are reconnected after the shapes they join have moved, and counts
// the heap allocations this takes. Each benchmark builds its own Scene, which owns the shapes, the
// connectors and the offsets. Move edits the shapes' rectangles in place, and RoutePipes and
// ConnectArcs then read the new positions, so the move has to come first. Allocations are counted
// in separate passes after the timed loop, which keeps the counting out of the times.
constexpr int Columns = 40;
constexpr int Rows = 25;
constexpr int Shapes = Columns * Rows;
// Connector i starts at shape i, so this must not exceed Shapes (40 * 25 = 1,000).
constexpr int Connectors = 1000;

// The ends are indices into Scene::shapes. Only the bulge is stored, and Median derives the point
// from it anew at each connect, so the arc follows its ends.
struct Arc {
    int from, to;
    double bulge;  // of the median off the chord, as a fraction of the chord
    ConnectingArc arc;
    ConnectingSegment segment;
};

// The curve is kept from frame to frame, so a later Connect meets the route already there;
// BM_FirstRouting replaces it to start from nothing.
struct Pipe {
    int from, to;
    PolygonalCurve curve;
};

// Rectangles and ellipses on a jittered grid, every other shape round; each pipe and each arc
// joins a shape to a near neighbour.
struct Scene {
    std::vector<std::unique_ptr<IConnectableEntry>> shapes;
    // Points into the shapes owned above. Each shape is a heap object of its own, so these stay
    // valid when the vector grows.
    std::vector<RectangleD*> outlines;
    std::vector<PointD> wobble;
    std::vector<Pipe> pipes;
    std::vector<Arc> arcs;
    PolygonalParameter parameter;

    Scene() {
        std::mt19937 random(27);
        std::uniform_real_distribution<double> jitter(-20, 20), step(-3, 3), bulge(0.1, 0.4);
        for (int i = 0; i < Shapes; ++i) {
            // Jitter brings two neighbours at most 40 closer, so a gap of at least 160 - 40 - 60 =
            // 60 remains across and 120 - 40 - 40 = 40 down.
            double x = (i % Columns) * 160 + jitter(random), y = (i / Columns) * 120 + jitter(random);
            // Columns is even, so the kinds alternate by column: a sideways or diagonal connector
            // joins a rectangle to an ellipse, a vertical one joins two of a kind.
            if (i % 2 == 0) {
                auto shape = std::make_unique<RectangleEnd>(RectangleD{x, y, 60, 40});
                outlines.push_back(&shape->r_);
                shapes.push_back(std::move(shape));
            } else {
                auto shape = std::make_unique<CircleEnd>(RectangleD{x, y, 50, 30});
                outlines.push_back(&shape->r_);
                shapes.push_back(std::move(shape));
            }
            wobble.push_back({step(random), step(random)});
        }
        // k picks right (0), below (1) or diagonal (2). At the last column or row it steps back
        // instead, so the result is in range and is not i: shape 999 with k = 2 gives row 23,
        // column 38, which is 958.
        auto neighbour = [&](int i, int k) {
            int column = i % Columns, row = i / Columns;
            int c = column + (k == 0 || k == 2 ? 1 : 0), r = row + (k >= 1 ? 1 : 0);
            if (c >= Columns) c = column - 1;
            if (r >= Rows) r = row - 1;
            return r * Columns + c;
        };
        pipes.reserve(Connectors);
        arcs.reserve(Connectors);
        for (int i = 0; i < Connectors; ++i) {
            pipes.push_back({i, neighbour(i, static_cast<int>(random() % 2)), PolygonalCurve()});
            double b = bulge(random) * (random() % 2 ? 1 : -1);
            arcs.push_back({i, neighbour(i, 2), b, ConnectingArc(), ConnectingSegment()});
        }
        parameter.SetStep(5);
    }

    // Moves the chord's midpoint along the perpendicular (-dy, dx); the sign of bulge picks the
    // side. For a chord from (0, 0) to (160, 120) and bulge 0.25, the midpoint (80, 60) becomes
    // (50, 100), 50 away on a chord of 200.
    PointD Median(const Arc& a) const {
        PointD s = shapes[a.from]->Center(), e = shapes[a.to]->Center();
        double dx = e.X - s.X, dy = e.Y - s.Y;
        return {(s.X + e.X) / 2 - dy * a.bulge, (s.Y + e.Y) / 2 + dx * a.bulge};
    }

    void RoutePipes() {
        for (Pipe& p : pipes) {
            p.curve.Connect(*shapes[p.from], *shapes[p.to], parameter);
            p.curve.UpdatedArea().Clear();  // the layer repaints and forgets the area
        }
    }

    // The curve node tries the arc first and falls back to the segment.
    int ConnectArcs() {
        int segments = 0;
        for (Arc& a : arcs) {
            if (!a.arc.Connect(*shapes[a.from], *shapes[a.to], Median(a))) {
                a.segment.Connect(*shapes[a.from], *shapes[a.to]);
                ++segments;
            }
        }
        return segments;
    }

    // Calls with sign 1 and then -1 cancel out, apart from rounding, so the shapes do not drift
    // away over many frames.
    void Move(double sign, bool together) {
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            PointD d = together ? PointD{2, 1} : wobble[i];
            outlines[i]->X += sign * d.X;
            outlines[i]->Y += sign * d.Y;
        }
    }
};

void BM_FirstRouting(benchmark::State& state) {
    Scene scene;
    std::int64_t allocations = 0, runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Fresh curves make each iteration route from nothing; replacing them is kept off the
        // clock.
        for (Pipe& p : scene.pipes) p.curve = PolygonalCurve();
        for (Arc& a : scene.arcs) a.arc = ConnectingArc();
        state.ResumeTiming();
        scene.RoutePipes();
        benchmark::DoNotOptimize(scene.ConnectArcs());
    }
    for (Pipe& p : scene.pipes) p.curve = PolygonalCurve();
    {
        HeapCounter::Scope counting;
        scene.RoutePipes();
        scene.ConnectArcs();
        allocations = HeapCounter::Allocations();
        runs = 1;
    }
    // The rate is connectors per second, and inverting it gives seconds per connector: 2,000
    // connectors in 4 ms come out as 2e-6.
    state.counters["ns_per_connector"] = benchmark::Counter(
        2.0 * Connectors * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_pipe"] = static_cast<double>(allocations) / runs / Connectors;
}

// Every shape moves by its own small offset, back and forth: every pipe is re-routed and every
// arc reconnected with clipping.
void DragFrame(benchmark::State& state, bool pipes, bool arcs) {
    Scene scene;
    scene.RoutePipes();
    scene.ConnectArcs();
    double sign = 1;
    auto frame = [&] {
        scene.Move(sign, false);
        sign = -sign;
        if (pipes) scene.RoutePipes();
        if (arcs) benchmark::DoNotOptimize(scene.ConnectArcs());
    };
    for (int i = 0; i < 4; ++i) frame();  // the arrays have grown
    for (auto _ : state) frame();
    std::int64_t allocations;
    {
        HeapCounter::Scope counting;
        for (int i = 0; i < 10; ++i) frame();
        allocations = HeapCounter::Allocations();
    }
    // At least one flag must be set, as in the three callers, or the inverted rate would rest on
    // zero connectors.
    int connectors = (pipes ? Connectors : 0) + (arcs ? Connectors : 0);
    state.counters["ns_per_connector"] = benchmark::Counter(
        static_cast<double>(connectors) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / 10;
    // Connects once more, outside the timing and the counting, just to get the number of fallbacks
    // at the position where the last frame left the shapes.
    if (arcs) state.counters["arcs_as_segments"] = scene.ConnectArcs();
}

void BM_DragFrame(benchmark::State& state) { DragFrame(state, true, true); }
void BM_DragFramePipesOnly(benchmark::State& state) { DragFrame(state, true, false); }
void BM_DragFrameArcsOnly(benchmark::State& state) { DragFrame(state, false, true); }

// Every shape moves by one offset: each pipe's two ends moved together, so it is translated.
void BM_TranslateFrame(benchmark::State& state) {
    Scene scene;
    scene.RoutePipes();
    double sign = 1;
    auto frame = [&] {
        scene.Move(sign, true);
        sign = -sign;
        scene.RoutePipes();
    };
    // One untimed frame first, so the timed loop starts with pipes that have already been through
    // a move.
    frame();
    for (auto _ : state) frame();
    std::int64_t allocations;
    {
        HeapCounter::Scope counting;
        for (int i = 0; i < 10; ++i) frame();
        allocations = HeapCounter::Allocations();
    }
    state.counters["ns_per_pipe"] = benchmark::Counter(
        static_cast<double>(Connectors) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / 10;
}

BENCHMARK(BM_FirstRouting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFramePipesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameArcsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranslateFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
