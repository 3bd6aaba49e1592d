// Hit tests through the spatial index against a linear scan, moves, building, and a drag
// commit of the bounded collection, on 100,000 shapes added in random order or row by row, and
// the placing of 40,000 shapes after they all moved.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SecondThread.h"
#include "model/spatial/BinaryAllocation.h"
#include "model/spatial/BinaryGeometricCollection.h"
#include "model/spatial/BoundedGeometricCollection.h"
#include "model/spatial/BoundsBatch.h"
#include "model/spatial/FakeShapes.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams::Geometric;
using Testing::FakeShape;

namespace {

constexpr int Count = 100000;
constexpr double Side = 20000;
using Binary = BinaryGeometricCollection<FakeShape*>;

// Sizes 20 to 120 on a 20,000-unit square, four Z values; order 0 is random, 1 row by row.
std::vector<std::unique_ptr<FakeShape>> MakeShapes(int order, std::uint32_t seed = 11) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> size(20, 120), at(0, 1);
    std::vector<std::unique_ptr<FakeShape>> shapes;
    for (int i = 0; i < Count; ++i) {
        double w = size(rng), h = size(rng);
        shapes.push_back(std::make_unique<FakeShape>(Rect{at(rng) * (Side - w), at(rng) * (Side - h), w, h},
                                                     static_cast<std::int32_t>(rng() % 4)));
    }
    if (order == 1)
        std::sort(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) {
            double ra = std::floor(a->Bounds().Y / 150), rb = std::floor(b->Bounds().Y / 150);
            return ra != rb ? ra < rb : a->Bounds().X < b->Bounds().X;
        });
    return shapes;
}

struct Scene {
    std::vector<std::unique_ptr<FakeShape>> shapes;
    Binary collection;
    explicit Scene(int order) : shapes(MakeShapes(order)) {
        for (auto& s : shapes) collection.Add(s.get());
    }
};

Scene& SceneOf(int order) {
    static Scene random(0), rows(1);
    return order == 0 ? random : rows;
}

std::vector<Point> Points(std::size_t n) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> at(0, Side);
    std::vector<Point> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back({at(rng), at(rng)});
    return out;
}

const char* OrderName(int order) { return order == 0 ? "random order" : "row by row"; }

Point At(const Point& p) { return p; }
Rect Around(const Point& p) { return {p.X - 200, p.Y - 200, 400, 400}; }

// A hit test through the collection at each of 4,096 places in turn, top-most first.
template <class Q>
void Query(benchmark::State& state, Q (*query)(const Point&)) {
    Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    auto points = Points(4096);
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        for (FakeShape* s : scene.collection.Intersect(SelectOrder::DescendingByZ, query(points[i++ & 4095]))) {
            benchmark::DoNotOptimize(s);
            ++hits;
        }
    }
    state.counters["hits"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
    state.SetLabel(OrderName(static_cast<int>(state.range(0))));
}

// The same hit test asking every shape in turn, as a diagram without an index would.
template <class Q>
void Scan(benchmark::State& state, Q (*query)(const Point&)) {
    Scene& scene = SceneOf(0);
    auto points = Points(4096);
    std::vector<FakeShape*> hits;
    std::size_t i = 0;
    for (auto _ : state) {
        hits.clear();
        Q q = query(points[i++ & 4095]);
        for (auto& s : scene.shapes)
            if (s->Intersects(q)) hits.push_back(s.get());
        std::stable_sort(hits.begin(), hits.end(), [](FakeShape* a, FakeShape* b) { return a->Z() > b->Z(); });
        benchmark::DoNotOptimize(hits.data());
    }
}

void PointQuery(benchmark::State& state) { Query(state, At); }
BENCHMARK(PointQuery)->Arg(0)->Arg(1);
void PointScan(benchmark::State& state) { Scan(state, At); }
BENCHMARK(PointScan);
void RectQuery(benchmark::State& state) { Query(state, Around); }
BENCHMARK(RectQuery)->Arg(0)->Arg(1);
void RectScan(benchmark::State& state) { Scan(state, Around); }
BENCHMARK(RectScan);

