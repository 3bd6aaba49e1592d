// Result simulations and processes, with the translator and the jobs injected and the monitor
// pumped by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ResultTesting.h"
#include "StopValues.h"
#include "equation-language/computations/CompUnitNames.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "platform/ArgumentException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Results::Testing {
namespace {

using Log = std::vector<std::string>;

// A system with injected translator and jobs, activated from the start. A job ends when a test
// finishes its gate, and the result takes effect when the monitor is pumped, so each step can be
// checked separately.
struct SimulationFixture : Fixture {
    BasicResultSystem system{translator, Driver()};
    SimulationFixture() { system.Activate(); }
    BasicResultSimulation& Simulation() { return dynamic_cast<BasicResultSimulation&>(*system.Simulation()); }
    // A null monitor means the fixture's own. Two calls with the defaults therefore ask for the
    // same thing, and the process is reused if the model has not changed.
    BasicResultProcess& Generate(std::shared_ptr<ResultMonitor> m = nullptr, std::int32_t key = 0) {
        return dynamic_cast<BasicResultProcess&>(Simulation().GenerateProcess(m ? m : monitor, key));
    }
    // A process started and completed once.
    BasicResultProcess& Completed() {
        BasicResultProcess& p = Generate();
        p.Start(Task(), 1, 0);
        // Finishing the newest gate posts the completion; the process changes its state when Pump
        // runs that post.
        gates.back()->Finish(X::JobOutcome::Completed());
        monitor->Pump();
        return p;
    }
};

// The handlers keep references to the log and the process, so both must outlive any event. They
// read the state when called, so the log shows what a listener would see at that moment.
void Listen(Log& log, ResultProcess& p) {
    p.RunningChanged += Events::Handler<Events::EventArgs>([&log, &p](Events::EventArgs&) { log.push_back(p.IsRunning() ? "running" : "not running"); });
    p.CompleteChanged += Events::Handler<Events::EventArgs>([&log, &p](Events::EventArgs&) { log.push_back(p.IsComplete() ? "complete" : "not complete"); });
    p.TaskStarted += Events::Handler<ResultTaskEventArgs>([&log](ResultTaskEventArgs&) { log.push_back("task started"); });
    p.TaskTerminated += Events::Handler<ResultTaskEventArgs>([&log](ResultTaskEventArgs&) { log.push_back("task terminated"); });
    p.Error += Events::Handler<ResultErrorEventArgs>([&log](ResultErrorEventArgs& e) {
        try {
            // The event carries an exception pointer, and rethrowing it is the way to reach the
            // message.
            std::rethrow_exception(e.Error);
        } catch (const std::exception& x) {
            log.push_back(std::string("error ") + x.what());
        }
    });
    p.Storage().Initialized += Events::Handler<ResultStorageEventArgs>([&log](ResultStorageEventArgs&) { log.push_back("initialized"); });
}

TEST(ResultTaskMode, ConvertsExactTextsOnly) {
    EXPECT_EQ(ResultTaskModeConverter::ToString(ResultTaskMode::Interactive), "Interactive");
    EXPECT_EQ(ResultTaskModeConverter::ToString(ResultTaskMode::Batch), "Batch");
    EXPECT_EQ(ResultTaskModeConverter::FromString("Batch"), ResultTaskMode::Batch);
    EXPECT_EQ(ResultTaskModeConverter::FromString("Interactive"), ResultTaskMode::Interactive);
    // Wrong case, an empty text and a trailing blank are all refused. The message repeats the text
    // unchanged, so for the empty one it ends after the colon and the blank.
    const std::pair<std::string, std::string> bad[] = {{"batch", "Invalid argument: batch"}, {"", "Invalid argument: "}, {"Batch ", "Invalid argument: Batch "}};
    for (const auto& [text, message] : bad) {
        try {
            ResultTaskModeConverter::FromString(text);
            // Reached when no exception came; it names the text that was wrongly accepted.
            ADD_FAILURE() << text;
        } catch (const ArgumentException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // The cast produces a value that is neither of the two modes, to show that ToString refuses it
    // instead of returning some text.
    EXPECT_THROW(ResultTaskModeConverter::ToString(static_cast<ResultTaskMode>(7)), ArgumentException);
}

// Reuse, replace or retranslate: each case changes one thing after a first GenerateProcess.
TEST(BasicResultSimulation, GeneratesProcessesAsTheModelAndTheCallerChange) {
    struct Case {
        const char* name;
        std::function<void(SimulationFixture&)> change;
        std::int32_t key;
        bool otherMonitor;
        bool sameProcess;
        bool retranslated;
    };
    // Three outcomes are possible: the process is reused; it is replaced while the translation is
    // kept, for another monitor; or it is replaced and the model translated again, for a new run
    // key or a changed model.
    const Case cases[] = {
        {"nothing changed", [](SimulationFixture&) {}, 0, false, true, false},
        {"another monitor", [](SimulationFixture&) {}, 0, true, false, false},
        {"another run key", [](SimulationFixture&) {}, 1, false, false, true},
        {"a unit renamed",
         [](SimulationFixture& f) {
             auto& root = f.model.Domain();
             // No unit gets a different name; announcing the change for DT is enough to make the
             // simulation translate again.
             root.OnUnitNameChanged(*root.RootSpace().Units().Item(Lang::Computations::CompUnitNames::DT()));
         },
         0, false, false, true},
        {"the domain modified", [](SimulationFixture& f) { f.model.Set("k", "2"); }, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that the translation count starts at zero and no earlier
        // change carries over.
        SimulationFixture f;
        ASSERT_TRUE(f.Simulation().IsReady());
        ResultProcess* first = &f.Generate();
        EXPECT_EQ(f.translations, 1);
        // The flag must be down before the change is made, or the case of the modified domain
        // would prove nothing.
        EXPECT_FALSE(f.model.Domain().Modified());
        c.change(f);
        ResultProcess* second = &f.Generate(c.otherMonitor ? std::make_shared<Monitor>() : nullptr, c.key);
        EXPECT_EQ(second == first, c.sameProcess);
        EXPECT_EQ(f.translations, c.retranslated ? 2 : 1);
        // The second call has used up the name change, so a third call would not translate again
        // because of it.
        EXPECT_FALSE(f.Simulation().NamesChanged());
    }
}

TEST(BasicResultSimulation, AModifiedDomainInvalidatesTheProcessAtOnce) {
    SimulationFixture f;
    ResultProcess& p = f.Generate();
    EXPECT_TRUE(f.Simulation().IsConsistent());
    EXPECT_TRUE(f.Simulation().IsValid());
    // The edit alone must do it: no process is requested between this line and the checks.
    f.model.Set("k", "2");
    EXPECT_FALSE(p.IsValid());
    EXPECT_FALSE(f.Simulation().IsConsistent());
    EXPECT_FALSE(f.system.Projector().IsConsistent());
    // The stale process is not reused. After this call p is no longer the simulation's process, so
    // the test does not use it again.
    EXPECT_NE(&f.Generate(), &p);
    EXPECT_TRUE(f.Simulation().IsConsistent());
}

TEST(BasicResultSimulation, WithoutAProcessItIsConsistentButNotValid) {
    SimulationFixture f;
    // Without a process there is nothing that could be out of step with the model, so it counts as
    // consistent; being valid takes a process.
    EXPECT_TRUE(f.Simulation().IsConsistent());
    EXPECT_FALSE(f.Simulation().IsValid());
    EXPECT_FALSE(f.Simulation().HasSimulationModel());
}

TEST(BasicResultProcess, ARestartUncompletesBeforeRunningAndInitializesAgain) {
    SimulationFixture f;
    BasicResultProcess& p = f.Completed();
    ASSERT_TRUE(p.IsComplete());
    Log log;
    // Listening starts after the first run has ended, so the log holds nothing but the restart.
    Listen(log, p);
    p.Start(f.Task(), 1, 0);
    // The old completion is withdrawn before running is announced, so no listener is told of a run
    // while the process still counts as complete. The storage is set up last, after the task has
    // started.
    EXPECT_EQ(log, (Log{"not complete", "running", "task started", "initialized"}));
    EXPECT_TRUE(p.Storage().IsInitialized());
    // The gate of the second run has not been finished, so the process is still running and
    // refuses another start.
    EXPECT_THROW(p.Start(f.Task(), 1, 0), InvalidOperationException);
}

TEST(BasicResultProcess, AFailureShowsCompletionThenTheErrorAndACancellationNoError) {
    SimulationFixture f;
    BasicResultProcess& p = f.Generate();
    Log log;
    Listen(log, p);
    Log projected;
    f.system.Projector().ProcessError += Events::Handler<ResultErrorEventArgs>([&](ResultErrorEventArgs&) { projected.push_back("error"); });
    p.Start(f.Task(), 1, 0);
    // Drops the lines of the start, so that the comparison covers just the end of the run.
    log.clear();
    f.gates.back()->Finish(X::JobOutcome::Failed(std::make_exception_ptr(std::runtime_error("boom"))));
    EXPECT_TRUE(p.IsRunning());  // nothing changes before the monitor runs the posts
    f.monitor->Pump();
    // A failed run counts as complete too. The error comes last, when the process has already
    // settled, so its handler may look at the final state.
    EXPECT_EQ(log, (Log{"not running", "complete", "task terminated", "error boom"}));
    EXPECT_EQ(projected, Log{"error"});

    // A failure does not use the process up; the same one can be started again.
    p.Start(f.Task(), 1, 0);
    log.clear();
    p.Stop();
    f.monitor->Pump();
    EXPECT_EQ(log, (Log{"not running", "complete", "task terminated"}));
    // Still the one error of the first run: the cancelled job has added none.
    EXPECT_EQ(projected.size(), 1u);
}

// A stopped job that ends late must not end the run started after it.
TEST(BasicResultProcess, ALateCompletionOrErrorOfAStoppedJobChangesNothing) {
    SimulationFixture f;
    f.gates.clear();
    BasicResultProcess& p = f.Generate();
    p.Start(f.Task(), 1, 0);
    // The second Start puts its own gate at the back, so the first one has to be kept here to be
    // finished late.
    auto stopped = f.gates.back();
    stopped->onStop.reset();  // this job does not notice the cancellation at once
    p.Stop();
    // Start throws on a running process, so this call also shows that Stop ends the run at once
    // without waiting for the job.
    p.Start(f.Task(), 1, 0);
    int errors = 0;
    p.Error += Events::Handler<ResultErrorEventArgs>([&](ResultErrorEventArgs&) { ++errors; });
    // The late failure belongs to the first run. It must neither raise an error nor end the second
    // run.
    stopped->Finish(X::JobOutcome::Failed(std::make_exception_ptr(std::runtime_error("late"))));
    f.monitor->Pump();
    EXPECT_TRUE(p.IsRunning());
    EXPECT_FALSE(p.IsComplete());
    EXPECT_EQ(errors, 0);
    // The second run must still end through its own job, so ignoring the first has not shut out
    // later completions.
    f.gates.back()->Finish(X::JobOutcome::Completed());
    f.monitor->Pump();
    EXPECT_FALSE(p.IsRunning());
    EXPECT_TRUE(p.IsComplete());
}

// An exception from a posted completion is written out and stops at the posting boundary; a
// direct Stop writes it and throws it on.
TEST(BasicResultProcess, AThrowingCompletionIsReportedAndContained) {
    SimulationFixture f;
    BasicResultProcess& p = f.Generate();
    bool throwing = true;
    p.RunningChanged += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) {
        // Throws just when the process stops running, so the event raised by Start passes through
        // unharmed.
        if (throwing && !p.IsRunning()) throw std::runtime_error("handler failed");
    });
    p.Start(f.Task(), 1, 0);
    f.gates.back()->onStop.reset();
    f.gates.back()->Finish(X::JobOutcome::Completed());
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(f.monitor->Pump());
    // The report is a line break, the message and the type name, each of the last two ending its
    // line.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\nhandler failed\nstd::runtime_error\n");

    throwing = false;
    // That Start is accepted here shows that the process had left the running state although its
    // handler threw.
    p.Start(f.Task(), 1, 0);
    throwing = true;
    ::testing::internal::CaptureStderr();
    // The same report is written, but here the caller of Stop receives the exception as well.
    EXPECT_THROW(p.Stop(), std::runtime_error);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\nhandler failed\nstd::runtime_error\n");
}

TEST(BasicResultSimulation, DeactivationStopsReleasesAndDropsTheModel) {
    SimulationFixture f;
    BasicResultProcess& p = f.Generate();
    p.Start(f.Task(), 1, 0);
    BasicResultSimulation& s = f.Simulation();
    Log log;
    Listen(log, p);
    bool released = false;
    // Records whether the latest change left the simulation without a process.
    s.ProcessChanged += Events::Handler<ResultProcessChangeArgs>([&](ResultProcessChangeArgs& e) { released = e.NewProcess == nullptr; });
    f.system.Deactivate();
    // The run is ended in the same way as by Stop: it counts as complete, and no error is raised.
    EXPECT_EQ(log, (Log{"not running", "complete", "task terminated"}));
    EXPECT_TRUE(released);
    // The simulation object itself outlives the deactivation; what it gives up is its process,
    // model and domain.
    EXPECT_EQ(s.Process(), nullptr);
    EXPECT_FALSE(s.HasSimulationModel());
    EXPECT_FALSE(s.IsReady());
    EXPECT_EQ(s.CompDomain(), nullptr);
    EXPECT_FALSE(f.system.Projector().IsRunning());
    f.monitor->Pump();  // the stopped job's completion finds no process
}

TEST(BasicResultSimulation, ReadyFollowsTheDomainAndASubModelWithoutOneStaysNotReady) {
    SimulationFixture f;
    // The system is already active, so both sub-models are registered as they are added.
    f.AddSubdomain("a");
    f.AddSubdomain("none");
    auto domains = f.system.Domains().ToVector();
    ASSERT_EQ(domains.size(), 2u);
    EXPECT_TRUE(domains[0]->Simulation()->IsReady());
    EXPECT_FALSE(domains[1]->Simulation()->IsReady());
    EXPECT_EQ(dynamic_cast<BasicResultSimulation*>(domains[1]->Simulation())->CompDomain(), nullptr);

    int changes = 0;
    f.Simulation().ReadyChanged += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changes; });
    auto& x = *f.model.Domain().RootSpace().Units().Resolve("x");  // a unit with no expression
    // Counting x while it has no expression makes the model incomplete. Giving it the expression 1
    // completes it again, so readiness goes from true to false to true, which makes the two
    // changes expected below.
    x.SetCounter(1);
    EXPECT_FALSE(f.Simulation().IsReady());
    f.model.Set("x", "1");
    EXPECT_TRUE(f.Simulation().IsReady());
    EXPECT_EQ(changes, 2);
}

