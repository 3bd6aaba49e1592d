// Re-projecting the variable system onto a sub-model and back, and flag changes nobody hears.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "HeapCounter.h"
#include "SecondThread.h"
#include "model/variables/TestModel.h"

using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Variables;
using namespace Tarnwell::Names::Variables::Testing;
namespace HeapCounter = Tarnwell::Testing::HeapCounter;

namespace {

constexpr int Spaces = 100;
constexpr int PerSpace = 100;

// 10,000 variables in 100 diagrams; the sub-model holds every diagram and every other
// variable, all included.
struct BigModel {
    // domain and variables point into m, so they are usable only as long as this struct lives.
    Model m;
    TestDomain* domain = nullptr;
    std::vector<PrincipalVariable*> variables;

    BigModel() {
        domain = &m.Domain("Half");
        for (int s = 0; s < Spaces; ++s) {
            TestSpace* d = m.Diagram("Diagram " + std::to_string(s + 1));
            std::vector<INamed*> items;
            for (int i = 0; i < PerSpace; ++i) items.push_back(m.Item("Stock " + std::to_string(i + 1), d));
            PrincipalSpace& space = m.SpaceOf(d);
            space.SetComplete();
            for (Variable* v : space.AllocateItemRange(items).Members) {
                v->SetComplete();
                variables.push_back(static_cast<PrincipalVariable*>(v));
            }
            domain->Include(CopyOf(space, *domain));
        }
        // Even positions only: 0, 2, up to 9998, which makes 5,000 of the 10,000. Each space was
        // included in the loop above, before any of its variables.
        for (std::size_t i = 0; i < variables.size(); i += 2) domain->Include(CopyOf(*variables[i], *domain));
    }
};

// Built on the first call, before a timing loop starts, then shared by the benchmarks of this
// program. Each one must therefore leave the model as it found it.
BigModel& Shared() {
    static BigModel model;
    return model;
}

// Listens to every event of the system projector, its projections and every projector.
struct Recorder {
    std::vector<int> events;
    // The handlers capture this, so a Recorder must stay at one address while they can be called;
    // Reproject keeps it behind a unique_ptr.
    std::vector<Tarnwell::Events::Subscription> subscriptions;

    template <class T, class P>
    void Watch(Projection<T, P>& projection) {
        // Counts through the enumeration by number, so the values must run without gaps from 0,
        // and one added after the last named here would go unheard.
        for (int k = 0; k <= static_cast<int>(ProjectionEvent::ProjectorDegeneratedChanged); ++k)
            subscriptions.push_back(projection.Subscribe(static_cast<ProjectionEvent>(k),
                                                         [this, k](ProjectorEventArgs<P>&) { events.push_back(k); }));
        // One entry per range event, however many projectors it covers: k = 1 over 50 projectors
        // records 51. Adding the count makes the handler read its range. Entries of different
        // kinds can be equal, and only their number is reported.
        for (int k = 0; k <= static_cast<int>(ProjectionRangeEvent::ProjectorRangeExcluded); ++k)
            subscriptions.push_back(projection.Subscribe(
                static_cast<ProjectionRangeEvent>(k),
                [this, k](ProjectorRangeEventArgs<ProjectorRange<T, P>>& e) { events.push_back(k + e.Range.Count()); }));
    }
    template <class P>
    void WatchProjector(P& p) {
        for (int k = 0; k <= static_cast<int>(ProjectorEvent::DegeneratedChanged); ++k)
            subscriptions.push_back(
                p.Subscribe(static_cast<ProjectorEvent>(k), [this, k](Tarnwell::Events::EventArgs&) { events.push_back(k); }));
    }
    explicit Recorder(VariableSystemProjector& sys) {
        // Room for 131,072 entries, kept by clear(), so that recording within it adds no
        // allocations of its own to those counted.
        events.reserve(1 << 17);
        Watch(sys.SpaceProjection());
        Watch(sys.VariableProjection());
        Watch(sys.ArgumentProjection());
        // Handlers go only to the projectors visited at this moment; one that joins a projection
        // later gets none from here.
        sys.SpaceProjection().ForEach([this](VariableSpaceProjector& s) {
            WatchProjector(s);
            Watch(s.VariableProjection());
            Watch(s.ArgumentProjection());
            s.VariableProjection().ForEach([this](VariableProjector& v) { WatchProjector(v); });
        });
    }
};

// One re-projection each way; arg 0: nobody listens, arg 1: a recording subscriber.
void Reproject(benchmark::State& state, bool toSubmodel) {
    BigModel& big = Shared();
    VariableSystemProjector& projector = *big.m.system->Projector();
    std::unique_ptr<Recorder> recorder;
    if (state.range(0)) recorder = std::make_unique<Recorder>(projector);
    // A null domain stands for the whole model.
    VariableDomain* from = toSubmodel ? nullptr : big.domain;
    VariableDomain* to = toSubmodel ? big.domain : nullptr;
    std::int64_t allocations = 0, peak = 0, runs = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        // The way back runs with the clock stopped and its events are dropped, so time,
        // allocations and events all belong to one direction.
        state.PauseTiming();
        projector.SetProjectedDomain(from);
        if (recorder) recorder->events.clear();
        state.ResumeTiming();
        {
            HeapCounter::Scope counting;
            projector.SetProjectedDomain(to);
            allocations += HeapCounter::Allocations();
            peak = std::max(peak, HeapCounter::Peak());
        }
        // Overwritten by each run: the counter shows the events of the last run, not a sum.
        if (recorder) events = recorder->events.size();
        ++runs;
    }
    // The next benchmark shares this projector and starts from the whole model.
    projector.SetProjectedDomain(nullptr);
    // Allocations are a mean, so 12 over 3 runs reports 4, while the peak is the highest of the
    // runs.
    state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(runs);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    if (recorder) state.counters["events"] = static_cast<double>(events);
}
void ReprojectToSubmodel(benchmark::State& state) { Reproject(state, true); }
void ReprojectToWholeModel(benchmark::State& state) { Reproject(state, false); }
BENCHMARK(ReprojectToSubmodel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReprojectToWholeModel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A defined flag that changes back and forth, heard by nobody: the variable, its space, the
// system and the projections it passes through.
void UnheardFlagChange(benchmark::State& state) {
    BigModel& big = Shared();
    // Position 5000 is even, so this variable is also among those included in the sub-model.
    PrincipalVariable& v = *big.variables[big.variables.size() / 2];
    bool on = false;
    std::int64_t allocations = 0;
    for (auto _ : state) {
        HeapCounter::Scope counting;
        on = !on;
        v.SetDefined(on);
        // A total over all iterations, not a mean as in Reproject, so even a single allocation
        // shows.
        allocations += HeapCounter::Allocations();
    }
    // An odd number of iterations ends with the flag on.
    if (on) v.SetDefined(false);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(UnheardFlagChange);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
