// The single-server queue translated as a whole model: its five units (queue, server, customer
// chain, arrival stream and the start action) go through the whole-model translator, next to the
// same model written through the option interface with the same parameters and seed. The
// translator works once per run, so over 10^6 customers the ratio of the two processor times
// (printed, the best of five alternate runs each) should stay within 1.05.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "Discrete/TranslatedMM1.h"
#include "NumberedUnit.h"
#include "Simulation.Quendel.Blocks/MM1Model.h"
#include "SecondThread.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "Tarnwell.Lang.Translations/Translator/TranslatorModule.h"
#include "TimeRatio.h"

namespace Q = ::Simulation::Quendel;
namespace T = ::Tarnwell::Lang::Translations;
namespace O = ::Tarnwell::Lang::Translations::TranslationOptionModule;

namespace {

// Declared ahead because the aliases below name Unit, and the GetTranslation signature inside Unit
// in turn needs those aliases.
struct Unit;
using Map = T::TranslationMap<Unit>;
using OptionSim = Q::Simulation<T::TranslationOption>;

// A unit whose translation is supplied as a function, so one type serves the queue, the server,
// the block chain, the stream and the action alike.
struct Unit final : NumberedUnit, T::ITranslator<Unit> {
    Unit(std::int32_t number, std::function<OptionSim(const Map&)> translate)
        : NumberedUnit(number), Translate(std::move(translate)) {}
    std::function<OptionSim(const Map&)> Translate;

    // Forwards to the stored function, which must not be empty: calling an empty std::function
    // throws std::bad_function_call.
    OptionSim GetTranslation(const Map& map) const override { return Translate(map); }
};

// The units of the model, as the equation language would translate them.
struct MM1Units {
    // The functions of customer and start capture this and name sibling members. They run only
    // when a translation is asked for, after construction has finished. The object has to stay
    // where it was built: in a copy they would still refer to the units of the first object.
    MM1Units(double arrivalMean, double serviceMean, std::int32_t customers)
        : queue(1, [](const Map&) { return O::CreateQueue(); }),
          server(2, [](const Map&) { return O::CreateFacility(); }),
          customer(3,
                   [this, serviceMean](const Map& map) {
                       // Two stages: the map is consulted while the unit is translated, and the
                       // entries it returns are captured by value and invoked later with the run.
                       // The map reference itself is not captured.
                       return OptionSim([q = map.Item(queue), s = map.Item(server), serviceMean](const Q::Run& r) {
                           // Each entry is invoked once and its value reused, so that the queue
                           // block and the depart block act on the same qv, and the seize and
                           // release blocks on the same sv.
                           const T::TranslationOption qv = q.Invoke(r), sv = s.Invoke(r), one = O::FromInt(1);
                           // The nesting reads outside in as the path of one customer: join the
                           // queue, seize the server, leave the queue, hold for an exponential
                           // time, release the server, terminate. Depart comes after seize, so
                           // time in the queue is the wait for the server alone.
                           return O::ComposeBlock(
                               O::QueueBlock(qv, one),
                               O::ComposeBlock(
                                   O::SeizeBlock(sv),
                                   O::ComposeBlock(
                                       O::DepartBlock(qv, one),
                                       O::ComposeBlock(
                                           O::AdvanceBlock(O::ExponentialBlockExpression(O::FromDouble(serviceMean))),
                                           O::ComposeBlock(O::ReleaseBlock(sv), O::TerminateBlock())))));
                       });
                   }),
          arrivals(4,
                   [arrivalMean, customers](const Map&) {
                       // The limit makes the arrivals finite. It is also what the check on the
                       // queue count after a run relies on: with customers = 1000000, exactly that
                       // many should have been enqueued.
                       return Q::SimulationBuilder::Return(
                           O::TakeStream(O::ExponentialStream(O::FromDouble(arrivalMean)), O::FromInt(customers)));
                   }),
          start(5, [this](const Map& map) {
              // Ties the two halves together: each arrival of the stream is sent through the
              // customer chain.
              return OptionSim([a = map.Item(arrivals), c = map.Item(customer)](const Q::Run& r) {
                  return O::DoAction(O::RunGeneratorBlock(O::GeneratorBlockByStream(a.Invoke(r)), c.Invoke(r)));
              });
          }) {}

    Unit queue, server, customer, arrivals, start;

