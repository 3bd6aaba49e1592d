// How soon a cancelled experiment of an equation model ends when the model itself sets the length
// of the work (aim: within 50 ms). Twice as many runs as pool threads start; 300 ms later (later
// for a model that takes longer to translate) the token is cancelled and the time to the job's end
// is measured. 0: an arrayed stock of 100,000 elements; 1: an array of 10^6 elements being
// translated; 2: a stock of poisson(2e9) draws over a long horizon; 3: a stock of
// binomial(0.5, 2147483647) draws; 4: a block model whose every transact takes milliseconds to
// advance (its delay reads a sum over 100,000 elements); 5: the M/M/1 queue typed as equations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stop_token>
#include <thread>

#include "StockChainModel.h"
#include "equation-language/compiler/EquationModel.h"

namespace {

// Reads the result named "total" of each run at its stop time: a block model's queue and facility
// are results that have no double value.
class TotalValue final : public Bench::E::IExperimentProvider<Bench::E::ExperimentWriter> {
    class Renderer final : public Bench::E::IExperimentRenderer {
    public:
        void BeginRendering() override {}
        Bench::Q::Eventive<Bench::Q::Disposable> Simulate(const Bench::Q::PredefinedSignalSet& predefined,
                                                          const Bench::R::ResultSetPtr& results) override {
            auto values = Bench::R::ResultSetModule::DoubleValues(Bench::R::ResultSetModule::FindByName("total", results))
                              .ToVector();
            return predefined.SignalInStopTime.Subscribe([values](const double&, const Bench::Q::Point& p) {
                double sum = 0;
                for (const auto& v : values) sum += v.Data().Invoke(p);
                benchmark::DoNotOptimize(sum);
            });
        }
        void EndRendering() override {}
    };

public:
    Bench::E::ExperimentRendererPtr CreateRenderer(
        const std::shared_ptr<const Bench::E::ExperimentContext<Bench::E::ExperimentWriter>>&) override {
        return std::make_shared<Renderer>();
    }
};

// Each model with a horizon short enough that its values are being computed when it is cancelled
// (a renderer reads them at the stop time).
struct Case {
    const char* text;
    double stopTime;
    int settleMs = 300;  // how long the runs go before the cancellation: past their translation
};
const Case Models[] = {
    {"x = [integ(-0.001 * x[i], i) | i <- 1 .. 100000]\n total = sum(x)", 1000},
    {"x = [i | i <- 1 .. 1000000]\n total = sum(x)", 1e6},
    {"total = integ(poisson(2e9), 0)", 1e9},
    {"total = integ(binomial(0.5, 2147483647), 0)", 1e9},
    {"x = [time * i | i <- 1 .. 100000]\n arrivals = Stream.exponential(1)\n"
     " chain = Block.advance(0.001 + 0 * sum(x)) >>> Block.terminate\n model = do! Block.runByStream(arrivals, chain)\n"
     " total = integ(1, 0)",
     1e9, 2000},
    {"q = Queue.create()\n f = Facility.create()\n arrivals = Stream.exponential(1)\n"
     " chain = Block.queue(q) >>> Block.seize(f) >>> Block.depart(q) >>> Block.advance(exponential(0.5)) >>>"
     " Block.release(f) >>> Block.terminate\n model = do! Block.runByStream(arrivals, chain)\n total = integ(1, 0)",
     1e9},
};

void BM_CancelModelRuns(benchmark::State& state) {
    static Bench::E::ThreadPool pool;
    Bench::E::Experiment e;
    const Case& c = Models[state.range(0)];
    e.Specs = Bench::Q::Specs{0.0, c.stopTime, 1.0, Bench::Q::Method::Euler, Bench::Q::SimpleGeneratorWithSeed{7}};
    e.RunCount = static_cast<std::int32_t>(2 * Bench::E::ThreadPool::DefaultThreadCount());
    auto model = std::make_shared<Tarnwell::Lang::Syntaxis::EquationModel>(e.Specs);
    model->Load(c.text);
    const Bench::E::Iterations::ModelSimulation simulation = model->Translate();
    for (auto _ : state) {
        std::stop_source stop;
        auto handle = Bench::E::Iterations::IterateRenderingAsync(e, simulation, {std::make_shared<TotalValue>()})
                          .Start(pool, stop.get_token());
        std::this_thread::sleep_for(std::chrono::milliseconds(c.settleMs));
        auto t0 = std::chrono::steady_clock::now();
        stop.request_stop();
        Bench::E::JobOutcome o = handle.Wait();
        auto t1 = std::chrono::steady_clock::now();
        if (o.Status != Bench::E::JobStatus::Cancelled) state.SkipWithError("the experiment was not cancelled");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_CancelModelRuns)->DenseRange(0, 5)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
