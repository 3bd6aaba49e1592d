/*
 * Checks the heap behind the event queue and the queue itself: the order of events, the lifetime
 * of their actions, the errors for bad times, and the grid cell an event point carries. Most tests
 * enqueue actions that append to a log or vector declared outside the run, let RunWith,
 * RunInStopTime or the queue's own Run process what is due, and compare the record once the run
 * has ended. The queue's time moves forward with the events it processes, so the order of calls
 * inside a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/PriorityQueue2.h"
#include "Simulation.Quendel/Trampoline.h"
#include "TestRun.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {
// Logs name@time/priority with the time cut to a whole number, for example c@3/7. The action keeps
// a reference to log, so log has to outlive the queue that holds the action.
EventAction Record(std::vector<std::string>& log, std::string name) {
    return [&log, name](const Point& p) { log.push_back(name + "@" + std::to_string(static_cast<int>(p.Time)) + "/" + std::to_string(p.Priority)); };
}
}  // namespace

TEST(PriorityQueue2, EqualKeysComeOutInHeapOrderAndArraysGrowByTheRule) {
    Collections::PriorityQueue2<char> q;
    // With equal keys, removing A moves the last element, C, to the root. B is not smaller, so C
    // stays there and leaves before B.
    for (char c : {'A', 'B', 'C'}) q.Enqueue({1.0, 0}, c);
    std::string order;
    while (q.Count() > 0) {
        order += q.FrontValue();
        q.Dequeue();
    }
    EXPECT_EQ(order, "ACB");

    // The expected sizes follow (11 + 1) * 2 = 24, (24 + 1) * 2 = 50 and (50 + 1) * 2 = 102, then
    // in integer division 102 / 2 * 3 = 153 and 153 / 2 * 3 = 228. The 228 elements just fill the
    // last size.
    std::vector<std::int32_t> capacities{q.Capacity()};
    for (int i = 0; i < 228; ++i) {
        // Seven times and three second keys give 21 distinct pairs, so the drain below meets many
        // ties.
        q.Enqueue({static_cast<double>(i % 7), i % 3}, 'x');
        if (q.Capacity() != capacities.back()) capacities.push_back(q.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::int32_t>{11, 24, 50, 102, 153, 228}));
    // Dequeuing yields keys in order: time first, then higher priority (smaller negated) first.
    Collections::PriorityKey2 last{-1, INT32_MIN};
    while (q.Count() > 0) {
        auto k = q.FrontKey();
        EXPECT_TRUE(k.Time > last.Time || (k.Time == last.Time && k.NegatedPriority >= last.NegatedPriority));
        last = k;
        q.Dequeue();
    }
    // A run's teardown clears the heap, also when the run failed for want of memory.
    static_assert(noexcept(q.Clear()));
    q.Enqueue({1.0, 0}, 'y');
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    // Clearing drops the grown arrays as well: the capacity goes from 228 back to the initial 11,
    // and the queue can be used again.
    EXPECT_EQ(q.Capacity(), 11);
    q.Enqueue({2.0, 0}, 'z');
    EXPECT_EQ(q.FrontValue(), 'z');
}

TEST(EventQueue, ProcessesDueEventsByTimeAndPriority) {
    auto specs = MakeSpecs(0, 10, 1);
    for (auto [processing, expected, queueTime] :
         {std::tuple{EventProcessing::CurrentEvents, std::vector<std::string>{"a@1/0", "c@3/7", "b@3/0"}, 3.0},
          std::tuple{EventProcessing::EarlierEvents, std::vector<std::string>{"a@1/0"}, 1.0}}) {
        std::vector<std::string> log;
        InRun(specs, [&](const SimRun& r) {
            r.EventQueue->Enqueue(1, 0, Record(log, "a"));
            r.EventQueue->Enqueue(3, 0, Record(log, "b"));
            r.EventQueue->Enqueue(3, 7, Record(log, "c"));
            r.EventQueue->Enqueue(5, 0, Record(log, "d"));
            // The request falls exactly on the time of b and c, which is where the two processing
            // modes differ: CurrentEvents includes events at 3, EarlierEvents stops before them.
            Point at3{&r, &r.Specs, 3.0, 0, 3, 0};
            EventiveModule::RunWith(processing, EventiveBuilder::Zero()).Invoke(at3);
            // The queue's time is that of the last event processed, so it stays at 1 when only a
            // has run, although the request was made at 3.
            EXPECT_EQ(r.EventQueue->Time(), queueTime);
            EXPECT_EQ(r.EventQueue->Count(), 4 - static_cast<int>(log.size()));
        });
        EXPECT_EQ(log, expected);
    }
}

TEST(EventQueue, ActionsMayEnqueueAtTheirOwnTimeAndNestedRequestsReturnAtOnce) {
    std::vector<std::string> log;
    InRun(MakeSpecs(0, 10, 1), [&](const SimRun& r) {
        r.EventQueue->Enqueue(2, 0, [&](const Point& p) {
            log.push_back("first");
            // The new event has the time of the one being processed, and still runs in the same
            // pass, after this action returns.
            p.Run->EventQueue->Enqueue(2, 0, Record(log, "second"));
            // A nested request processes nothing, then evaluates its computation.
            Point later{&r, &r.Specs, 9.0, 0, 9, 0};
            // The queue is already running, so the request for time 9 does not process "second".
            // The count is 1 because the current event has left the queue and "second" is waiting
            // in it.
            int n = EventiveModule::RunWith(EventProcessing::CurrentEvents, EventiveModule::QueueCount()).Invoke(later);
            log.push_back("nested sees " + std::to_string(n));
        });
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
    });
    EXPECT_EQ(log, (std::vector<std::string>{"first", "nested sees 1", "second@2/0"}));
}

namespace {
// Logs its destruction by the last copy.
struct Witness {
    // Shared by all copies of one witness, so its use count tells how many are left. A moved-from
    // witness has a null token.
    std::shared_ptr<int> token;
    std::vector<std::string>* log;
    std::string name;
    // The body runs before the members are destroyed, so a use count of 1 means that this is the
    // last copy. The null check keeps moved-from objects silent.
    ~Witness() {
        if (token && token.use_count() == 1) log->push_back(name + " destroyed");
    }
    Witness(std::vector<std::string>* l, std::string n) : token(std::make_shared<int>(0)), log(l), name(std::move(n)) {}
    // Declaring a destructor suppresses the implicit move constructor; without this line a move
    // would fall back to a copy.
    Witness(Witness&&) noexcept = default;
    Witness(const Witness&) = default;
};
}  // namespace

TEST(EventQueue, AnActionOutlivesTheCallsItBouncedAndIsDestroyedOnce) {
    // Small and large captures, and an action handed over as an EventAction, each stay alive until
    // the calls they bounced have run; a failed action is destroyed with the queue.
    std::vector<std::string> log;
    InRun(MakeSpecs(0, 10, 1), [&](const SimRun& r) {
        r.EventQueue->Enqueue(1, 0, [w = Witness(&log, "small")](const Point&) {
            Trampoline::Bounce([&log = *w.log] { log.push_back("small bounced"); });
        });
        // The 200-byte array makes the capture large. Its size is logged by the bounced call,
        // which gives "large bounced 200".
        r.EventQueue->Enqueue(2, 0, [w = Witness(&log, "large"), pad = std::array<char, 200>{}](const Point&) {
            Trampoline::Bounce([&log = *w.log, n = pad.size()] { log.push_back("large bounced " + std::to_string(n)); });
        });
        r.EventQueue->Enqueue(3, 0, EventAction([w = Witness(&log, "held")](const Point&) {
            Trampoline::Bounce([&log = *w.log] { log.push_back("held bounced"); });
        }));
        // Throws instead of bouncing, so this action is not released after its call like the
        // others; its witness reports only after "run ended".
        r.EventQueue->Enqueue(4, 0, [w = Witness(&log, "failing")](const Point&) { throw std::runtime_error("fails"); });
        EXPECT_THROW(EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r), std::runtime_error);
        log.push_back("run ended");
    });
    // Compared after InRun has returned, because the last entry is written while the run is torn
    // down.
    EXPECT_EQ(log, (std::vector<std::string>{"small bounced", "small destroyed", "large bounced 200", "large destroyed",
                                             "held bounced", "held destroyed", "run ended", "failing destroyed"}));
}

TEST(EventQueue, ReportsDesynchronisationAndPastRequests) {
    InRun(MakeSpecs(0, 10, 1), [&](const SimRun& r) {
        r.EventQueue->Enqueue(5, 0, [](const Point&) {});
        Point at5{&r, &r.Specs, 5.0, 0, 5, 0};
        Point at4{&r, &r.Specs, 4.0, 0, 4, 0};
        // Processes the event at 5 and so brings the queue to time 5, which puts at4 in its past.
        r.EventQueue->RunSync(at5, true);
        try {
            EventiveModule::RunWith(EventProcessing::CurrentEvents, EventiveBuilder::Zero()).Invoke(at4);
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "The current time is less than the actual time of the queue.");
        }
        // The same point is accepted in this mode, which allows requests from before the queue's
        // time.
        EXPECT_NO_THROW(EventiveModule::RunWith(EventProcessing::CurrentEventsOrFromPast, EventiveBuilder::Zero()).Invoke(at4));
        // An event in the past is accepted when enqueued; the error comes only when the queue is
        // run and finds time 2 behind the 5 it has reached.
        r.EventQueue->Enqueue(2, 0, [](const Point&) {});
        try {
            r.EventQueue->Run(at4, true);  // whatever the requested time
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "The time value is too small. The event queue is desynchronized.");
        }
    });
}

TEST(EventQueue, RefusesNaNTimesButAcceptsInfinity) {
    InRun(MakeSpecs(0, 10, 1), [&](const SimRun& r) {
        // Comparisons with NaN are false, so such a time would have no place in the heap's order.
        // The count of 1 below shows that the refused event was not stored.
        EXPECT_THROW(r.EventQueue->Enqueue(std::nan(""), 0, [](const Point&) {}), std::runtime_error);
        EXPECT_NO_THROW(r.EventQueue->Enqueue(INFINITY, 0, [](const Point&) {}));
        EXPECT_EQ(r.EventQueue->Count(), 1);
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        // The event at infinity lies beyond the stop time and is still pending.
        EXPECT_EQ(r.EventQueue->Count(), 1);
    });
}

TEST(EventQueue, EventPointsCarryTheIterationOfTheirGridCell) {
    // (iteration, phase, slot): the slot is phase 0 of the iteration, where grid tables read.
    std::vector<std::tuple<int, int, std::uint32_t>> seen;
    InRun(MakeSpecs(0, 1, 0.1, Method::RungeKutta4), [&](const SimRun& r) {
        for (double t : {0.25, 0.3, 0.7})
            r.EventQueue->Enqueue(t, 0, [&](const Point& p) {
                // Runge-Kutta 4 has four slots per iteration, so iteration 2 gives slot 2 * 4 = 8
                // and iteration 6 gives 24. Phase -1 marks a point that is not on the grid.
                seen.emplace_back(p.Iteration, p.Phase, p.Slot);
                const Point own = r.EventQueue->Point(r);
                EXPECT_EQ(own.Slot, p.Slot);
            });
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        EXPECT_EQ(MakeEventPoint(r, -0.5, 0).Slot, Point::NoSlot);  // before the first grid point
    });
    // 0.3 / 0.1 and 0.7 / 0.1 round just below 3 and 7 in double arithmetic.
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, std::uint32_t>>{{2, -1, 8u}, {2, -1, 8u}, {6, -1, 24u}}));
}

TEST(EventQueue, EventPointsKeepTheCellOfTheirTimeAtCellEdges) {
    // Several events per cell, some exactly at, just below and just above a cell's nominal edge,
    // processed in slices: each carries the cell its own time gives, as a point made for it does.
    for (auto [start, dt] : {std::pair{0.3, 0.1}, std::pair{-1.0, 0.7}, std::pair{0.0, 1e12}}) {
        std::vector<double> times{start};
        for (int k = 1; k < 12; ++k) {
            const double edge = start + k * dt;
            // The edge appears twice so that events at one time are covered too, and the last
            // value lies inside the cell. The list stays in ascending order.
            for (double t : {std::nextafter(edge, -INFINITY), edge, edge, std::nextafter(edge, INFINITY), edge + dt / 3})
                times.push_back(t);
        }
        // Times far past the stop, whose cell number no int could hold; here too the event must
        // agree with a point made directly.
        times.insert(times.end(), {1e300, 1e300, INFINITY});
        int checked = 0;
        InRun(MakeSpecs(start, start + 20 * dt, dt, Method::RungeKutta2), [&](const SimRun& r) {
            for (double t : times)
                r.EventQueue->Enqueue(t, 0, [&](const Point& p) {
                    const Point own = MakeEventPoint(r, p.Time, 0);
                    EXPECT_EQ(p.Iteration, own.Iteration) << p.Time;
                    EXPECT_EQ(p.Slot, own.Slot) << p.Time;
                    ++checked;
                });
            // Passing false leaves events at the slice's own time for a later slice, so a slice
            // can end in the middle of a cell or between equal times.
            for (std::size_t i = 7; i < times.size(); i += 7) r.EventQueue->Run(MakeEventPoint(r, times[i], 0), false);
            r.EventQueue->Run(MakeEventPoint(r, INFINITY, 0), true);
        });
        // Makes sure that the events really fired; otherwise the checks inside the actions could
        // pass by not running.
        EXPECT_EQ(checked, static_cast<int>(times.size()));
    }
}

TEST(EventQueue, IntegTimesChainStopsAtTheStopTime) {
    std::vector<std::pair<double, int>> fired;
    std::vector<int> pending;
    InRun(MakeSpecs(0, 10, 3), [&](const SimRun& r) {
        auto action = Eventive<Unit>([&](const Point& p) {
            fired.emplace_back(p.Time, p.Iteration);
            EXPECT_EQ(p.Phase, 0);
            EXPECT_EQ(p.Priority, 0);
            // Zero here means that the next event of the chain is not yet enqueued while the
            // action runs.
            pending.push_back(p.Run->EventQueue->Count());
            return Unit{};
        });
        // Starts the chain at the start time. The grid is 0, 3, 6, 9, 12, and the run to the stop
        // time fires the first four.
        EventiveModule::RunInStartTime(EventiveModule::EnqueueWithIntegTimes(action)).Invoke(r);
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        EXPECT_EQ(r.EventQueue->Count(), 1);  // the event at 12 stays pending
    });
    EXPECT_EQ(fired, (std::vector<std::pair<double, int>>{{0, 0}, {3, 1}, {6, 2}, {9, 3}}));
    EXPECT_EQ(pending, (std::vector<int>{0, 0, 0, 0}));
}

TEST(EventQueue, DeferAndDisposableRunAtTheQueueTime) {
    std::vector<std::string> log;
    InRun(MakeSpecs(0, 10, 1), [&](const SimRun& r) {
        r.EventQueue->Enqueue(2, 3, [&](const Point& p) {
            // Defer puts the computation in the queue at the current time and priority, so "event"
            // is logged first and the deferred part follows with priority 3.
            EventiveModule::Defer(Eventive<Unit>([&](const Point& q) {
                log.push_back("deferred@" + std::to_string(q.Time) + "/" + std::to_string(q.Priority));
                return Unit{};
            })).Invoke(p);
            log.push_back("event");
        });
        Disposable d;
        r.EventQueue->Enqueue(4, 0, [&](const Point& p) {
            d = EventiveModule::ToDisposable(Eventive<Unit>([&](const Point& q) {
                log.push_back("disposed@" + std::to_string(q.Time));
                return Unit{};
            })).Invoke(p);
        });
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        // Called outside any event: the computation runs at the time the queue has reached, 4, not
        // at the stop time 10. The second call does nothing, as the single log entry shows.
        d.Dispose();
        d.Dispose();
    });
    EXPECT_EQ(log, (std::vector<std::string>{"event", "deferred@2.000000/3", "disposed@4.000000"}));
}