    // The units hold the translation functions, so this object must outlive the simulation
    // returned here and each run of it.
    Q::Simulation<T::TranslationTable<Unit>> Translate() const {
        return T::TranslatorModule::Translate<Unit>(
            {&queue, &server, &customer, &arrivals, &start}, [](const Unit& u) -> const T::ITranslator<Unit>& { return u; },
            [](const Unit&) { return std::vector<const Unit*>{}; }, [](const Unit&) -> const Unit* { return nullptr; },
            [](const Unit&) -> const Unit* { return nullptr; });
    }
};

// The stop time lies far beyond the last arrival: 10^6 customers at a mean interval of 2.0 take
// about 2 * 10^6 time units out of 10^12. The step equals the whole span, giving a single
// integration step, so the time goes to events and not to the grid.
Q::Specs LongRun() { return Q::Specs{0.0, 1e12, 1e12, Q::Method::Euler, Q::SimpleGeneratorWithSeed{7}}; }

// Expects an entity translation that holds a queue; for another alternative std::get throws
// std::bad_variant_access.
std::int64_t Enqueued(const T::TranslationOption& queue) {
    return std::get<T::QueueTranslation>(std::get<T::EntityTranslation>(O::Get(queue))).Value.Item().EnqueueCount();
}

void RunThroughTranslator(std::int64_t n) {
    // Mean interval 2.0 against mean service 1.0 keeps the server busy about half the time, so the
    // queue stays short however large n is. The count is narrowed to 32 bits, so n must fit in
    // that range.
    MM1Units units(2.0, 1.0, static_cast<std::int32_t>(n));
    auto model = units.Translate();
    Q::SimulationModule::RunBySeriesIndex(1, 0, LongRun(), Q::Simulation<Q::Unit>([&](const Q::Run& r) {
                                              // The table is built first, which sets the model up
                                              // in this run; the next line then advances the run
                                              // to the stop time.
                                              auto table = model.Invoke(r);
                                              Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
                                              // Checked only after the run, since the count grows
                                              // during it. A mismatch aborts, so a model that lost
                                              // customers cannot report a time.
                                              if (Enqueued(table.at(units.queue)) != n) std::abort();
                                              return Q::Unit{};
                                          }));
}

// Not inlined: bench/callgrind_mm1.sh reads its instruction count.
[[gnu::noinline]] void RunThroughOptions(std::int64_t n) {
    Q::SimulationModule::RunBySeriesIndex(1, 0, LongRun(), Q::Simulation<Q::Unit>([&](const Q::Run& r) {
                                              T::Testing::Units units;
                                              // The means and the count match those of
                                              // RunThroughTranslator, and LongRun supplies the
                                              // same seed; the ratio compares like with like only
                                              // while these agree.
                                              T::Testing::StartTranslatedMM1(units, r, 2.0, 1.0, static_cast<std::int32_t>(n));
                                              Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
                                              if (Enqueued(units.Eager("queue", r)) != n) std::abort();
                                              return Q::Unit{};
                                          }));
}

void MM1ThroughTranslator(benchmark::State& state) {
    const std::int64_t customers = state.range(0);
    for (auto _ : state) RunThroughTranslator(customers);
    state.counters["customers_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * customers), benchmark::Counter::kIsRate);
    // Measured after the timed loop, so these extra runs do not count towards the benchmark's own
    // time or the customer rate. The translator comes first, so a value above 1 means it is the
    // slower one.
    state.counters["ratio_to_options"] =
        BestTimeRatio([&] { RunThroughTranslator(customers); }, [&] { RunThroughOptions(customers); }, 5);
}
BENCHMARK(MM1ThroughTranslator)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same queue built directly from blocks, with no option values in between. Kept out of line so
// that its instructions are counted under its own name.
[[gnu::noinline]] void RunBlockLevel(std::int64_t n) {
    Q::SimulationModule::RunBySeriesIndex(1, 0, LongRun(), Q::Simulation<Q::Unit>([&](const Q::Run& r) {
                                              auto m = Q::Blocks::Testing::StartMM1(r, 2.0, 1.0, static_cast<std::int32_t>(n));
                                              Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
                                              if (m.Queue.EnqueueCount() != n) std::abort();
                                              return Q::Unit{};
                                          }));
}

// One run of the typed model and one of the block-level model in the same process, for the
// instruction counts of bench/callgrind_mm1.sh (RunThroughOptions over RunBlockLevel).
void MM1TypedAndBlockOnce(benchmark::State& state) {
    const std::int64_t customers = state.range(0);
    // Both models get the same number of customers in each pass, so their instruction counts can
    // be divided directly.
    for (auto _ : state) {
        RunThroughOptions(customers);
        RunBlockLevel(customers);
    }
}
BENCHMARK(MM1TypedAndBlockOnce)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