// The same query on the index itself, without the collection's lazy sequence.
void PointQueryIndexOnly(benchmark::State& state) {
    Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    Geometric::Locators::BinaryAllocation allocation;
    auto points = Points(4096);
    // A second index over the same shapes' adapters would need the collection's keys; this
    // one indexes the shapes through a plain adapter of the test's own.
    struct Item : Geometric::Locators::ILocatable {
        FakeShape* s;
        Geometric::Locators::Context context;
        explicit Item(FakeShape* shape) : s(shape) {}
        Geometric::Locators::Context& Context() override { return context; }
        void AddDepthChanged(const Events::Handler<Events::EventArgs>&) override {}
        void RemoveDepthChanged(const Events::Handler<Events::EventArgs>&) override {}
        void AddBoundsChanged(const Events::Handler<Events::EventArgs>&) override {}
        void RemoveBoundsChanged(const Events::Handler<Events::EventArgs>&) override {}
        std::int32_t Depth() const override { return s->Z(); }
        Utils::RectangleD Bounds() const override { return s->Bounds().ToRectangle(); }
    };
    std::vector<std::unique_ptr<Item>> items;
    for (auto& s : scene.shapes) {
        items.push_back(std::make_unique<Item>(s.get()));
        allocation.Add(*items.back());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        auto p = points[i++ & 4095];
        for (auto* item : allocation.Intersect(Utils::PointD{p.X, p.Y}, true)) benchmark::DoNotOptimize(item);
    }
    for (auto& item : items) allocation.Remove(*item);
    state.SetLabel(OrderName(static_cast<int>(state.range(0))));
}
BENCHMARK(PointQueryIndexOnly)->Arg(0)->Arg(1);