// The real translator and experiment on the shared pool: every run reads the frozen model, and
// an edit made while the runs go does not reach them.
TEST(BasicResultProcess, RunsTheTranslatedModelOnThePool) {
    Fixture f;
    // Built without the injected driver, so the jobs are not held back by gates and run on their
    // own.
    BasicResultSystem system(f.translator);
    system.Activate();
    f.model.Load("k = 0.2\n x = integ(-k * x, 50)\n");
    auto values = std::make_shared<StopValues>("x");
    auto task = std::make_shared<ResultTask>();
    task->Experiment.Specs = ::Simulation::Quendel::Specs{0, 5, 0.5, ::Simulation::Quendel::Method::Euler, ::Simulation::Quendel::SimpleGenerator{}};
    task->Experiment.RunCount = 4;
    task->Experiment.Verbose = false;
    task->Providers = {values};
    ResultProcess& p = system.Simulation()->GenerateProcess(f.monitor, 0);
    p.Start(task, 4, 0);
    // Made after Start and before any completion is pumped. A run that read the live model could
    // pick up 0.5 and miss the expected value.
    f.model.Set("k", "0.5");
    while (p.IsRunning()) {
        // The completion is applied by Pump on this thread, so the loop has to keep pumping;
        // otherwise IsRunning would stay true.
        f.monitor->Wait();
        f.monitor->Pump();
    }
    EXPECT_TRUE(p.IsComplete());
    // From 0 to 5 in steps of 0.5 makes ten Euler steps, each multiplying x by 1 - 0.2 * 0.5 =
    // 0.9, so x ends near 17.43. With k at 0.5 the factor would be 0.75 and x would end near 2.82.
    for (double v : values->Values()) EXPECT_NEAR(v, 50 * std::pow(0.9, 10), 1e-9);
    EXPECT_FALSE(p.IsValid());  // the edit made the results stale
}

}  // namespace
}  // namespace Tarnwell::Results::Testing
