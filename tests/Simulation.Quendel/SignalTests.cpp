/*
 * Exercises signals inside simulation runs over the times 0 to 10 with step 1. Handlers subscribe
 * at a point of the run and are called either directly, through TriggerAt or Trigger, or by queued
 * events once the run is driven to its stop time. Handlers capture locals by reference, so those
 * locals must outlive the triggers and events that reach them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/PredefinedSignalSet.h"
#include "Simulation.Quendel/SignalHistory.h"
#include "TestRun.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {
using Source = std::shared_ptr<SignalSource<int>>;
Source NewSource(const SimRun& r) { return SignalSource<int>::Create().Invoke(r); }
Point Start(const SimRun& r) { return RunModule::integStartPoint(r); }
}  // namespace

TEST(Signal, MostRecentHandlerFirstOnASnapshotOfTheList) {
    InRun(MakeSpecs(0, 10, 1), [](const SimRun& r) {
        Point p = Start(r);
        Source s = NewSource(r);
        std::vector<std::string> log;
        // Declared ahead of the handlers because the third one disposes it from inside a trigger.
        Disposable d2;
        // The returned Disposable is dropped here, which does not unsubscribe h1.
        s->Publish().SubscribeAt(p, [&](const int& a, const Point&) { log.push_back("h1:" + std::to_string(a)); });
        d2 = s->Publish().SubscribeAt(p, [&](const int& a, const Point&) { log.push_back("h2:" + std::to_string(a)); });
        s->Publish().SubscribeAt(p, [&](const int& a, const Point& q) {
            log.push_back("h3:" + std::to_string(a));
            // Changes during a trigger take effect from the next one.
            d2.Dispose();
            s->Publish().SubscribeAt(q, [&](const int& b, const Point&) { log.push_back("h4:" + std::to_string(b)); });
        });
        s->TriggerAt(1, p);
        EXPECT_EQ(log, (std::vector<std::string>{"h3:1", "h2:1", "h1:1"}));
        log.clear();
        d2.Dispose();  // a second dispose changes nothing
        s->Trigger(2).Invoke(p);
        // h4 was added last, during the first trigger, so it now runs first. h3 adds another h4
        // during this trigger too, which the snapshot leaves out.
        EXPECT_EQ(log, (std::vector<std::string>{"h4:2", "h3:2", "h1:2"}));
    });
}

TEST(Signal, AHandlerErrorStopsTheTriggerAndKeepsTheList) {
    InRun(MakeSpecs(0, 10, 1), [](const SimRun& r) {
        Point p = Start(r);
        Source s = NewSource(r);
        int late = 0;
        s->Publish().SubscribeAt(p, [&](const int&, const Point&) { ++late; });
        // Subscribed last, so it runs first, and its exception leaves the counting handler
        // unreached before passing on to the caller of TriggerAt.
        s->Publish().SubscribeAt(p, [&](const int&, const Point&) { throw std::runtime_error("boom"); });
        EXPECT_THROW(s->TriggerAt(1, p), std::runtime_error);
        EXPECT_EQ(late, 0);
        EXPECT_TRUE(s->HasHandlers());
    });
}

TEST(Signal, DerivedSignals) {
    InRun(MakeSpecs(0, 10, 1), [](const SimRun& r) {
        Point p = Start(r);
        Source a = NewSource(r);
        Source b = NewSource(r);
        int mapped = 0;
        std::vector<int> seen;
        // The mapping function runs anew for each handler, so one that is costly or has side
        // effects repeats them per subscription.
        auto doubled = SignalModule::Map([&](const int& x) { ++mapped; return x * 2; }, a->Publish());
        doubled.SubscribeAt(p, [&](const int& x, const Point&) { seen.push_back(x); });
        doubled.SubscribeAt(p, [&](const int&, const Point&) {});
        a->TriggerAt(5, p);
        EXPECT_EQ(mapped, 2);  // once per subscriber
        EXPECT_EQ(seen, (std::vector<int>{10}));

        int state = 0;
        std::vector<int> passed;
        // The predicate yields an Eventive evaluated on each trigger, so it sees the state left by
        // the last accepted value: 3 > 0 passes, 2 > 3 fails, 4 > 3 passes. x is captured by value
        // because the reference parameter may be gone when the Eventive runs.
        auto filtered = SignalModule::FilterC(
            [&](const int& x) { return Eventive<bool>([&, x](const Point&) { return x > state; }); }, a->Publish());
        filtered.SubscribeAt(p, [&](const int& x, const Point&) { passed.push_back(x); state = x; });
        a->TriggerAt(3, p);
        a->TriggerAt(2, p);
        a->TriggerAt(4, p);
        EXPECT_EQ(passed, (std::vector<int>{3, 4}));

        int fired = 0;
        // The value is dropped and the handler gets only a Unit; of 1 and 2, just the even one
        // gets through.
        SignalModule::Filter_([](const int& x) { return x % 2 == 0; }, b->Publish())
            .SubscribeAt(p, [&](const Unit&, const Point&) { ++fired; });
        b->TriggerAt(1, p);
        b->TriggerAt(2, p);
        EXPECT_EQ(fired, 1);

        std::vector<int> merged;
        // One Disposable covers the subscriptions to both sources, so neither 9 nor 10 arrives
        // after Dispose.
        Disposable d = SignalModule::Concat(std::vector<Signal<int>>{a->Publish(), b->Publish()})
                           .SubscribeAt(p, [&](const int& x, const Point&) { merged.push_back(x); });
        a->TriggerAt(7, p);
        b->TriggerAt(8, p);
        d.Dispose();
        a->TriggerAt(9, p);
        b->TriggerAt(10, p);
        EXPECT_EQ(merged, (std::vector<int>{7, 8}));

        int none = 0;
        // Merging no signals still gives a signal that can be subscribed to, and it never fires
        // here.
        SignalModule::Concat(std::vector<Signal<int>>{}).SubscribeAt(p, [&](const int&, const Point&) { ++none; });
        SignalModule::Empty<int>().SubscribeAt(p, [&](const int&, const Point&) { ++none; }).Dispose();
        EXPECT_EQ(none, 0);
    });
}

TEST(Signal, ConcatOfManySignals) {
    InRun(MakeSpecs(0, 10, 1), [](const SimRun& r) {
        Point p = Start(r);
        std::vector<Source> sources;
        std::vector<Signal<int>> signals;
        for (int i = 0; i < 10000; ++i) {
            sources.push_back(NewSource(r));
            signals.push_back(sources.back()->Publish());
        }
        long sum = 0;
        // A merge that nested one call per signal would go 10000 levels deep here. Each source
        // adds 1 before Dispose and nothing after it, so the sum is 10000 and not 20000.
        Disposable d = SignalModule::Concat(signals).SubscribeAt(p, [&](const int& x, const Point&) { sum += x; });
        for (auto& s : sources) s->TriggerAt(1, p);
        d.Dispose();
        for (auto& s : sources) s->TriggerAt(1, p);
        EXPECT_EQ(sum, 10000);
    });
}

TEST(Signal, TimeSignalsFireAtTheirTimes) {
    // Declared outside the run because they are checked after it ends.
    std::vector<double> integ, start, stop, late;
    InRun(MakeSpecs(0, 10, 1), [&](const SimRun& r) {
        auto set = EventiveModule::RunInStartTime(PredefinedSignalSetModule::Create()).Invoke(r);
        Point p = Start(r);
        set.SignalInIntegTimes.SubscribeAt(p, [&](const double& t, const Point& q) {
            EXPECT_EQ(t, q.Time);
            integ.push_back(t);
        });
        set.SignalInStartTime.SubscribeAt(p, [&](const double& t, const Point&) { start.push_back(t); });
        set.SignalInStopTime.SubscribeAt(p, [&](const double& t, const Point&) { stop.push_back(t); });
        // 2.5 lies between grid times, so a signal made there first fires at 3 and gives the eight
        // values 3 to 10.
        r.EventQueue->Enqueue(2.5, 0, [&](const Point& e) {
            SignalModule::InIntegTimes().Invoke(e).SubscribeAt(e, [&](const double& t, const Point&) { late.push_back(t); });
        });
        // The handlers are called from here: running an action in the stop time first processes
        // the queued events leading up to it.
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
    });
    // Made at the start point, the signals' first events are still pending when the handlers subscribe.
    EXPECT_EQ(integ, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(start, (std::vector<double>{0}));
    EXPECT_EQ(stop, (std::vector<double>{10}));
    EXPECT_EQ(late.front(), 3);
    EXPECT_EQ(late.size(), 8u);
}

TEST(Signal, InIntegTimesFromTheStartPointIncludesTheStart) {
    std::vector<double> fired;
    InRun(MakeSpecs(0, 10, 1), [&](const SimRun& r) {
        Point p = Start(r);
        SignalModule::InIntegTimes().Invoke(p).SubscribeAt(p, [&](const double& t, const Point&) { fired.push_back(t); });
        // Turns time 0 into -100, which no grid time from 0 to 10 can equal, so a single list
        // shows the order of both signals.
        SignalModule::InStartTime().Invoke(p).SubscribeAt(p, [&](const double& t, const Point&) { fired.push_back(-t - 100); });
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
    });
    // Eleven grid times plus one start firing.
    ASSERT_EQ(fired.size(), 12u);
    EXPECT_EQ(fired[0], 0);
    EXPECT_EQ(fired[1], -100);  // the start signal fires once, after the grid event enqueued before it
    EXPECT_EQ(fired.back(), 10);
}

TEST(SignalHistory, RecordsEveryFiringAndCopiesOnRead) {
    InRun(MakeSpecs(0, 10, 1), [](const SimRun& r) {
        Point p = Start(r);
        Source s = NewSource(r);
        // Recording starts when Create is invoked. Read gives two parallel vectors, times first
        // and values second.
        auto history = SignalHistory<int>::Create(s->Publish()).Invoke(p);
        auto empty = history.Read.Invoke(p);
        EXPECT_TRUE(empty.first.empty());
        EXPECT_TRUE(empty.second.empty());
        Point at2{&r, &r.Specs, 2, 0, 2, -1};
        // Firings at the same time stay separate entries, hence the times {2, 2}.
        s->TriggerAt(1, at2);
        s->TriggerAt(2, at2);
        auto first = history.Read.Invoke(p);
        s->TriggerAt(3, Point{&r, &r.Specs, 4, 0, 4, -1});
        auto second = history.Read.Invoke(p);
        // Checked after the third firing, to show that a result read earlier does not grow with
        // the history.
        EXPECT_EQ(first.first, (std::vector<double>{2, 2}));
        EXPECT_EQ(first.second, (std::vector<int>{1, 2}));
        EXPECT_EQ(second.second, (std::vector<int>{1, 2, 3}));
    });
}