// Per-query times of 20,000 point queries: the median and the tail.
void PointQueryPercentiles(benchmark::State& state) {
    Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    auto points = Points(20000);
    std::vector<double> ns;
    for (auto _ : state) {
        ns.clear();
        for (const Point& p : points) {
            auto start = std::chrono::steady_clock::now();
            for (FakeShape* s : scene.collection.Intersect(SelectOrder::DescendingByZ, p)) benchmark::DoNotOptimize(s);
            ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(ns.begin(), ns.end());
    state.counters["p50_ns"] = ns[ns.size() / 2];
    state.counters["p90_ns"] = ns[ns.size() * 9 / 10];
    state.counters["p99_ns"] = ns[ns.size() * 99 / 100];
    state.SetLabel(OrderName(static_cast<int>(state.range(0))));
}
BENCHMARK(PointQueryPercentiles)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// One shape moved elsewhere: the index takes it out and puts it back.
void Move(benchmark::State& state) {
    Scene& scene = SceneOf(static_cast<int>(state.range(0)));
    auto points = Points(4096);
    std::mt19937 rng(9);
    std::size_t i = 0;
    for (auto _ : state) {
        FakeShape& s = *scene.shapes[rng() % scene.shapes.size()];
        Point p = points[i++ & 4095];
        Rect b = s.Bounds();
        s.SetBounds({std::min(p.X, Side - b.Width), std::min(p.Y, Side - b.Height), b.Width, b.Height});
    }
    state.SetLabel(OrderName(static_cast<int>(state.range(0))));
}
BENCHMARK(Move)->Arg(0)->Arg(1);

// The second argument adds every shape at once through AddRange instead of one by one.
void Build(benchmark::State& state) {
    auto shapes = MakeShapes(static_cast<int>(state.range(0)), 17);
    std::vector<FakeShape*> elements;
    for (auto& s : shapes) elements.push_back(s.get());
    bool range = state.range(1) != 0;
    for (auto _ : state) {
        auto collection = std::make_unique<Binary>();
        if (range)
            collection->AddRange(elements);
        else
            for (FakeShape* s : elements) collection->Add(s);
        state.PauseTiming();
        collection.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Count);
    state.SetLabel(std::string(OrderName(static_cast<int>(state.range(0)))) + (range ? ", AddRange" : ""));
}
BENCHMARK(Build)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// After all 40,000 shapes of one Z moved together in a batch (a drag of everything, or its undo),
// the first hit test places them: the tree is built again from all of its items. Only that
// first query is timed; the shapes lie on a grid of auxiliaries and their name labels, and
// move back and forth by a fractional step.
void MassMove(benchmark::State& state) {
    constexpr int Shapes = 40000;
    std::vector<std::unique_ptr<FakeShape>> shapes;
    for (int i = 0; i < Shapes; ++i) {
        const int k = i / 2, column = k % 100, row = k / 100;
        shapes.push_back(std::make_unique<FakeShape>(i % 2 == 0 ? Rect{column * 150.0, row * 110.0, 40, 40}
                                                                : Rect{column * 150.0 - 10.5, row * 110.0 + 42, 61, 15},
                                                     0));
    }
    std::vector<FakeShape*> elements;
    for (auto& s : shapes) elements.push_back(s.get());
    Binary collection;
    collection.AddRange(elements);
    double step = 7.5;
    std::size_t hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            BoundsBatch batch;
            for (FakeShape* s : elements) {
                Rect b = s->Bounds();
                s->SetBounds({b.X + step, b.Y + step, b.Width, b.Height});
            }
        }
        step = -step;
        state.ResumeTiming();
        for (FakeShape* s : collection.Intersect(SelectOrder::DescendingByZ, Point{20, 20})) {
            benchmark::DoNotOptimize(s);
            ++hits;
        }
    }
    state.counters["hits"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(MassMove)->Unit(benchmark::kMillisecond);

// A drag of 1,000 of 100,000 elements (one of them on the edge of the drawing) ends: every
// mover goes Prepare, Update, Commit, and the bounds are recomputed once.
void DragCommit(benchmark::State& state) {
    auto shapes = MakeShapes(0, 23);
    Binary inner;
    BoundedGeometricCollection<FakeShape*> bounded(inner);
    for (auto& s : shapes) bounded.Add(s.get());
    int recomputations = 0;
    auto token = Events::Subscribe<Events::EventArgs, IBounded>(bounded, &IBounded::AddBoundsChanged,
                                                                &IBounded::RemoveBoundsChanged,
                                                                [&](Events::EventArgs&) { ++recomputations; });
    std::vector<FakeShape*> dragged;
    auto edge = std::max_element(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) {
        return a->Bounds().X + a->Bounds().Width < b->Bounds().X + b->Bounds().Width;
    });
    dragged.push_back(edge->get());
    for (std::size_t i = 0; dragged.size() < 1000; i += 97)
        if (shapes[i].get() != edge->get()) dragged.push_back(shapes[i].get());
    double step = -10;
    for (auto _ : state) {
        for (FakeShape* s : dragged) s->Mover().SetPhase(MovingPhase::Init);
        for (FakeShape* s : dragged) s->Mover().SetPhase(MovingPhase::Prepare);
        for (FakeShape* s : dragged) s->Mover().SetPhase(MovingPhase::Update);
        for (FakeShape* s : dragged) {
            Rect b = s->Bounds();
            s->SetBounds({b.X + step, b.Y, b.Width, b.Height});
        }
        for (FakeShape* s : dragged) s->Mover().SetPhase(MovingPhase::Commit);
        for (FakeShape* s : dragged) s->Mover().SetPhase(MovingPhase::Zero);
        step = -step;
    }
    state.counters["recomputations"] =
        benchmark::Counter(static_cast<double>(recomputations), benchmark::Counter::kAvgIterations);
    token.Reset();
    bounded.Clear();
}
BENCHMARK(DragCommit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
