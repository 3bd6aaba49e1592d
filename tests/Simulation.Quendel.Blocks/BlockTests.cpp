/*
 * Runs blocks, singly and joined into chains, inside simulation runs and compares a log of marks
 * with the expected one; a mark holds a text, a time and a priority. A test usually builds a
 * chain, schedules events that start it in a process, and lets the recording helper add "done",
 * "cancelled" or "error: ..." when the process ends. The log lives outside the run, because
 * actions write to it by reference and it is compared after the run returns. Where two forms of a
 * chain or stream must behave alike, the same scenario is run in both and the logs must be equal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BlockTestSupport.h"
#include "Simulation.Quendel.Blocks/Blocks.h"
#include "Simulation.Quendel.Blocks/FacilityModule.h"
#include "Simulation.Quendel.Blocks/FlatChain.h"
#include "Simulation.Quendel.Blocks/GeneratorBlock.h"
#include "Simulation.Quendel/Generator.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/StreamModule.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Blocks;
using namespace ::Simulation::Quendel::Blocks::Testing;

namespace {

using X = Transact<int>;

// A block that holds for dt and then answers its input.
template <typename A>
Block<A, A> HoldBlock(double dt) {
    // The hold answers Unit, so the input is copied into its continuation and handed on when the
    // hold ends. c.Aux is passed along unchanged, which keeps the caller's other continuation
    // parameters in force during the hold.
    return Block<A, A>([dt](const A& a, ProcId& pid, const ContParams<A>& c, const Point& p) {
        ProcModule::HoldAt(dt, pid, ContParams<Unit>{ContFn<Unit>([a, c](const Unit&, const Point& q) { c.Cont(a, q); }), c.Aux}, p);
    });
}

// A chain that notes its transact's value and ends.
Block<X, Unit> Noting(Log& log, std::string what) {
    // The log is captured by reference and must outlive the chain, while the text is copied.
    // Noting(log, "chain") run with a transact of value 7 leaves the mark "chain 7".
    return Then(ActionBlock<int>([&log, what](const X& t, const Point& p) { Note(log, what + " " + std::to_string(t.Value), p); }),
                BlockModule::Terminate<X>());
}

template <typename B>
void RunRecorded(Log& log, const SimRun& r, const Proc<B>& step, const Point& p) {
    // Each call makes its own process id, so several steps can be started in one event without
    // disturbing each other. Tests that need to cancel the process make the id themselves and call
    // StartRecorded directly.
    auto pid = ProcId::New(&r);
    StartRecorded(log, *pid, step, p);
}

}  // namespace

TEST(Blocks, ElementaryBlocks) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        At(r, 1, 0, [&](const Point& p) {
            // Identity answers its input within the same event.
            auto pid = ProcId::New(&r);
            int answered = 0;
            // Compared with the count after the call: an unchanged number of pending events shows
            // that Identity answered directly instead of scheduling its answer.
            std::int32_t pending = r.EventQueue->Count();
            // The block is invoked by hand below, not through a starting helper, so the process id
            // has to be prepared here first.
            pid->Prepare(p);
            BlockModule::Run(42, BlockModule::Identity<int>())
                .Invoke(*pid, ContParams<int>{ContFn<int>([&](const int& a, const Point&) { answered = a; }), Recording<int>(log, pid->ContId).Aux}, p);
            EXPECT_EQ(answered, 42);
            EXPECT_EQ(r.EventQueue->Count(), pending);
            // Repeated calls return a reference to one shared block, not a fresh one each time.
            EXPECT_EQ(&BlockModule::Identity<int>(), &BlockModule::Identity<int>());
            // A chain ending in Terminate completes the step that ran it.
            RunRecorded(log, r, BlockModule::Run(MakeTransact(7), Noting(log, "chain")), p);
        });
        // Never passivates for good: nothing after it runs; only cancellation ends it.
        auto never = ProcId::New(&r);
        // The process id is copied into the events because it is a local of the set-up lambda,
        // which may have returned by the time they fire.
        At(r, 2, 0, [&, never](const Point& p) {
            StartRecorded(log, *never, BlockModule::Run(MakeTransact(), Then(BlockModule::Never<X, X>(), Noting(log, "after never"))), p);
        });
        // The cancellation at 5 supplies the only mark of this process, "cancelled"; a block that
        // went on would have left "after never" in the log.
        At(r, 5, 0, [never](const Point& p) { never->ContId->InitiateCancellationAt(p); });
    });
    EXPECT_EQ(log, (Log{{"chain 7", 1, 0}, {"done", 1, 0}, {"cancelled", 5, 0}}));
}

TEST(Blocks, Lift2RunsBothBlocksOneAfterTheOther) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        // Both blocks get the same input, 4. The first gives 4 + 1 = 5 after holding 2, the second
        // gives 4 after holding 3, and the function makes 5 * 10 + 4 = 54. Started at 1, the
        // blocks end at 1 + 2 + 3 = 6; had they overlapped, the answer would come at 4.
        auto both = BlockModule::Lift2([](const int& a, const int& b) { return a * 10 + b; },
                                       BlockModule::Map([](const int& x) { return x + 1; }, HoldBlock<int>(2)), HoldBlock<int>(3));
        auto noted = Then(both, Block<int, Unit>([&](const int& v, ProcId&, const ContParams<Unit>& c, const Point& p) {
                              Note(log, "f gives " + std::to_string(v), p);
                              c.Cont(unit, p);
                          }));
        At(r, 1, 0, [&, noted](const Point& p) { RunRecorded(log, r, BlockModule::Run(4, noted), p); });
    });
    EXPECT_EQ(log, (Log{{"f gives 54", 6, 0}, {"done", 6, 0}}));
}

TEST(Blocks, AFailingFunctionReachesTheExceptionContinuation) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        // The lambda only throws, so its return type is spelled out; it would otherwise be deduced
        // as void and the block's output type would be lost.
        auto failing = BlockModule::Map([](const int&) -> int { throw std::runtime_error("bad"); }, BlockModule::Identity<int>());
        auto lifted = BlockModule::Lift2([](const int&, const int&) -> int { throw std::runtime_error("worse"); },
                                         BlockModule::Identity<int>(), BlockModule::Identity<int>());
        At(r, 1, 0, [&, failing, lifted](const Point& p) {
            // Both failing blocks start in the same event. The second mark shows that the first
            // error went to its own process's continuation and did not escape into the event.
            RunRecorded(log, r, BlockModule::Run(1, failing), p);
            RunRecorded(log, r, BlockModule::Run(1, lifted), p);
        });
    });
    EXPECT_EQ(log, (Log{{"error: bad", 1, 0}, {"error: worse", 1, 0}}));
}

TEST(Blocks, SplitSendsCopiesIntoTheirChainsFirst) {
    // Zero and a negative count both mean no copies: the original passes straight through, and the
    // loop that builds the expected copy marks does not run.
    for (std::int32_t count : {3, 0, -1}) {
        Log log;
        std::vector<std::uint64_t> ids;
        Ref<TransactId> original;
        InProcessRun([&](const SimRun& r) {
            auto copyChain = Then(ActionBlock<int>([&](const X& t, const Point& p) {
                                      ids.push_back(t.TransactId->UniqueId);
                                      // A copy has a transact id of its own but stays in the
                                      // assembly set of the original.
                                      EXPECT_EQ(t.TransactId->AssemblySet(), original->AssemblySet());
                                      Note(log, "copy " + std::to_string(t.Value), p);
                                  }),
                                  BlockModule::Terminate<X>());
            auto chain = Then(::Simulation::Quendel::Blocks::Blocks::SplitByCount(count, copyChain), Noting(log, "original"));
            At(r, 2, 0, [&, chain](const Point& p) {
                auto t = MakeTransact(9);
                // Set before the chain starts, because the copies' action reads it through a
                // reference.
                original = t.TransactId;
                RunRecorded(log, r, BlockModule::Run(t, chain), p);
            });
        });
        Log expected;
        for (std::int32_t i = 0; i < count; ++i) expected.push_back({"copy 9", 2, 0});
        expected.push_back({"original 9", 2, 0});
        expected.push_back({"done", 2, 0});
        EXPECT_EQ(log, expected) << count;
        EXPECT_EQ(std::set<std::uint64_t>(ids.begin(), ids.end()).size(), ids.size());
        // Together with the check for duplicates above, this requires the copies to have fresh
        // ids, each given out after the original's.
        for (auto id : ids) EXPECT_GT(id, original->UniqueId);
    }
}

TEST(GeneratorBlocks, ArrivalsBecomeTransactsInTheirOwnProcesses) {
    // Arrivals every time unit from 1 to 3 into a chain that holds 10: generation is not delayed by
    // the chain, and the transacts overlap in it.
    Log log;
    std::vector<X> made;
    InProcessRun([&](const SimRun& r) {
        // Keeps the transacts that pass, so their ids and arrival data can be examined after the
        // run.
        auto chain = Chain(ActionBlock<int>([&](const X& t, const Point& p) {
                               made.push_back(t);
                               Note(log, "in", p);
                           }),
                           StepBlock<int>([](const X&, ProcId& pid, const ContParams<Unit>& c, const Point& p) { ProcModule::HoldAt(10, pid, c, p); }),
                           ActionBlock<int>([&](const X&, const Point& p) { Note(log, "out", p); }), BlockModule::Terminate<X>());
        // Drawing uniformly from 1 to 1 fixes every delay at 1, so the arrivals come at 1, 2 and
        // 3. The map also turns the arrival time into the value, which ties each transact to its
        // arrival.
        auto values = StreamModule::Map([](const Arrival<double>& a) { return Arrival<int>{static_cast<int>(a.Time), a.Time, a.Delay}; },
                                        StreamModule::Take(3, StreamModule::RandomUniform(1, 1)));
        auto g = GeneratorBlockModule::ByStream(0, values);
        At(r, 0, 0, [&, chain, g](const Point& p) { RunRecorded(log, r, BlockModule::Run(chain, g.Invoke), p); });
    });
    // "done" belongs to the generating process and comes at 3, when the stream runs out, while the
    // first transact leaves its hold only at 1 + 10 = 11.
    EXPECT_EQ(log, (Log{{"in", 1, 0}, {"in", 2, 0}, {"in", 3, 0}, {"done", 3, 0}, {"out", 11, 0}, {"out", 12, 0}, {"out", 13, 0}}));
    ASSERT_EQ(made.size(), 3u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].Value, static_cast<int>(i + 1));
        EXPECT_EQ(made[i].TransactId->ArrivalTime, i + 1.0);
        EXPECT_EQ(made[i].TransactId->ArrivalDelay, 1.0);
        EXPECT_EQ(made[i].TransactId->Priority, 0);
        if (i > 0) {
            EXPECT_LT(made[i - 1].TransactId->UniqueId, made[i].TransactId->UniqueId);
        }
    }
}

TEST(GeneratorBlocks, ARandomArrivalStreamGivesTheArrivalsOfItsOwnPulls) {
    // A generator pulls a random arrival stream without making its items, and a count taken of such
    // a stream is kept by the stream itself. Each shape must give what it gives when a map that
    // changes nothing hides the stream from both: the same arrivals, priorities and ending. A stream
    // whose every value is one value is pulled by drawing its delays alone.
    using S = Stream<Arrival<int>>;
    // Arrivals counts the marks left by the chain, without the ending mark of the generating
    // process.
    struct Case {
        const char* Name;
        std::function<S(S)> Shape;
        std::size_t Arrivals;
        std::string Ending;  // empty: still generating at the stop time
        double CancelAt;     // negative: never
    };
    // The take counts are fixed by the shapes, and of two nested counts the smaller wins. The 49
    // and the 3 before time 7.5 depend on the drawn delays of 1 to 3: delays of 3 alone would
    // bring two arrivals by 7.5 and delays of 1 alone seven. A change in how numbers are drawn can
    // therefore move these two figures.
    const std::vector<Case> cases{
        {"endless, to the stop time", [](S s) { return s; }, 49, "", -1},
        {"the first four", [](S s) { return StreamModule::Take(4, std::move(s)); }, 4, "done", -1},
        {"a larger count of a smaller one", [](S s) { return StreamModule::Take(6, StreamModule::Take(3, std::move(s))); }, 3, "done", -1},
        {"a smaller count of a larger one", [](S s) { return StreamModule::Take(2, StreamModule::Take(6, std::move(s))); }, 2, "done", -1},
        {"none", [](S s) { return StreamModule::Take(0, std::move(s)); }, 0, "done", -1},
        {"cancelled while it waits", [](S s) { return StreamModule::Take(30, std::move(s)); }, 3, "cancelled", 7.5},
    };
    // Builds everything anew for each call and returns the log. Comparing two calls works only
    // because both runs draw the same random numbers.
    auto run = [](const Case& c, bool hidden, bool prioritised, bool oneValue) {
        Log log;
        InProcessRun([&](const SimRun& r) {
            auto chain = Then(ActionBlock<int>([&](const X& t, const Point& p) {
                                  // The mark carries the value, the delay and the priority besides
                                  // its time, so a draw that is missing, added or out of order
                                  // changes the log.
                                  Note(log,
                                       std::to_string(t.Value) + " " + std::to_string(*t.TransactId->ArrivalDelay) + " " +
                                           std::to_string(t.TransactId->Priority),
                                       p);
                              }),
                              BlockModule::Terminate<X>());
            // With oneValue the delay is a whole number drawn from 1 to 3 and the value is 7
            // throughout; otherwise the stream draws its whole numbers from 1 to 3 itself.
            S arrivals = oneValue ? StreamModule::RandomArrival(
                                        Parameter<double>([](const ::Simulation::Quendel::Run& q) { return static_cast<double>(q.Generator->NextUniformInt(1, 3)); }), 7)
                                  : StreamModule::RandomUniformInt(1, 3);
            // Applied before the shape, so that the count, and not just the generator, meets the
            // mapped stream.
            if (hidden) arrivals = StreamModule::Map([](const Arrival<int>& a) { return a; }, arrivals);
            arrivals = c.Shape(arrivals);
            // Either a fixed priority of 2, or one computed at each arrival from its time, so that
            // an arrival at 5 gets priority 5.
            auto g = prioritised ? GeneratorBlockModule::ByStream(2, arrivals)
                                 : GeneratorBlockModule::ByStreamC(Eventive<std::int32_t>([](const Point& p) {
                                                                       return static_cast<std::int32_t>(p.Time);
                                                                   }),
                                                                   arrivals);
            auto pid = ProcId::New(&r);
            At(r, 0, 0, [&, pid, chain, g](const Point& p) { StartRecorded(log, *pid, BlockModule::Run(chain, g.Invoke), p); });
            if (c.CancelAt >= 0) At(r, c.CancelAt, 0, [pid](const Point& p) { pid->ContId->InitiateCancellationAt(p); });
        });
        return log;
    };
    for (const Case& c : cases) {
        for (auto [prioritised, oneValue] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
            SCOPED_TRACE(std::string(c.Name) + (prioritised ? ", priority 2" : ", priority by time") + (oneValue ? ", one value" : ""));
            Log pulled = run(c, false, prioritised, oneValue);
            EXPECT_EQ(pulled, run(c, true, prioritised, oneValue));
            const auto ends = std::count_if(pulled.begin(), pulled.end(), [&](const Mark& m) { return m.What == c.Ending; });
            EXPECT_EQ(ends, c.Ending.empty() ? 0 : 1);
            // A mark is either an arrival or the ending, so four arrivals that end normally make
            // five marks. This catches errors that both forms of the stream would share and the
            // comparison above would miss.
            EXPECT_EQ(pulled.size(), c.Arrivals + static_cast<std::size_t>(ends));
        }
    }
}

// A generated transact's process listens to its chain as any process does, though it starts
// without asking whether it was cancelled: a cancellation ends its hold at once, a preemption
// suspends the hold until the preemption ends.
TEST(GeneratorBlocks, AGeneratedTransactsProcessHearsItsChain) {
    using Act = std::function<void(ContId&, const Point&)>;
    struct Case {
        const char* Name;
        Act At3, At5;
        Log Expected;
    };
    // The transact arrives at 1 and holds for 10, so undisturbed it is done at 11. Preempted at 3
    // it has 8 left; the hold resumes at 5 and ends at 13. Cancelled at 3, it never reaches
    // "held".
    const std::vector<Case> cases = {
        {"undisturbed", nullptr, nullptr, {{"holding", 2, 0}, {"held", 11, 0}}},
        {"cancelled",
         [](ContId& id, const Point& p) { id.InitiateCancellationAt(p); },
         nullptr,
         {{"holding", 2, 0}, {"not holding", 3, 0}}},
        {"preempted",
         [](ContId& id, const Point& p) { id.BeginPreemptionAt(p); },
         [](ContId& id, const Point& p) { id.EndPreemptionAt(p); },
         {{"holding", 2, 0}, {"not holding", 3, 0}, {"held", 13, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Log log;
        InProcessRun([&](const SimRun& r) {
            // The generator makes the transact's process itself, so its id is not known
            // beforehand. The chain's first action puts it into this slot, which is shared because
            // the actions and events outlive the set-up lambda.
            auto carrier = std::make_shared<Ref<ProcId>>();
            auto hold = [](const X&, ProcId& pid, ContParams<Unit>&& k, const Point& p) {
                ProcModule::HoldAt(10, pid, std::move(k), p);
            };
            Block<X, Unit> chain = FlatChain<int>()
                                       .Action([carrier](const X& t, const Point&) { *carrier = t.TransactId->ProcId; })
                                       .Step(hold)
                                       .Action([&log](const X&, const Point& p) { Note(log, "held", p); })
                                       .Then(BlockModule::Terminate<X>());
            auto arrivals =
                StreamModule::Take(1, StreamModule::RandomArrival(
                                          Parameter<double>([](const ::Simulation::Quendel::Run&) { return 1.0; }), 7));
            auto g = GeneratorBlockModule::ByStream(0, arrivals);
            At(r, 0, 0, [chain, g](const Point& p) { ProcModule::RunAt(BlockModule::Run(chain, g.Invoke), p); });
            At(r, 2, 0, [&log, carrier](const Point& p) {
                // InterruptCont serves as the sign that the process is in its hold. The slot is
                // tested here, while the events at 3 and 5 rely on the arrival at 1 having filled
                // it.
                if (*carrier && (*carrier)->InterruptCont) Note(log, "holding", p);
            });
            At(r, 3, 0, [&log, carrier, act = c.At3](const Point& p) {
                // Leaves before the check below, so the undisturbed case gets no "not holding"
                // mark.
                if (!act) return;
                act(*(*carrier)->ContId, p);
                // Looked at in the same event, directly after the action, so the hold must be
                // given up at once and not by some later event.
                if (!(*carrier)->InterruptCont) Note(log, "not holding", p);
            });
            At(r, 5, 0, [carrier, act = c.At5](const Point& p) {
                if (act) act(*(*carrier)->ContId, p);
            });
        });
        EXPECT_EQ(log, c.Expected);
    }
}

TEST(GeneratorBlocks, PrioritiesOfTransactsAndOfTheGeneratingProcess) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        // Two priorities show in each mark: the text has the transact's own, and the mark's last
        // field the one its process runs at.
        auto byPriority = Then(ActionBlock<int>([&](const X& t, const Point& p) {
                                   Note(log, "transact " + std::to_string(t.TransactId->Priority), p);
                               }),
                               BlockModule::Terminate<X>());
        auto stream = [] {
            return StreamModule::Map([](const Arrival<double>& a) { return Arrival<int>{0, a.Time, a.Delay}; },
                                     StreamModule::Take(2, StreamModule::RandomUniform(1, 1)));
        };
        // ByStream(5): the generating process and its holds run at priority 5, as do the transacts.
        auto fixed = GeneratorBlockModule::ByStream(5, stream());
        // ByStreamC: each transact's priority is computed at its own arrival; the generating process
        // keeps its own priority and ends before the last transact, started at priority 120, runs.
        auto timed = GeneratorBlockModule::ByStreamC(Eventive<std::int32_t>([](const Point& p) { return static_cast<std::int32_t>(p.Time * 10); }),
                                                     stream());
        // The run is started at priority 0, yet its "done" is expected at priority 5, which shows
        // that the generating process moved to the generator's priority.
        At(r, 0, 0, [&, byPriority, fixed](const Point& p) { RunRecorded(log, r, BlockModule::Run(byPriority, fixed.Invoke), p); });
        // Started at 10 with delays of 1, the arrivals come at 11 and 12 and their priorities are
        // 110 and 120.
        At(r, 10, 0, [&, byPriority, timed](const Point& p) { RunRecorded(log, r, BlockModule::Run(byPriority, timed.Invoke), p); });
        // An empty stream ends the generation at once, making nothing.
        auto none = GeneratorBlockModule::ByStream(0, StreamBuilderImpl::zeroS<Arrival<int>>());
        At(r, 20, 0, [&, byPriority, none](const Point& p) { RunRecorded(log, r, BlockModule::Run(byPriority, none.Invoke), p); });
    });
    EXPECT_EQ(log, (Log{{"transact 5", 1, 5}, {"transact 5", 2, 5}, {"done", 2, 5},
                        {"transact 110", 11, 110}, {"done", 12, 0}, {"transact 120", 12, 120}, {"done", 20, 0}}));
}

// A seize that goes on at once continues a flat chain in line, as its continuation would: the
// transacts seize, wait, are cancelled while waiting and are handed the facility exactly as with
// the seize step that always hands over its continuation, and the facility counts the same.
TEST(Blocks, FlatChainSeizingAtOnceRunsAsTheSeizeThatWaits) {
    auto run = [](bool atOnce) {
        Log log;
        std::string counts;
        InProcessRun([&](const SimRun& r) {
            Facility<int> server = FacilityModule::CreateAt<int>(RunModule::integStartPoint(r));
            auto note = [&log](std::string what) {
                return [&log, what](const X& t, const Point& p) { Note(log, what + " " + std::to_string(t.Value), p); };
            };
            // The lambdas each hold a copy of server, and the counts at the end are read through
            // another copy, so copies must stand for one and the same facility.
            auto seize = [server](const X& t, ProcId& pid, ContParams<Unit>&& c, const Point& p) {
                FacilityModule::SeizeAt(t, server, pid, std::move(c), p);
            };
            // Gets no continuation: its answer tells the chain whether to go on in line or to turn
            // to seize, which takes the continuation and can wait.
            auto now = [server](const X& t, const Point& p) { return FacilityModule::SeizeNowAt(t, server, p); };
            auto hold = [](const X&, ProcId& pid, ContParams<Unit>&& c, const Point& p) {
                ProcModule::HoldAt(2, pid, std::move(c), p);
            };
            auto release = [server](const X& t, const Point& p) {
                FacilityModule::ReleaseOrReturnWhenPreemptingAt(t, std::optional<bool>(false), server, p);
            };
            auto front = FlatChain<int>().Action(note("a"));
            // The two chains differ in the seize step alone, so any difference in log or counts
            // comes from it.
            Block<X, Unit> chain =
                atOnce ? front.Step(now, seize).Action(note("b")).Step(hold).Action(release).Then(Noting(log, "c"))
                       : front.Step(seize).Action(note("b")).Step(hold).Action(release).Then(Noting(log, "c"));
            std::vector<Ref<ProcId>> pids;
            // Transact 1 finds the facility free and holds it from 1 to 3. Transacts 2 and 3 queue
            // at 2; the second is cancelled at 2.5, so the third gets the facility at 3 and keeps
            // it until 5. Transact 4 waits from 4 to 5, and transact 5 finds the facility idle
            // again at 9.
            for (auto [v, time] : {std::pair{1, 1.0}, {2, 2.0}, {3, 2.0}, {4, 4.0}, {5, 9.0}}) {
                pids.push_back(ProcId::New(&r));
                At(r, time, 0, [&log, chain, v, pid = pids.back()](const Point& p) {
                    StartRecorded(log, *pid, BlockModule::Run(MakeTransact(v), chain), p);
                });
            }
            At(r, 2.5, 0, [pid = pids[1]](const Point& p) { pid->ContId->InitiateCancellationAt(p); });
            // Read at 20, after the last release at 11, and turned into text so that all the
            // statistics compare as one string.
            At(r, 20, 0, [&counts, server](const Point&) {
                counts = server.CountStats().ToString() + " " + std::to_string(server.CaptureCount()) + " " +
                         server.UtilisationCountStats().ToString() + " " + server.QueueCountStats().ToString() + " " +
                         server.WaitTime().ToString() + " " + server.HoldingTime().ToString();
            });
        });
        return std::pair{log, counts};
    };
    auto atOnce = run(true);
    EXPECT_EQ(atOnce, run(false));
    // Equality alone would also hold if both forms were wrong in the same way, so the sequence is
    // spelled out as well.
    EXPECT_EQ(atOnce.first, (Log{{"a 1", 1, 0},
                                 {"b 1", 1, 0},
                                 {"a 2", 2, 0},
                                 {"a 3", 2, 0},
                                 {"cancelled", 2.5, 0},
                                 {"c 1", 3, 0},
                                 {"done", 3, 0},
                                 {"b 3", 3, 0},
                                 {"a 4", 4, 0},
                                 {"c 3", 5, 0},
                                 {"done", 5, 0},
                                 {"b 4", 5, 0},
                                 {"c 4", 7, 0},
                                 {"done", 7, 0},
                                 {"a 5", 9, 0},
                                 {"b 5", 9, 0},
                                 {"c 5", 11, 0},
                                 {"done", 11, 0}}));
}

// A flat chain runs its steps, waits, errors and cancellations exactly as the same steps nested
// block by block: one transact goes through, one fails in an action after its first wait, one is
// cancelled while it waits. A chain that terminates its transacts still calls the continuation it
// was run with.
TEST(Blocks, FlatChainRunsAsTheNestedChain) {
    auto run = [](bool flat, bool terminates) {
        Log log;
        InProcessRun([&](const SimRun& r) {
            auto note = [&log](std::string what) {
                return [&log, what](const X& t, const Point& p) {
                    // Transact 3 starts at 3 and reaches this action at 5, after its first hold.
                    // The exception is thus raised in the event that resumes the process, not in
                    // the call that started it, and comes before the note, so there is no "b 3".
                    if (what == "b" && t.Value == 3) throw std::runtime_error("three");
                    Note(log, what + " " + std::to_string(t.Value), p);
                };
            };
            auto hold = [](double dt) {
                return [dt](const X&, ProcId& pid, ContParams<Unit>&& c, const Point& p) { ProcModule::HoldAt(dt, pid, std::move(c), p); };
            };
            // Noting terminates too, but leaves an "end" mark first; with Terminate alone the
            // chain is closed directly by the terminating block.
            Block<X, Unit> tail = terminates ? BlockModule::Terminate<X>() : Noting(log, "end");
            Block<X, Unit> chain =
                flat ? FlatChain<int>().Action(note("a")).Step(hold(2)).Action(note("b")).Step(hold(1)).Action(note("c")).Then(tail)
                     : ActionThen<int>(note("a"), StepThen<int>(hold(2), ActionThen<int>(note("b"), StepThen<int>(hold(1), ActionThen<int>(note("c"), tail)))));
            std::vector<Ref<ProcId>> pids;
            // The number serves as both the transact's value and its starting time.
            for (int v : {1, 2, 3}) {
                pids.push_back(ProcId::New(&r));
                At(r, v, 0, [&log, chain, v, pid = pids.back()](const Point& p) { StartRecorded(log, *pid, BlockModule::Run(MakeTransact(v), chain), p); });
            }
            // Transact 2 started at 2 and would hold until 4, so the cancellation at 3 finds it
            // waiting and no "b 2" follows.
            At(r, 3, 1, [pid = pids[1]](const Point& p) { pid->ContId->InitiateCancellationAt(p); });
        });
        return log;
    };
    Log flat = run(true, false);
    EXPECT_EQ(flat, run(false, false));
    // Transact 1 passes its holds at 1 + 2 = 3 and 3 + 1 = 4, then ends within that event.
    EXPECT_EQ(flat, (Log{{"a 1", 1, 0}, {"a 2", 2, 0}, {"b 1", 3, 0}, {"cancelled", 3, 0}, {"a 3", 3, 0}, {"c 1", 4, 0},
                         {"end 1", 4, 0}, {"done", 4, 0}, {"error: three", 5, 0}}));
    Log terminated = run(true, true);
    EXPECT_EQ(terminated, run(false, true));
    // The same log without "end 1"; "done" at 4 remains, as the continuation is still called.
    EXPECT_EQ(terminated, (Log{{"a 1", 1, 0}, {"a 2", 2, 0}, {"b 1", 3, 0}, {"cancelled", 3, 0}, {"a 3", 3, 0},
                               {"c 1", 4, 0}, {"done", 4, 0}, {"error: three", 5, 0}}));
}
