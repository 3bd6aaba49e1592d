/*
 * Runs experiments on thread pools and checks what the renderers see, which runs happen, what is
 * printed and how the job ends. Recording providers make renderers that write their steps into one
 * shared log, while small models supply results, events and failures. Renderers are created and
 * begun before the runs, and ended only once the runs have succeeded. A typical test builds a job
 * from an experiment, a model and providers, starts it, waits for the outcome and then reads the
 * log. Latches hold runs at known points, so that the tests of several failures and of
 * cancellation do not depend on timing. The last tests cover the job helpers and the exception
 * texts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <latch>
#include <mutex>
#include <set>

#include "Simulation.Quendel.Experiments.Iterations/ExperimentHelperModule.h"
#include "Simulation.Quendel.Experiments.Iterations/ExperimentIteration.h"
#include "Simulation.Quendel.Experiments/ExceptionText.h"
#include "Simulation.Quendel.Results/ResultItem.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/SD.h"
#include "Simulation.Quendel/SpecsModule.h"
#include "platform/Format.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Experiments;
using namespace ::Simulation::Quendel::Experiments::Iterations;
using Results::ResultSetPtr;
using testing::ElementsAre;
using testing::HasSubstr;
using SimRun = ::Simulation::Quendel::Run;

namespace {

// What the renderers saw, in order, from every thread.
class Log {
public:
    void Add(std::string entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    // Returns a copy made under the lock, so a caller can walk it while runs still add entries.
    std::vector<std::string> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // The entries that start with prefix, in order.
    std::vector<std::string> With(const std::string& prefix) const {
        // Takes no lock itself: Entries does, and the mutex is not recursive, so locking here as
        // well would deadlock.
        std::vector<std::string> out;
        for (const auto& e : Entries())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

std::string Text(std::int64_t x) { return Tarnwell::NumberText::ToString(x); }

// Which step of a recording provider or its renderer throws. A failing create, begin or end writes
// its log entry first, while a failing simulate leaves none.
struct Faults {
    bool create = false, begin = false, simulate = false, end = false;
};

class RecordingRenderer final : public IExperimentRenderer {
public:
    RecordingRenderer(std::string name, std::shared_ptr<Log> log, Faults faults) : name_(std::move(name)), log_(std::move(log)), faults_(faults) {}
    void BeginRendering() override {
        log_->Add("begin " + name_);
        if (faults_.begin) throw std::runtime_error("begin failed");
    }
    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const ResultSetPtr& results) override {
        if (faults_.simulate) throw std::runtime_error("simulate failed");
        // This body runs once per run, at the point where the renderer subscribes. It captures
        // this, so the renderer has to outlive the runs.
        return Eventive<Disposable>([this, predefined, results](const Point& p) {
            std::string run = Text(p.Run->Index) + "/" + Text(p.Run->Count);
            log_->Add("simulate " + name_ + " " + run + " at " + Tarnwell::NumberText::ToShortest(p.Time) + " with " +
                      Text(static_cast<std::int64_t>(results->Sources().size())) + " results");
            // Shared, because the signal handler raises the count and the disposal below reads it,
            // each from its own closure. Every run gets its own counter.
            auto ticks = std::make_shared<int>(0);
            Disposable sub = predefined.SignalInIntegTimes.SubscribeAt(p, [ticks](const double&, const Point&) { ++*ticks; });
            // Keeps the run rather than p, a reference that is gone by the time of disposal. The
            // queue's time is read only then, so the entry tells when the run ended: 1 for a full
            // run of Short, 0.5 for one that fails there.
            return Disposable([this, run, ticks, sub, q = p.Run] {
                // Unsubscribes before the count is read, so the number logged is final.
                sub.Dispose();
                log_->Add("dispose " + name_ + " " + run + " at " + Tarnwell::NumberText::ToShortest(q->EventQueue->Time()) +
                          " after " + Text(*ticks) + " ticks");
            });
        });
    }
    void EndRendering() override {
        log_->Add("end " + name_);
        if (faults_.end) throw std::runtime_error("end failed");
    }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
    Faults faults_;
};

class RecordingProvider final : public IExperimentProvider<ExperimentWriter> {
public:
    RecordingProvider(std::string name, std::shared_ptr<Log> log, Faults faults = {}) : name_(std::move(name)), log_(std::move(log)), faults_(faults) {}
    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override {
        log_->Add("create " + name_ + " dir='" + context->Directory + "'");
        // Thrown after the entry is written, so the log still shows which provider was reached.
        if (faults_.create) throw std::runtime_error("create failed");
        return std::make_shared<RecordingRenderer>(name_, log_, faults_);
    }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
    Faults faults_;
};

// A model with one result x = t; it counts how often it is evaluated, and fails with "boom <i>"
// at time 0.5 in the runs listed.
ModelSimulation Model(std::shared_ptr<std::atomic<int>> evaluated = nullptr, std::set<std::int32_t> failing = {}) {
    return ModelSimulation([evaluated, failing](const Run& r) {
        // Counts evaluations of the model, one per run begun; the counter is atomic because runs
        // share it across workers.
        if (evaluated) ++*evaluated;
        // The failure is enqueued, not thrown here, so the model is built normally and the
        // renderers have subscribed by the time the run fails.
        if (failing.count(r.Index))
            EventiveModule::EnqueueAt(RunModule::integStartPoint(r), 0.5, 0,
                                      [](const Point& p) { throw std::runtime_error("boom " + Text(p.Run->Index)); });
        auto x = Results::ResultValueExtensions::ToResultValue(DynamicsModule::Time(), "x", Results::ResultIdCase::TimeId);
        return Results::ResultSetModule::Create(
            {Results::ResultSource::Of(std::shared_ptr<const Results::ResultItem>(std::make_shared<const Results::DoubleResultItem>(x)))});
    });
}

Experiment Short(std::int32_t runs) {
    Experiment e;
    // From 0 to 1 in steps of 0.25 there are five grid times, 0, 0.25, 0.5, 0.75 and 1; hence the
    // 5 ticks expected of a full run.
    e.Specs = Specs{0, 1, 0.25, Method::Euler, SimpleGeneratorWithSeed{1}};
    e.RunCount = runs;
    return e;
}

struct Started {
    JobOutcome outcome;
    std::string out, err;
};

// Starts the job, waits for it and returns its outcome with all it printed. The captures begin
// before Start and end after Wait, so output from the workers falls between them. GoogleTest
// allows one capture of each stream at a time, so a test must not hold its own around this call.
Started RunJob(const Job& job, ThreadPool& pool, std::stop_token token = {}) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    JobOutcome outcome = job.Start(pool, std::move(token)).Wait();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    return {outcome, out, err};
}

// Splits at newlines. A newline at the end adds no empty line, so two printed lines give two
// entries; an empty line in the middle is kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Gives each test a pool of three workers and a fresh log. Tests that loop over cases replace the
// log, and must do so before they call Providers, which hands the current one to the recorders.
class Iteration : public testing::Test {
protected:
    ThreadPool pool{3};
    std::shared_ptr<Log> log = std::make_shared<Log>();
    // Only B can be made to fail. With A before it and C after it, the log shows how far a step
    // got among the renderers.
    ProviderList<ExperimentWriter> Providers(Faults bFaults = {}) {
        return {std::make_shared<RecordingProvider>("A", log), std::make_shared<RecordingProvider>("B", log, bFaults),
                std::make_shared<RecordingProvider>("C", log)};
    }
};

}  // namespace

TEST_F(Iteration, OneRunGoesThroughEveryRendererInProviderOrder) {
    // A single run makes the whole log comparable entry by entry; with more runs on several
    // workers, the entries of different runs could interleave.
    auto started = RunJob(IterateRenderingAsync(Short(1), Model(), Providers()), pool);
    EXPECT_EQ(started.outcome.Status, JobStatus::Completed);
    EXPECT_EQ(started.out, "");
    EXPECT_EQ(started.err, "");
    // Every grid tick, the one at the start time included, reaches the subscriptions made in Simulate.
    EXPECT_THAT(log->Entries(), ElementsAre("create A dir=''", "create B dir=''", "create C dir=''", "begin A", "begin B", "begin C",
                                            "simulate A 0/1 at 0 with 1 results", "simulate B 0/1 at 0 with 1 results",
                                            "simulate C 0/1 at 0 with 1 results", "dispose A 0/1 at 1 after 5 ticks",
                                            "dispose B 0/1 at 1 after 5 ticks", "dispose C 0/1 at 1 after 5 ticks", "end A", "end B",
                                            "end C"));
}

TEST_F(Iteration, RenderersSeeTheStartTimeSignalsOfAModelThatHandlesThemWhileItIsBuilt) {
    // As a block model starts its generators: the events at the start time are handled while the
    // model is built, before any renderer has subscribed.
    auto order = std::make_shared<std::vector<std::string>>();
    ModelSimulation model([order](const SimRun& r) {
        Point start = RunModule::integStartPoint(r);
        for (const char* name : {"a", "b", "c"})
            EventiveModule::EnqueueAt(start, 0, 0, [order, name](const Point&) { order->push_back(name); });
        // Handles what is queued at the start time right here, a, b and c in the order they were
        // enqueued. The renderers subscribe only after the model returns, and must still count the
        // tick at time 0: 5 ticks, not 4.
        EventiveModule::RunInStartTime(EventiveBuilder::Zero()).Invoke(r);
        return Results::ResultSetModule::Empty();
    });
    auto started = RunJob(IterateRenderingAsync(Short(1), model, Providers()), pool);
    EXPECT_EQ(started.outcome.Status, JobStatus::Completed);
    EXPECT_THAT(log->With("dispose"), ElementsAre("dispose A 0/1 at 1 after 5 ticks", "dispose B 0/1 at 1 after 5 ticks",
                                                  "dispose C 0/1 at 1 after 5 ticks"));
    EXPECT_THAT(*order, ElementsAre("a", "b", "c"));
}

TEST_F(Iteration, ManyRunsOnABoundedPoolEachRunOnceWithItsIndex) {
    ThreadPool two(2);
    std::mutex m;
    // The number of model bodies executing now and the highest number seen. Both are guarded by m,
    // as is the set of indexes.
    int running = 0, most = 0;
    std::set<std::int32_t> indexes;
    ModelSimulation model([&](const SimRun& r) {
        {
            // The lock ends with this block, so two runs can be inside the model together; held to
            // the end, it would keep the count at 1 and the check on the pool's bound would prove
            // nothing.
            std::lock_guard lock(m);
            most = std::max(most, ++running);
            indexes.insert(r.Index);
            EXPECT_EQ(r.Count, 20);
        }
        // Runs execute on the pool's large stacks.
        pthread_attr_t attr;
        std::size_t stack = 0;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        EXPECT_GE(stack, ThreadPool::DefaultStackBytes);
        std::lock_guard lock(m);
        --running;
        return Results::ResultSetModule::Empty();
    });
    auto started = RunJob(IterateRenderingAsync(Short(20), model, Providers()), two);
    EXPECT_EQ(started.outcome.Status, JobStatus::Completed);
    // Twenty distinct indexes show that none was left out. A set hides repeats, so the 20
    // disposals counted below show that none ran twice.
    EXPECT_EQ(indexes.size(), 20u);
    // An upper bound only: the two workers need not overlap inside the model.
    EXPECT_LE(most, 2);
    EXPECT_EQ(log->With("dispose C").size(), 20u);
    EXPECT_THAT(log->With("end"), ElementsAre("end A", "end B", "end C"));
}

TEST_F(Iteration, APoolOnTheCallingThreadRunsTheWholeExperimentBeforeStartReturns) {
    auto here = ThreadPool::OnCallingThread();
    const std::thread::id caller = std::this_thread::get_id();
    // Needs no lock, since each run executes on the calling thread, which the model checks.
    std::vector<std::int32_t> order;
    ModelSimulation model([&](const SimRun& r) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        order.push_back(r.Index);
        return Results::ResultSetModule::Empty();
    });
    std::optional<JobOutcome> ended;
    // The completion writes to a local by reference, which holds because it is called before Start
    // returns. The empty stop token can never ask for a stop.
    IterateRenderingAsync(Short(5), model, Providers()).Start(JobEnvironment{here.get(), {}}, [&](const JobOutcome& o) { ended = o; });
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->Status, JobStatus::Completed);
    EXPECT_THAT(order, ElementsAre(0, 1, 2, 3, 4));
    EXPECT_THAT(log->With("end"), ElementsAre("end A", "end B", "end C"));
    EXPECT_EQ(here->ThreadCount(), 0u);
}

TEST_F(Iteration, NoRunsStillBeginsAndEnds) {
    // A negative count behaves like zero: the model is never evaluated, yet the renderers are
    // begun and ended.
    for (std::int32_t count : {0, -3}) {
        log = std::make_shared<Log>();
        auto evaluated = std::make_shared<std::atomic<int>>(0);
        auto started = RunJob(IterateRenderingAsync(Short(count), Model(evaluated), Providers()), pool);
        EXPECT_EQ(started.outcome.Status, JobStatus::Completed);
        EXPECT_EQ(*evaluated, 0);
        EXPECT_THAT(log->With("begin"), ElementsAre("begin A", "begin B", "begin C"));
        EXPECT_THAT(log->With("end"), ElementsAre("end A", "end B", "end C"));
    }
}

TEST_F(Iteration, WithoutProvidersTheRunsStillExecute) {
    // Atomic because four runs on three workers raise them at once.
    std::atomic<int> evaluated = 0, events = 0;
    ModelSimulation model([&](const SimRun& r) {
        ++evaluated;
        // The event lies past the start time, so counting it shows that the run is carried forward
        // even when no renderer asks for it.
        EventiveModule::EnqueueAt(RunModule::integStartPoint(r), 0.5, 0, [&](const Point&) { ++events; });
        return Results::ResultSetModule::Empty();
    });
    auto started = RunJob(IterateRenderingAsync(Short(4), model, {}), pool);
    EXPECT_EQ(started.outcome.Status, JobStatus::Completed);
    EXPECT_EQ(evaluated, 4);
    EXPECT_EQ(events, 4);
}

TEST_F(Iteration, AFailingRunPrintsOneLineAndFailsTheExperiment) {
    // Verbose decides only about the line on stdout; the one on stderr, the failed outcome and the
    // skipped EndRendering are the same either way.
    for (bool verbose : {true, false}) {
        log = std::make_shared<Log>();
        Experiment e = Short(3);
        e.Verbose = verbose;
        auto started = RunJob(IterateRenderingAsync(e, Model(nullptr, {1}), Providers()), pool);
        ASSERT_EQ(started.outcome.Status, JobStatus::Failed);
        EXPECT_EQ(ExceptionMessage(started.outcome.Error), "boom 1");
        if (verbose)
            EXPECT_THAT(Lines(started.out), ElementsAre("An error has happened: boom 1"));
        else
            EXPECT_EQ(started.out, "");
        EXPECT_THAT(Lines(started.err), ElementsAre("Error simulating: std::runtime_error: boom 1"));
        EXPECT_TRUE(log->With("end").empty());
        // The failing run's subscriptions are still disposed, at the time it failed.
        EXPECT_THAT(log->With("dispose A 1/3"), ElementsAre("dispose A 1/3 at 0.5 after 2 ticks"));
    }
}

TEST_F(Iteration, SeveralFailingRunsPrintOneLineEachAndTheExperimentOnce) {
    // Three workers, three runs held at a barrier so that all have begun before any fails.
    auto arrived = std::make_shared<std::latch>(3);
    ModelSimulation model([arrived](const SimRun& r) {
        EventiveModule::EnqueueAt(RunModule::integStartPoint(r), 0.5, 0, [arrived](const Point& p) {
            // Each run blocks its worker here until all three have arrived, so a pool of fewer
            // than three workers would hang.
            arrived->arrive_and_wait();
            throw std::runtime_error("boom " + Text(p.Run->Index));
        });
        return Results::ResultSetModule::Empty();
    });
    auto started = RunJob(IterateRenderingAsync(Short(3), model, Providers()), pool);
    ASSERT_EQ(started.outcome.Status, JobStatus::Failed);
    auto out = Lines(started.out);
    // The runs fail at about the same time on different workers, so their lines come in no fixed
    // order.
    std::sort(out.begin(), out.end());
    EXPECT_THAT(out, ElementsAre("An error has happened: boom 0", "An error has happened: boom 1", "An error has happened: boom 2"));
    // Any of the three failures may become the outcome's error, so the expected line is made from
    // the one that did.
    EXPECT_THAT(Lines(started.err), ElementsAre("Error simulating: std::runtime_error: " + ExceptionMessage(started.outcome.Error)));
}

TEST_F(Iteration, FailuresBeforeTheEventsArePrintedOnlyByTheExperiment) {
    auto started = RunJob(IterateRenderingAsync(Short(2), Model(), Providers(Faults{.simulate = true})), pool);
    ASSERT_EQ(started.outcome.Status, JobStatus::Failed);
    // Short leaves Verbose at its default, with which the test above gets a line per failing run.
    // Here the failure comes from Simulate, before the run's events, and only the experiment's
    // line on stderr appears.
    EXPECT_EQ(started.out, "");
    EXPECT_THAT(Lines(started.err), ElementsAre("Error simulating: std::runtime_error: simulate failed"));
    EXPECT_TRUE(log->With("end").empty());
}

TEST_F(Iteration, FailuresOfTheRenderersOwnSteps) {
    struct Case {
        Faults faults;
        std::string message;
        std::vector<std::string> ends;
        // How many runs reached their disposal, counted through renderer A.
        std::size_t runs;
    };
    const std::vector<Case> cases = {
        {Faults{.create = true}, "create failed", {}, 0},
        {Faults{.begin = true}, "begin failed", {}, 0},
        {Faults{.end = true}, "end failed", {"end A", "end B"}, 2},
    };
    for (const Case& c : cases) {
        log = std::make_shared<Log>();
        auto started = RunJob(IterateRenderingAsync(Short(2), Model(), Providers(c.faults)), pool);
        ASSERT_EQ(started.outcome.Status, JobStatus::Failed);
        EXPECT_EQ(ExceptionMessage(started.outcome.Error), c.message);
        // The "Error simulating" line belongs to failures of runs; a renderer's own step fails the
        // job without printing.
        EXPECT_EQ(started.err, "");
        EXPECT_EQ(log->With("end"), c.ends);
        EXPECT_EQ(log->With("dispose A").size(), c.runs);
    }
}

// A run under way looks at the token before each of its events, however few it has left: it ends
// at the next one, drawing nothing.
TEST_F(Iteration, CancellationSkipsRunsNotBegunAndEndsRunsUnderWayAtTheirNextEvent) {
    ThreadPool two(2);
    std::stop_source stop;
    auto arrived = std::make_shared<std::latch>(3);  // the two first runs and the test
    auto proceed = std::make_shared<std::promise<void>>();
    // Both runs wait on the same signal, and a shared future can be copied into each of them.
    std::shared_future<void> go = proceed->get_future().share();
    ModelSimulation model([arrived, go](const SimRun& r) {
        EventiveModule::EnqueueAt(RunModule::integStartPoint(r), 0.5, 0, [arrived, go](const Point&) {
            arrived->arrive_and_wait();
            go.wait();
        });
        return Results::ResultSetModule::Empty();
    });
    // The added step is expected once, although the job is cancelled rather than completed.
    auto job = ExperimentHelperModule::TryFinally(IterateRenderingAsync(Short(6), model, Providers()), [&] { log->Add("finally"); });
    JobHandle handle = job.Start(two, stop.get_token());
    arrived->arrive_and_wait();
    stop.request_stop();
    // The order matters: with the stop requested first, the token is already set when the two held
    // events return. Released earlier, the runs could go on and log disposals.
    proceed->set_value();
    EXPECT_EQ(handle.Wait().Status, JobStatus::Cancelled);
    // Two of the six runs filled both workers; the four that waited for a worker never reached a
    // renderer.
    EXPECT_EQ(log->With("simulate A").size(), 2u);
    EXPECT_TRUE(log->With("dispose").empty());
    EXPECT_TRUE(log->With("end").empty());
    EXPECT_THAT(log->With("finally"), ElementsAre("finally"));
}

// A cancelled job ends once no run executes the model any more, while the runs it stopped may
// still be dropping what they made: a large model's teardown, and the results of a large model,
// take far longer to drop than the stop. Each case holds a slow object where a run keeps it: in
// the run's pending event, or as its only result, which a cancelled run keeps until its teardown.
TEST_F(Iteration, ACancelledJobEndsBeforeWhatItsRunsMadeIsDropped) {
    // Shared by the test and the slow objects, with each field guarded by the mutex. The test sets
    // open to let the drops go on, and the objects count themselves in dropped.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int dropped = 0;
    };
    // Dropping it waits for the gate (for a minute at most, so that a job that waited for the
    // drops fails instead of hanging).
    struct Holder {
        std::shared_ptr<Gate> gate;
        ~Holder() {
            std::unique_lock lock(gate->mutex);
            gate->changed.wait_for(lock, std::chrono::seconds(60), [this] { return gate->open; });
            ++gate->dropped;
            gate->changed.notify_all();
        }
    };
    for (const bool inResult : {false, true}) {
        SCOPED_TRACE(inResult ? "held by the result" : "held by the pending event");
        ThreadPool two(2);
        std::stop_source stop;
        auto gate = std::make_shared<Gate>();
        auto arrived = std::make_shared<std::latch>(3);  // the two runs under way and the test
        ModelSimulation model([arrived, gate, inResult](const SimRun& r) {
            auto holder = std::make_shared<Holder>();
            holder->gate = gate;
            auto first = std::make_shared<bool>(true);
            auto loop = std::make_shared<std::function<void(const Point&)>>();
            // The function refers to itself through a weak pointer; a strong one would make it own
            // itself and never be freed, and the holder inside it would never be dropped.
            std::weak_ptr<std::function<void(const Point&)>> weak = loop;
            // Exactly one place keeps the holder beyond the model body: the function that the
            // pending event owns, or the result made below.
            std::shared_ptr<Holder> inEvent = inResult ? nullptr : holder;
            *loop = [arrived, weak, first, inEvent](const Point& p) {
                // Counts down at the first pass only. The loop comes by here again and again, and
                // a latch must not be counted below zero.
                if (std::exchange(*first, false)) arrived->count_down();
                // Enqueues at the current time, so time never advances and the run cannot end by
                // itself. The lock succeeds because the event being handled owns the function, and
                // the new event takes over that ownership.
                p.Run->EventQueue->Enqueue(p.Time, 0, [self = weak.lock()](const Point& q) { (*self)(q); });
            };
            EventiveModule::EnqueueAt(RunModule::integStartPoint(r), 0.5, 0, [loop](const Point& p) { (*loop)(p); });
            if (!inResult) return Results::ResultSetModule::Empty();
            auto held = Results::ResultValueExtensions::ToResultValue(
                Dynamics<double>([holder](const Point&) { return 0.0; }), "held", Results::ResultIdCase::TimeId);
            return Results::ResultSetModule::Create({Results::ResultSource::Of(
                std::shared_ptr<const Results::ResultItem>(std::make_shared<const Results::DoubleResultItem>(held)))});
        });
        JobHandle handle = IterateRenderingAsync(Short(2), model, Providers()).Start(two, stop.get_token());
        arrived->arrive_and_wait();
        stop.request_stop();
        EXPECT_EQ(handle.Wait().Status, JobStatus::Cancelled);
        std::unique_lock lock(gate->mutex);
        // The gate is still closed, and the count is read under its mutex, so a zero here means
        // that the job ended without waiting for either drop.
        EXPECT_EQ(gate->dropped, 0);
        gate->open = true;
        gate->changed.notify_all();
        // Waiting releases the mutex, which the holders need to finish. Both drops are seen before
        // the next case begins.
        gate->changed.wait(lock, [&] { return gate->dropped == 2; });
    }
}

TEST_F(Iteration, CancellationEndsRunsUnderWayThatWouldNeverEnd) {
    // Each run's events enqueue the next at the same time for ever; only the token can end them.
    ThreadPool two(2);
    std::stop_source stop;
    auto arrived = std::make_shared<std::latch>(3);  // the two runs under way and the test
    ModelSimulation model([arrived](const SimRun& r) {
        auto loop = std::make_shared<std::function<void(const Point&)>>();
        std::weak_ptr<std::function<void(const Point&)>> weak = loop;
        // Made anew for each run, so each of the two runs counts the latch down once.
        auto first = std::make_shared<bool>(true);
        *loop = [arrived, weak, first](const Point& p) {
            if (std::exchange(*first, false)) arrived->count_down();
            // The pending event holds the loop; the run's teardown drops it.
            p.Run->EventQueue->Enqueue(p.Time, 0, [self = weak.lock()](const Point& q) { (*self)(q); });
        };
        // This first event holds the function strongly. Once the model body returns, events alone
        // keep it alive.
        EventiveModule::EnqueueAt(RunModule::integStartPoint(r), 0.5, 0, [loop](const Point& p) { (*loop)(p); });
        return Results::ResultSetModule::Empty();
    });
    auto job = ExperimentHelperModule::TryFinally(IterateRenderingAsync(Short(4), model, Providers()), [&] { log->Add("finally"); });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    JobHandle handle = job.Start(two, stop.get_token());
    arrived->arrive_and_wait();
    stop.request_stop();
    // Wait comes before the captures are read, so anything the job prints before it ends would be
    // in them.
    JobOutcome outcome = handle.Wait();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome.Status, JobStatus::Cancelled);
    EXPECT_EQ(out, "");  // a cancelled run is no failure
    EXPECT_EQ(err, "");
    EXPECT_EQ(log->With("simulate A").size(), 2u);  // the two runs not begun were skipped
    EXPECT_TRUE(log->With("dispose").empty());     // nothing of a cancelled run is drawn
    EXPECT_TRUE(log->With("end").empty());
    EXPECT_THAT(log->With("finally"), ElementsAre("finally"));
}

TEST_F(Iteration, CancelledBeforeItBeginsNothingRuns) {
    std::stop_source stop;
    stop.request_stop();
    auto evaluated = std::make_shared<std::atomic<int>>(0);
    auto started = RunJob(IterateRenderingAsync(Short(3), Model(evaluated), Providers()), pool, stop.get_token());
    EXPECT_EQ(started.outcome.Status, JobStatus::Cancelled);
    EXPECT_EQ(*evaluated, 0);
    // Not even a "create" entry: renderers are made when the job begins to run, not when it is put
    // together.
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(Iteration, TheJobKeepsTheSettingsItWasMadeWith) {
    Experiment e = Short(1);
    Job job = IterateRenderingAsync(e, Model(), Providers());
    // Changed after the job was made but before it starts. Had the job kept a reference, the entry
    // would read 0/5 and the run would go on past time 1.
    e.RunCount = 5;
    e.Specs.StopTime = 100;
    auto started = RunJob(job, pool);
    EXPECT_EQ(started.outcome.Status, JobStatus::Completed);
    EXPECT_THAT(log->With("dispose A"), ElementsAre("dispose A 0/1 at 1 after 5 ticks"));
}

TEST_F(Iteration, TheTransformApplies) {
    Experiment e = Short(1);
    e.Transform = Results::ResultTransformModule::Empty();
    RunJob(IterateRenderingAsync(e, Model(), Providers()), pool);
    // The model gives one result, so the 0 shows that the renderers get the results after the
    // transform.
    EXPECT_THAT(log->With("simulate A"), ElementsAre("simulate A 0/1 at 0 with 0 results"));
}

namespace {

// A chain of stocks scaled by the run's index, read at every grid time by events of the run, which
// hands what it read to seen when its last event has run.
ModelSimulation RecordedChain(bool keepStages, std::shared_ptr<std::vector<std::vector<double>>> seen,
                              std::shared_ptr<std::mutex> mutex) {
    return ModelSimulation([=](const SimRun& r) {
        // Chosen per run, before the stocks are made.
        SD::KeepStageValues(r, keepStages);
        const std::size_t n = 70;
        // Shared, since the derivatives look the stocks up later, through the vector.
        auto stocks = std::make_shared<std::vector<Dynamics<double>>>(n);
        // Sets the runs apart: stock 0 starts at 70 in run 0 and at 140 in run 1, so values left
        // over from another run would show.
        const double scale = 1.0 + r.Index;
        for (std::size_t i = 0; i < n; ++i) {
            // Lazy, because a stock's derivative needs the stock itself, which is stored in its
            // slot only after this is created.
            auto derivative = Lazy<Dynamics<double>>::Create([stocks, i] {
                const Dynamics<double> self = (*stocks)[i], prev = (*stocks)[i == 0 ? 0 : i - 1];
                return Dynamics<double>([self, prev, i](const Point& p) {
                    // Stock 0 only drains, at 0.2 of its level; each later one takes in 0.2 of the
                    // stock before it and loses 0.2 of its own. For stock 0, prev is the stock
                    // itself and is not used.
                    return i == 0 ? -0.2 * self.Invoke(p) : 0.2 * (prev.Invoke(p) - self.Invoke(p));
                });
            });
            (*stocks)[i] = SD::Integ(derivative, DynamicsBuilder::Return(scale * static_cast<double>(n - i)));
        }
        auto values = std::make_shared<std::vector<double>>();
        const Point start = RunModule::integStartPoint(r);
        const std::int32_t last = SpecsModule::iterationCount(r.Specs) - 1;
        // One event per grid time, so with steps of 0.05 from 0 to 2 there are 41 events, k from 0
        // to 40, each reading all 70 stocks.
        for (std::int32_t k = 0; k <= last; ++k)
            EventiveModule::EnqueueAt(start, SpecsModule::integTime(r.Specs, k, 0), 0, [=](const Point& p) {
                for (const auto& s : *stocks) values->push_back(s.Invoke(p));
                // Only the last event hands the values over, so a run that ends early leaves its
                // slot empty. The outer vector must already have a slot for each run index.
                if (k < last) return;
                std::lock_guard lock(*mutex);
                (*seen)[static_cast<std::size_t>(p.Run->Index)] = *values;
            });
        return Results::ResultSetModule::Empty();
    });
}

}  // namespace

TEST_F(Iteration, RunsThatTakeTheTablesOfEarlierRunsComputeWhatFreshRunsDo) {
    // On three workers the later of the eight runs take the grid tables that earlier runs, with
    // other values, gave back.
    Experiment e;
    e.Specs = Specs{0, 2, 0.05, Method::RungeKutta4, SimpleGeneratorWithSeed{1}};
    e.RunCount = 8;
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "every stage" : "latest stages");
        auto seen = std::make_shared<std::vector<std::vector<double>>>(8);
        auto fresh = std::make_shared<std::vector<std::vector<double>>>(8);
        auto mutex = std::make_shared<std::mutex>();
        auto started = RunJob(IterateRenderingAsync(e, RecordedChain(keep, seen, mutex), Providers()), pool);
        ASSERT_EQ(started.outcome.Status, JobStatus::Completed);
        const ModelSimulation alone = RecordedChain(keep, fresh, mutex);
        // The comparison runs go one at a time outside the experiment, with the same specs, run
        // count and indexes, so that each pair differs only in how it was executed.
        for (std::int32_t i = 0; i < 8; ++i)
            SimulationModule::RunBySeriesIndex(
                8, i, e.Specs, ::Simulation::Quendel::Simulation<Unit>([&](const SimRun& r) {
                    alone.Invoke(r);
                    // The model only enqueues its events; without running to the stop time here,
                    // none would be handled and the slots would stay empty.
                    return EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
                }));
        for (std::size_t i = 0; i < 8; ++i) {
            ASSERT_EQ((*seen)[i].size(), 41u * 70u) << "run " << i;
            // Compares the doubles exactly, without a tolerance: reuse must not change even the
            // last bit.
            EXPECT_EQ((*seen)[i], (*fresh)[i]) << "run " << i;
        }
        // Guards the test itself: if all runs gave the same values, a table left over from another
        // run could go unnoticed.
        EXPECT_NE((*seen)[0], (*seen)[1]);
    }
}

TEST(ExperimentHelperModule, ZeroTryCatchAndTryFinally) {
    ThreadPool pool(2);
    // Bare jobs that call their completion at once, one per way of not succeeding, so that the
    // helpers are tested without an experiment.
    auto failing = Job([](const JobEnvironment&, JobCompletion done) { done(JobOutcome::Failed(std::make_exception_ptr(std::runtime_error("x")))); });
    auto cancelled = Job([](const JobEnvironment&, JobCompletion done) { done(JobOutcome::Cancelled()); });
    EXPECT_EQ(ExperimentHelperModule::Zero().Start(pool).Wait().Status, JobStatus::Completed);

    std::vector<std::string> seen;
    auto handler = [&](std::exception_ptr e) {
        seen.push_back("handled " + ExceptionMessage(e));
        return ExperimentHelperModule::Zero();
    };
    // The handler's job takes the place of the failed one, so its outcome is the one reported.
    EXPECT_EQ(ExperimentHelperModule::TryCatch(failing, handler).Start(pool).Wait().Status, JobStatus::Completed);
    // Cancellation is no error: it passes through and the handler is not called, which is why seen
    // holds a single entry.
    EXPECT_EQ(ExperimentHelperModule::TryCatch(cancelled, handler).Start(pool).Wait().Status, JobStatus::Cancelled);
    EXPECT_THAT(seen, ElementsAre("handled x"));

    int finals = 0;
    // Each job is waited for before the next begins, so the plain int needs no lock. Failed,
    // cancelled and completed jobs each run the step once.
    for (const Job& j : {failing, cancelled, ExperimentHelperModule::Zero()}) ExperimentHelperModule::TryFinally(j, [&] { ++finals; }).Start(pool).Wait();
    EXPECT_EQ(finals, 3);
    // An exception from the final step turns a job that had completed into a failed one.
    auto throwing = ExperimentHelperModule::TryFinally(ExperimentHelperModule::Zero(), [] { throw std::runtime_error("finally failed"); });
    JobOutcome o = throwing.Start(pool).Wait();
    EXPECT_EQ(o.Status, JobStatus::Failed);
    EXPECT_EQ(ExceptionMessage(o.Error), "finally failed");
}

TEST(ExceptionText, MessageAndFullText) {
    auto e = std::make_exception_ptr(Tarnwell::InvalidOperationException("bad state"));
    EXPECT_EQ(ExceptionMessage(e), "bad state");
    EXPECT_EQ(ExceptionFullText(e), "Tarnwell::InvalidOperationException: bad state");
    // An int can be thrown but carries no message, so the text is the type's name alone, without
    // the colon.
    EXPECT_EQ(ExceptionFullText(std::make_exception_ptr(42)), "int");
}
