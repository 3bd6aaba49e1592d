/*
 * Tests streams that a process pulls one item at a time, first the building blocks and then the
 * random arrival streams. Consume turns a stream into a process that reports each value and pulls
 * the next, and StartConsumer schedules that process under a new process id, with its ending
 * recorded in a Log. The bodies given to InProcessRun only schedule work, so the expectations
 * about logs and collected values stand after it returns. Handlers hold the test's locals by
 * reference, which is why logs and vectors are declared before the run and outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ProcTestSupport.h"
#include "Simulation.Quendel/StreamExtraModule.h"
#include "Simulation.Quendel/StreamModule.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;
using ::Simulation::Quendel::ProcBuilder;

namespace {

// Shared starting specs. Tests that need a particular seed copy them and set GeneratorType on the
// copy.
const Specs specs = ProcSpecs();

// Pulls s to its end, handing each value with its point to seen and holding `pause` between pulls
// when it is positive.
template <typename T, typename Seen>
Proc<Unit> Consume(Stream<T> s, Seen seen, double pause = 0) {
    // The bound function runs once per item and makes the process for the tail itself, so a long
    // stream unrolls one pull at a time. A nil item ends the recursion with an empty process.
    return ProcBuilder::Bind(s.Invoke, [seen, pause](const StreamItem<T>& item) -> Proc<Unit> {
        if (item.IsStreamNil()) return ProcBuilder::Zero();
        const StreamCons<T>& cons = item.AsCons();
        // The value is copied into the closure because item is only a reference and the note runs
        // later, as its own step of the combined process. Running as an Eventive also gives seen
        // the point at which the value arrived.
        auto note = Proc<Unit>::From(Eventive<Unit>([seen, value = cons.Item1](const Point& p) {
            seen(value, p);
            return Unit{};
        }));
        // This builds the process for the tail without running it. The next pull happens only when
        // the combined process gets past the note and the pause, if there is one.
        auto rest = Consume(cons.Item2, seen, pause);
        // The hold goes before the next pull, not before the note, so a value is still seen at its
        // arrival time. With a pause of 0 no hold is added and the timing comes from the stream
        // alone.
        if (pause > 0) rest = ProcBuilder::Combine(ProcModule::Hold(pause), rest);
        return ProcBuilder::Combine(note, rest);
    });
}

// The stream 1, 2, ..., n, one per time unit, counting how often its steps run.
Stream<int> Counting(int from, int n, std::shared_ptr<int> steps) {
    // Delay puts off the body until the step is run, so the counter measures pulls and not
    // constructions. It also stops the inner call to Counting from running on to the end, since
    // that call only builds the next delayed step.
    return Stream<int>{ProcBuilder::Delay([from, n, steps] {
        ++*steps;
        // The step that finds the end is counted too but holds for no time, so a consumer finishes
        // at the time of the last value. With n = 2, three steps run if the consumer asks until
        // the end.
        if (from > n) return StreamBuilderImpl::zeroS<int>().Invoke;
        return ProcBuilder::Combine(ProcModule::Hold(1),
                                    ProcBuilder::Return(StreamItem<int>::Cons(from, Counting(from + 1, n, steps))));
    })};
}

// Callers name T explicitly because a lambda does not let the compiler deduce it through
// std::function. The log is kept by reference and must outlive the run, while the stream and seen
// are copied into the handler.
template <typename T>
void StartConsumer(const SimRun& r, Log& log, double time, Stream<T> s, std::function<void(const T&, const Point&)> seen,
                   double pause = 0) {
    At(r, time, 0, [&log, s, seen, pause](const Point& p) {
        auto pid = ProcId::New(p.Run);
        StartRecorded(log, *pid, Consume(s, seen, pause), p);
    });
}

}  // namespace

// Each call to zeroS makes its own node, and pulling such a stream takes no simulated time: the
// consumer started at 3 is done at 3 with no value noted.
TEST(Stream, EmptyStreamsAreDistinctAndEndAtOnce) {
    Log log;
    auto a = StreamBuilderImpl::zeroS<int>();
    auto b = StreamBuilderImpl::zeroS<int>();
    EXPECT_NE(a.Invoke.GetNode(), b.Invoke.GetNode());
    InProcessRun([&](const SimRun& r) {
        StartConsumer<int>(r, log, 3, a, [&](const int&, const Point& p) { Note(log, "value", p); });
    });
    EXPECT_EQ(log, (Log{{"done", 3, 0}}));
}

// Counting holds for 1 before each value, so a consumer started at 1 sees values at 2 and 3.
// Taking 2 of 5 runs two steps, as the third is never asked for. Taking 5 of 2 runs three, the
// last one finding the end. A count of zero or below asks for nothing.
TEST(Stream, TakeAsksForExactlyTheValuesItGives) {
    struct Case {
        std::int32_t n;
        int length;
        std::vector<double> times;
        int steps;
    };
    for (const Case& c : {Case{0, 5, {}, 0}, Case{-3, 5, {}, 0}, Case{2, 5, {2, 3}, 2}, Case{5, 2, {2, 3}, 3}}) {
        Log log;
        std::vector<double> times;
        auto steps = std::make_shared<int>(0);
        InProcessRun([&](const SimRun& r) {
            StartConsumer<int>(r, log, 1, StreamModule::Take(c.n, Counting(1, c.length, steps)),
                               [&](const int&, const Point& p) { times.push_back(p.Time); });
        });
        EXPECT_EQ(times, c.times) << "n = " << c.n;
        EXPECT_EQ(*steps, c.steps) << "n = " << c.n;
        // The single mark shows that the consumer finished once. The assertion stops the test here
        // on an empty log, before log[0] is read.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].What, "done");
    }
}

// The function runs at 1, 2 and 3, when the values arrive, and the nil item passes without a call.
TEST(Stream, MapCallsItsFunctionOncePerValueWhenItIsPulled) {
    Log log;
    std::vector<double> mappedAt;
    std::vector<int> values;
    InProcessRun([&](const SimRun& r) {
        auto steps = std::make_shared<int>(0);
        auto mapped = StreamModule::Map(
            [&](const int& x) {
                // The mapped function receives no point, so the time is read from the run's event
                // queue.
                mappedAt.push_back(r.EventQueue->Time());
                return x * 10;
            },
            Counting(1, 3, steps));
        StartConsumer<int>(r, log, 0, mapped, [&](const int& x, const Point&) { values.push_back(x); });
        // The exception ends up in the log as the outcome of this consumer and does not leave the
        // run. The consumer starts at 10 and the first value takes 1, hence the error at 11 and no
        // value mark.
        auto failing = StreamModule::Map([](const int&) -> int { throw std::runtime_error("map failed"); },
                                         Counting(1, 3, steps));
        StartConsumer<int>(r, log, 10, failing, [&](const int&, const Point& p) { Note(log, "value", p); });
    });
    EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(mappedAt, (std::vector<double>{1, 2, 3}));  // and never for the end
    EXPECT_EQ(log, (Log{{"done", 3, 0}, {"error: map failed", 11, 0}}));
}

TEST(Stream, BuilderBindAndDelayGoOnAsTheStreamsTheyMake) {
    Log log;
    int delays = 0;
    std::vector<int> values;
    InProcessRun([&](const SimRun& r) {
        auto steps = std::make_shared<int>(0);
        // The length is computed at the first pull, as translated models do it.
        auto delayed = StreamBuilder::Delay([&, steps] {
            ++delays;
            return StreamBuilder::Bind(Proc<int>::From(Eventive<int>([](const Point& p) { return static_cast<int>(p.Time); })),
                                       [steps](const int& n) { return StreamModule::Take(n, Counting(1, 10, steps)); });
        });
        // Pulled at 2, the length is 2, so the values 1 and 2 come at 3 and 4 and the consumer is
        // done at 4.
        StartConsumer<int>(r, log, 2, delayed, [&](const int& x, const Point&) { values.push_back(x); });
        // Pulled at 20, the length is 20, but Counting has only 10 values to give, so this
        // consumer is done at 30.
        StartConsumer<int>(r, log, 20, delayed, [&](const int&, const Point&) {});
        // The function that picks the stream runs only after the hold, so a consumer started at 50
        // fails at 51.
        auto failing = StreamBuilder::Bind(ProcModule::Hold(1), [](const Unit&) -> Stream<int> {
            throw std::runtime_error("no stream");
        });
        StartConsumer<int>(r, log, 50, failing, [&](const int&, const Point& p) { Note(log, "value", p); });
    });
    EXPECT_EQ(delays, 2);
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    EXPECT_EQ(log, (Log{{"done", 4, 0}, {"done", 30, 0}, {"error: no stream", 51, 0}}));
}

// A process already being cancelled when it asks must be resumed through its cancel path, and the
// stream must not start a step on its behalf.
TEST(Stream, ACancelledAskerGetsNoItem) {
    Log log;
    auto steps = std::make_shared<int>(0);
    InProcessRun([&](const SimRun& r) {
        for (const Stream<int>& s : {StreamBuilderImpl::zeroS<int>(), StreamModule::Take(3, Counting(1, 3, steps)),
                                     StreamModule::Map([](const int& x) { return x; }, Counting(1, 3, steps))}) {
            // The stream is captured by value because s refers to an element of the temporary
            // list, which is gone once the loop ends, while the handler runs later.
            At(r, 1, 0, [&, s](const Point& p) {
                auto pid = ProcId::New(p.Run);
                // The process id is prepared before cancellation is initiated on its ContId, and
                // both come before the stream is invoked, so the request is already pending at the
                // moment of the pull.
                pid->Prepare(p);
                pid->ContId->InitiateCancellationAt(p);
                s.Invoke.Invoke(*pid, Recording<StreamItem<int>>(log, pid->ContId), p);
            });
        }
    });
    EXPECT_EQ(*steps, 0);
    // One cancelled mark per stream, all at the time of asking. The zero step count shows that
    // neither Take nor Map reached its source.
    EXPECT_EQ(log, Log(3, Mark{"cancelled", 1, 0}));
}

TEST(Arrival, ComparesValueThenTimeThenDelayWithAnAbsentDelayFirst) {
    Arrival<int> absent{1, 2.0, std::nullopt};
    Arrival<int> present{1, 2.0, 0.5};
    EXPECT_NE(absent, present);
    EXPECT_LT(absent, present);
    // The value decides first: 1 sorts before 2 even though its time, 3, is later than 1.
    EXPECT_LT((Arrival<int>{1, 3.0, std::nullopt}), (Arrival<int>{2, 1.0, 0.5}));
    // Arrivals that compare equal must hash equally, or they could not serve as keys in unordered
    // containers.
    EXPECT_EQ(std::hash<Arrival<int>>{}(present), std::hash<Arrival<int>>{}(Arrival<int>{1, 2.0, 0.5}));
}

// Equal bounds leave a single possible draw, so every time is known beforehand. Each arrival holds
// its value, its time and the delay since the one before.
TEST(RandomArrival, ConstantDelaysGiveArrivalsAtRegularTimes) {
    Log log;
    std::vector<Arrival<double>> uniform;
    std::vector<Arrival<std::int32_t>> uniformInt, late;
    InProcessRun([&](const SimRun& r) {
        StartConsumer<Arrival<double>>(r, log, 0, StreamModule::Take(3, StreamModule::RandomUniform(2, 2)),
                                       [&](const Arrival<double>& a, const Point&) { uniform.push_back(a); });
        StartConsumer<Arrival<std::int32_t>>(r, log, 0, StreamModule::Take(2, StreamModule::RandomUniformInt(3, 3)),
                                             [&](const Arrival<std::int32_t>& a, const Point&) { uniformInt.push_back(a); });
        // Started at 5, the first arrival comes at 5 + 3 = 8, so delays count from the first pull
        // and not from the start of the run.
        StartConsumer<Arrival<std::int32_t>>(r, log, 5, StreamModule::Take(1, StreamModule::RandomUniformInt(3, 3)),
                                             [&](const Arrival<std::int32_t>& a, const Point&) { late.push_back(a); });
    });
    EXPECT_EQ(uniform, (std::vector<Arrival<double>>{{2, 2, 2.0}, {2, 4, 2.0}, {2, 6, 2.0}}));
    EXPECT_EQ(uniformInt, (std::vector<Arrival<std::int32_t>>{{3, 3, 3.0}, {3, 6, 3.0}}));
    EXPECT_EQ(late, (std::vector<Arrival<std::int32_t>>{{3, 8, 3.0}}));
}

// The other event is scheduled after the consumer at the same time and priority, yet it is logged
// before the first arrival. If a zero delay continued directly, all three arrivals would come
// ahead of it.
TEST(RandomArrival, ZeroDelaysStillPassThroughTheQueue) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        StartConsumer<Arrival<double>>(r, log, 1, StreamModule::Take(3, StreamModule::RandomUniform(0, 0)),
                                       [&](const Arrival<double>&, const Point& p) { Note(log, "arrival", p); });
        At(r, 1, 0, [&](const Point& p) { Note(log, "other event", p); });
    });
    EXPECT_EQ(log, (Log{{"other event", 1, 0}, {"arrival", 1, 0}, {"arrival", 1, 0}, {"arrival", 1, 0}, {"done", 1, 0}}));
}

// These failures leave InProcessRun as exceptions instead of being recorded in the log as the
// consumer's outcome. A normal draw with mean -1 and no deviation asks for a negative delay as
// soon as the consumer starts at 1. In the other case the value arrives at 1 + 2 = 3, the consumer
// holds for 0.5, and the next pull at 3.5 finds the clock past the last arrival.
TEST(RandomArrival, MisusedStreamsFailOutOfTheStep) {
    struct Case {
        const char* name;
        Stream<Arrival<double>> stream;
        double pause;
        std::string message;
        double failedAt;
    };
    const std::vector<Case> cases{
        {"negative draw", StreamModule::RandomNormal(-1, 0), 0, ProcModule::HoldNegativeMessage, 1},
        {"holding consumer", StreamModule::RandomUniform(2, 2), 0.5, StreamModule::ArrivalTimeMessage, 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double failedAt = -1;
        Log log;
        try {
            InProcessRun([&](const SimRun& r) {
                StartConsumer<Arrival<double>>(r, log, 1, c.stream, [](const Arrival<double>&, const Point&) {}, c.pause);
                // This event marks that the run got beyond the failing step. It overwrites the -1
                // only if the exception did not come first.
                At(r, c.failedAt, -1, [&](const Point& p) { failedAt = p.Time; });
            });
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        // The failure came before the event placed at its time with a lower priority.
        EXPECT_EQ(failedAt, -1);
    }
}

TEST(RandomArrival, DrawsComeFromTheRunsGenerator) {
    // Makes a separate run on every call and returns the times and delays seen, so results can be
    // compared between seeds and between the plain and the attribute map stream.
    auto arrivals = [](const Specs& s, bool mapped) {
        std::vector<std::pair<double, std::optional<double>>> seen;
        Log log;
        InProcessRun(
            [&](const SimRun& r) {
                if (mapped)
                    StartConsumer<Arrival<AttributeMap>>(r, log, 0, StreamModule::Take(5, StreamExtraModule::RandomUniformMap(1, 3)),
                                                         [&](const Arrival<AttributeMap>& a, const Point&) {
                                                             EXPECT_TRUE(a.Value.SameAs(AttributeMap::Empty()));
                                                             seen.emplace_back(a.Time, a.Delay);
                                                         });
                else
                    StartConsumer<Arrival<double>>(r, log, 0, StreamModule::Take(5, StreamModule::RandomUniform(1, 3)),
                                                   [&](const Arrival<double>& a, const Point&) {
                                                       // The value is compared with an optional, so an
                                                       // absent delay fails the check as well.
                                                       EXPECT_EQ(a.Value, a.Delay);
                                                       seen.emplace_back(a.Time, a.Delay);
                                                   });
            },
            s);
        return seen;
    };
    Specs seeded = specs;
    seeded.GeneratorType = SimpleGeneratorWithSeed{42};
    auto first = arrivals(seeded, false);
    // Without this, two empty results would compare equal and the checks below would prove
    // nothing.
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(arrivals(seeded, false), first);
    // The same seed gives the same times and delays for the map stream, so it must take the same
    // draws in the same order as the plain one.
    EXPECT_EQ(arrivals(seeded, true), first);
    seeded.GeneratorType = SimpleGeneratorWithSeed{43};
    EXPECT_NE(arrivals(seeded, false), first);
    double previous = 0;
    for (auto [time, delay] : first) {
        ASSERT_TRUE(delay.has_value());
        EXPECT_GE(*delay, 1);
        EXPECT_LE(*delay, 3);
        // The comparison is exact because the clock advances by that same addition, starting from
        // 0 where the consumer starts.
        EXPECT_EQ(time, previous + *delay);
        previous = time;
    }
}

TEST(RandomArrival, AttributeMapStreamsArriveAsTheirPlainStreams) {
    struct Case {
        const char* name;
        // Factories are kept instead of streams, so each run builds its own stream.
        std::function<Stream<Arrival<double>>()> plain;
        std::function<Stream<Arrival<AttributeMap>>()> mapped;
    };
    // Brings integer arrivals to the double type that Case needs. Time and Delay are carried over
    // unchanged, which matters because those are what gets compared.
    auto asDouble = [](Stream<Arrival<std::int32_t>> s) {
        return StreamModule::Map([](const Arrival<std::int32_t>& a) { return Arrival<double>{static_cast<double>(a.Value), a.Time, a.Delay}; }, s);
    };
    const std::vector<Case> cases{
        {"uniform", [] { return StreamModule::RandomUniform(1, 3); }, [] { return StreamExtraModule::RandomUniformMap(1, 3); }},
        {"uniform int", [&] { return asDouble(StreamModule::RandomUniformInt(1, 3)); },
         [] { return StreamExtraModule::RandomUniformIntMap(1, 3); }},
        {"triangular", [] { return StreamModule::RandomTriangular(1, 2, 4); },
         [] { return StreamExtraModule::RandomTriangularMap(1, 2, 4); }},
        {"normal", [] { return StreamModule::RandomNormal(5, 1); }, [] { return StreamExtraModule::RandomNormalMap(5, 1); }},
        {"exponential", [] { return StreamModule::RandomExponential(2); }, [] { return StreamExtraModule::RandomExponentialMap(2); }},
        {"erlang", [] { return StreamModule::RandomErlang(1, 2); }, [] { return StreamExtraModule::RandomErlangMap(1, 2); }},
        {"poisson", [&] { return asDouble(StreamModule::RandomPoisson(3)); }, [] { return StreamExtraModule::RandomPoissonMap(3); }},
        {"binomial", [&] { return asDouble(StreamModule::RandomBinomial(0.5, 6)); },
         [] { return StreamExtraModule::RandomBinomialMap(0.5, 6); }},
    };
    Specs seeded = specs;
    seeded.GeneratorType = SimpleGeneratorWithSeed{11};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<double, std::optional<double>>> plain, mapped;
        Log log;
        InProcessRun(
            [&](const SimRun& r) {
                StartConsumer<Arrival<double>>(r, log, 0, StreamModule::Take(4, c.plain()),
                                               [&](const Arrival<double>& a, const Point&) { plain.emplace_back(a.Time, a.Delay); });
            },
            seeded);
        // A second run with the same specs starts its generator from the same seed, so both
        // streams meet the same sequence of random numbers.
        InProcessRun(
            [&](const SimRun& r) {
                StartConsumer<Arrival<AttributeMap>>(r, log, 0, StreamModule::Take(4, c.mapped()),
                                                     [&](const Arrival<AttributeMap>& a, const Point&) {
                                                         EXPECT_TRUE(a.Value.SameAs(AttributeMap::Empty()));
                                                         mapped.emplace_back(a.Time, a.Delay);
                                                     });
            },
            seeded);
        // Guards the next comparison, which two empty lists would also pass.
        EXPECT_EQ(plain.size(), 4u);
        EXPECT_EQ(mapped, plain);
    }
}

// Six consumers share one run, each taking two arrivals, which makes 12 gaps. The order of the
// gaps depends on the draws, so only their number is checked, while each arrival compares its own
// value with its delay.
TEST(RandomArrival, EveryDistributionDrawsItsDelayAsItsValue) {
    Log log;
    std::vector<double> gaps;
    InProcessRun([&](const SimRun& r) {
        auto seenDouble = [&](const Arrival<double>& a, const Point&) {
            EXPECT_EQ(a.Value, a.Delay);
            gaps.push_back(*a.Delay);
        };
        auto seenInt = [&](const Arrival<std::int32_t>& a, const Point&) {
            EXPECT_EQ(static_cast<double>(a.Value), a.Delay);
            gaps.push_back(*a.Delay);
        };
        StartConsumer<Arrival<double>>(r, log, 0, StreamModule::Take(2, StreamModule::RandomTriangular(1, 2, 3)), seenDouble);
        StartConsumer<Arrival<double>>(r, log, 0, StreamModule::Take(2, StreamModule::RandomExponential(1)), seenDouble);
        StartConsumer<Arrival<double>>(r, log, 0, StreamModule::Take(2, StreamModule::RandomErlang(1, 2)), seenDouble);
        StartConsumer<Arrival<double>>(r, log, 0, StreamModule::Take(2, StreamModule::RandomNormal(5, 0)), seenDouble);
        StartConsumer<Arrival<std::int32_t>>(r, log, 0, StreamModule::Take(2, StreamModule::RandomPoisson(2)), seenInt);
        StartConsumer<Arrival<std::int32_t>>(r, log, 0, StreamModule::Take(2, StreamModule::RandomBinomial(0.5, 4)), seenInt);
    });
    EXPECT_EQ(gaps.size(), 12u);
    // A consumer that failed would leave an error mark instead, so six done marks show that each
    // stream ended normally.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const Mark& m) { return m.What == "done"; }), 6);
}
