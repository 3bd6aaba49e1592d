// Equations on a whole model of 10,000 variables: building it, editing one equation with few and
// with 1,000 dependants, renaming a variable that 1,000 equations read, selecting a half-size
// sub-model.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "SecondThread.h"
#include "model/variables/UnitModel.h"
#include "model/variables/equations/VariableEquation.h"
#include "model/variables/projection/VariableSystemProjector.h"

using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Variables;
using namespace Tarnwell::Names::Variables::UnitTesting;

namespace {

constexpr int Diagrams = 100;
constexpr int PerDiagram = 100;
constexpr int Readers = 1000;

// 100 diagrams of 100 variables, each reading the two before it in its diagram (the first two
// read time); and one more diagram where 1,000 variables read one hub. The sub-model holds every
// other diagram.
struct BigModel {
    Model m;
    std::vector<std::unique_ptr<VariableEquation>> equations;
    VariableEquation* edited = nullptr;  // one with a single dependant
    VariableEquation* hub = nullptr;
    TestItem* hubItem = nullptr;
    Submodel* half = nullptr;

    VariableEquation& Equation(TestItem* item, const std::string& text) {
        auto e = New<VariableEquation>(m.Var(item));
        e->Compile(text);
        e->Activate();
        equations.push_back(std::move(e));
        return *equations.back();
    }

    BigModel() {
        equations.reserve(Diagrams * PerDiagram + Readers + 2);
        for (int d = 0; d < Diagrams; ++d) {
            TestSpace* diagram = m.Diagram("Diagram" + std::to_string(d));
            std::vector<TestItem*> items;
            for (int i = 0; i < PerDiagram; ++i) items.push_back(m.tree.Item("v" + std::to_string(i)));
            diagram->AddRange(items);
            for (int i = 0; i < PerDiagram; ++i) {
                std::string text = i < 2 ? "time * 0.5 + " + std::to_string(i)
                                         : "v" + std::to_string(i - 1) + " * 0.5 + v" + std::to_string(i - 2);
                VariableEquation& e = Equation(items[static_cast<std::size_t>(i)], text);
                if (d == Diagrams / 2 && i == PerDiagram - 2) edited = &e;
            }
        }
        TestSpace* hubs = m.Diagram("Hubs");
        std::vector<TestItem*> items{m.tree.Item("hub"), m.tree.Item("b0")};
        for (int k = 0; k < Readers; ++k) items.push_back(m.tree.Item("r" + std::to_string(k)));
        hubs->AddRange(items);
        hubItem = items[0];
        hub = &Equation(items[0], "1");
        Equation(items[1], "2");
        for (int k = 0; k < Readers; ++k) Equation(items[static_cast<std::size_t>(k + 2)], "hub * 0.5 + b0");
        half = &m.Sub("Half");
        int d = 0;
        for (INamed* n : m.project.Subnames().ToVector())
            if (d++ % 2 == 0) half->Partition().Select(n, nullptr);
    }
    ~BigModel() { equations.clear(); }
};

BigModel& Shared() {
    static BigModel model;
    return model;
}

// Counts what the system projector and its projections announce.
struct ProjectorCount {
    std::int64_t events = 0;
    std::vector<Tarnwell::Events::Subscription> subscriptions;
    explicit ProjectorCount(VariableSystemProjector& p) {
        for (int k = 0; k <= static_cast<int>(ProjectionEvent::ProjectorDegeneratedChanged); ++k) {
            auto kind = static_cast<ProjectionEvent>(k);
            subscriptions.push_back(p.SpaceProjection().Subscribe(kind, [this](auto&) { ++events; }));
            subscriptions.push_back(p.VariableProjection().Subscribe(kind, [this](auto&) { ++events; }));
        }
    }
};

void BuildModel(benchmark::State& state) {
    for (auto _ : state) {
        auto big = std::make_unique<BigModel>();
        benchmark::DoNotOptimize(big.get());
        state.PauseTiming();
        big.reset();
        state.ResumeTiming();
    }
    state.counters["variables"] = Diagrams * PerDiagram + Readers + 2;
}
BENCHMARK(BuildModel)->Unit(benchmark::kMillisecond)->Iterations(3);

// n variables in one diagram, each reading the one before, with their equations compiled and
// activated in order: the cost per variable should not grow with n.
void BuildChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto m = std::make_unique<Model>();
        std::vector<std::unique_ptr<VariableEquation>> equations;
        equations.reserve(static_cast<std::size_t>(n));
        TestSpace* diagram = m->Diagram("Chain");
        std::vector<TestItem*> items;
        items.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) items.push_back(m->tree.Item("c" + std::to_string(i)));
        diagram->AddRange(items);
        for (int i = 0; i < n; ++i) {
            auto e = New<VariableEquation>(m->Var(items[static_cast<std::size_t>(i)]));
            e->Compile(i == 0 ? std::string("time + 1") : "c" + std::to_string(i - 1) + " + 1");
            e->Activate();
            equations.push_back(std::move(e));
        }
        benchmark::DoNotOptimize(m.get());
        state.PauseTiming();
        equations.clear();
        m.reset();
        state.ResumeTiming();
    }
    state.counters["us/variable"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BuildChain)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Setting the text of an equation, between a text that reads a missing name and one that does
// not: the variable and its dependants become unresolved and resolved again. Projector events
// are raised inside the setter, so its time runs to the last of them.
void Edit(benchmark::State& state, VariableEquation& e, const std::string& good, const std::string& bad) {
    ProjectorCount count(*Shared().m.system->Projector());
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        e.SetText(flip ? bad : good);
    }
    if (flip) e.SetText(good);
    state.counters["projector_events"] =
        benchmark::Counter(static_cast<double>(count.events), benchmark::Counter::kAvgIterations);
}
void EditFewDependants(benchmark::State& state) {
    BigModel& big = Shared();
    Edit(state, *big.edited, "v97 * 0.5 + v96", "v97 * 0.5 + missing");
}
void EditThousandDependants(benchmark::State& state) {
    BigModel& big = Shared();
    Edit(state, *big.hub, "1", "missing");
}
BENCHMARK(EditFewDependants)->Unit(benchmark::kMicrosecond);
BENCHMARK(EditThousandDependants)->Unit(benchmark::kMillisecond);

// Renaming the hub: its name unit follows and each of the 1,000 equations rewrites its text.
void RenameThousandReaders(benchmark::State& state) {
    BigModel& big = Shared();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        big.hubItem->Rename(flip ? "hub2" : "hub");
    }
    if (flip) big.hubItem->Rename("hub");
}
BENCHMARK(RenameThousandReaders)->Unit(benchmark::kMillisecond);

// Projecting onto the half-size sub-model and back.
void SelectHalfSubmodel(benchmark::State& state) {
    BigModel& big = Shared();
    VariableSystemProjector& projector = *big.m.system->Projector();
    VariableDomain& domain = big.m.Domain(*big.half);
    for (auto _ : state) {
        projector.SetProjectedDomain(&domain);
        state.PauseTiming();
        projector.SetProjectedDomain(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(SelectHalfSubmodel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
