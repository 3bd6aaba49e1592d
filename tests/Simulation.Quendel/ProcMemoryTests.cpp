// Live heap bytes are counted by the global allocation functions of this test program (HeapCounter):
// a process that suspends again and again must keep them flat, and a run must give back everything
// it made, however its processes were suspended when it ended.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

#include "HeapCounter.h"
#include "ProcTestSupport.h"
#include "Simulation.Quendel/ContInvoke.h"
#include "Simulation.Quendel/StreamModule.h"
#include "Simulation.Quendel/Var.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;
using ::Simulation::Quendel::ProcBuilder;

namespace {

using Tarnwell::Testing::HeapCounter::Live;

Proc<Unit> Forever(Proc<Unit> body) {
    return ProcBuilder::Delay([body] { return ProcBuilderImpl::whileP([] { return true; }, body); });
}

// A queue of customer processes: each arrives, waits passive in a FIFO until the server takes it,
// and is reactivated when its service ends.
struct Shop {
    std::deque<Ref<ProcId>> waiting;
    Ref<ProcId> server;
    std::int64_t served = 0;
};

Proc<Unit> Customer(const std::shared_ptr<Shop>& shop) {
    return ProcBuilder::Bind(ProcModule::Id(), [shop](const Ref<ProcId>& me) {
        return ProcBuilder::Combine(ProcModule::PassivateBefore(Eventive<Unit>([shop, me](const Point& p) {
                                        shop->waiting.push_back(me);
                                        ProcModule::ReactivateAt(*shop->server, p);
                                        return Unit{};
                                    })),
                                    ProcBuilder::Zero());
    });
}

Proc<Unit> Server(const std::shared_ptr<Shop>& shop) {
    auto serve = ProcBuilder::Delay([shop]() -> Proc<Unit> {
        if (shop->waiting.empty()) return ProcModule::Passivate();
        auto customer = shop->waiting.front();
        shop->waiting.pop_front();
        return ProcBuilder::Combine(ProcModule::Hold(0.5), Proc<Unit>::From(Eventive<Unit>([shop, customer](const Point& p) {
                                        ++shop->served;
                                        ProcModule::ReactivateAt(*customer, p);
                                        return Unit{};
                                    })));
    });
    return Forever(serve);
}

// A counted node that keeps the next one, and counts the live ones.
struct ChainNode final : ::Simulation::Quendel::Detail::RefCounted {
    ChainNode(Ref<const ChainNode> following, int& counter) : next(std::move(following)), live(counter) { ++live; }
    ~ChainNode() override { --live; }
    Ref<const ChainNode> next;
    int& live;
};

}  // namespace

TEST(ProcMemory, ALongChainIsGoneWhenTheReleaseOfItsHeadReturns) {
    // Long enough to run the stack out if destroyed by plain recursion; made and dropped outside
    // runs and inside one.
    static constexpr int length = 300000;
    auto dropChain = [] {
        int live = 0;
        Ref<const ChainNode> head;
        for (int i = 0; i < length; ++i) head = MakeRef<const ChainNode>(std::move(head), live);
        EXPECT_EQ(live, length);
        head.reset();
        EXPECT_EQ(live, 0);
    };
    dropChain();
    InProcessRun([&](const SimRun&) { dropChain(); });
}

TEST(ProcMemory, ProcessesThatSuspendAgainAndAgainKeepMemoryFlat) {
    Tarnwell::Testing::HeapCounter::Scope counting;
    std::vector<std::int64_t> samples;
    samples.reserve(8);
    std::int64_t served = 0;
    InRun(MakeSpecs(0, 60000, 1), [&](const SimRun& r) {
        Point start = RunModule::integStartPoint(r);
        ProcModule::RunAt(Forever(ProcModule::Hold(0.25)), start);
        auto shop = std::make_shared<Shop>();
        shop->server = ProcId::New(&r);
        ProcModule::RunUsingIdAt(*shop->server, Server(shop), start);
        ProcModule::RunAt(Forever(ProcBuilder::Combine(ProcModule::Hold(1), Proc<Unit>::From(Eventive<Unit>([shop](const Point& p) {
                                                           ProcModule::RunAt(Customer(shop), p);
                                                           return Unit{};
                                                       })))),
                          start);
        for (double t : {1000.5, 59000.5}) At(r, t, 0, [&](const Point&) { samples.push_back(Live()); });
        RunToStop(r);
        served = shop->served;
    });
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_GT(served, 59000);
    // 58,000 more customers and 232,000 more holds later, the heap has not grown.
    EXPECT_LE(samples[1] - samples[0], 1024) << samples[0] << " then " << samples[1];
}

TEST(ProcMemory, ARunGivesBackEverythingHoweverItsProcessesWereSuspended) {
    Tarnwell::Testing::HeapCounter::Scope counting;
    auto model = [](const SimRun& r) {
        Point start = RunModule::integStartPoint(r);
        Log log;
        // Holding, passive, preempted while holding and passive, waiting for ever, linked through
        // UsingId, frozen, sleeping, looping over a sequence, pulling an endless stream, tabulating.
        auto holding = ProcId::New(&r);
        ProcModule::RunUsingIdAt(*holding, Forever(ProcModule::Hold(3)), start);
        auto passive = ProcId::New(&r);
        ProcModule::RunUsingIdAt(*passive, ProcModule::Passivate(), start);
        auto preemptedHold = ProcId::New(&r);
        ProcModule::RunUsingIdAt(*preemptedHold, ProcModule::Hold(50), start);
        auto preemptedPassive = ProcId::New(&r);
        ProcModule::RunUsingIdAt(*preemptedPassive, ProcModule::Passivate(), start);
        ProcModule::RunAt(ProcModule::Never<Unit>(), start);
        ProcModule::RunAt(ProcModule::UsingId(ProcId::New(&r), ProcModule::Hold(1000)), start);
        ProcModule::RunAt(ProcBuilder::For(std::vector<int>(100, 1), [](int x) { return ProcModule::Hold(x); }), start);
        ProcModule::RunAt(ProcBuilder::Bind(StreamModule::RandomExponential(1).Invoke,
                                            [](const StreamItem<Arrival<double>>&) { return ProcModule::Never<Unit>(); }),
                          start);
        auto frozenId = ContId::New(&r);
        auto frozen = ContInvoke::freezeContReentering(Recording(log, frozenId), unit, start, EventiveBuilder::Zero());
        auto sleepingId = ContId::New(&r);
        sleepingId->BeginPreemptionAt(start);
        ContInvoke::reenterCont(Recording(log, sleepingId), unit, start);
        auto tabulated = VarModule::Tabulate(Eventive<double>([](const Point& p) { return p.Time; })).Invoke(start);
        At(r, 2, 0, [preemptedHold, preemptedPassive](const Point& p) {
            preemptedHold->ContId->BeginPreemptionAt(p);
            preemptedPassive->ContId->BeginPreemptionAt(p);
            ProcModule::ReactivateAt(*preemptedPassive, p);
        });
        EventiveModule::RunInStopTime(Eventive<double>([tabulated](const Point& p) { return tabulated.Invoke(p); })).Invoke(r);
    };
    auto specs = MakeSpecs(0, 10, 1);
    InRun(specs, model);  // first use of shared constants and thread-local buffers
    std::int64_t before = Live();
    InRun(specs, model);
    EXPECT_EQ(Live(), before);
}

// A process identity, its chain's identity and its top-level parameters may be let go in any
// order; the last one standing still works, and the run gives back everything.
TEST(ProcMemory, TheIdentitiesOfAProcessMayBeLetGoInAnyOrder) {
    Tarnwell::Testing::HeapCounter::Scope counting;
    const std::array<std::array<int, 3>, 6> orders = {
        {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    auto model = [&](const SimRun& r) {
        Point start = RunModule::integStartPoint(r);
        for (const auto& order : orders) {
            ContParams<Unit> top;
            Ref<ProcId> pid = ProcId::NewTopLevel(&r, top);
            Ref<ContId> cid = pid->ContId;
            ASSERT_EQ(top.Aux->Id, cid);
            pid->Prepare(start);
            bool heard = false;
            cid->SubscribeCancellationAt(start, [&heard](const Point&) { heard = true; });
            for (int which : {order[0], order[1]}) {
                if (which == 0) pid.reset();
                if (which == 1) top = ContParams<Unit>{};
                if (which == 2) cid.reset();
            }
            ContId& last = pid ? *pid->ContId : top.Aux ? *top.Aux->Id : *cid;
            last.InitiateCancellationAt(start);
            EXPECT_TRUE(heard) << order[2];
            EXPECT_TRUE(last.IsCancellationInitiated());
        }
    };
    auto specs = MakeSpecs(0, 10, 1);
    InRun(specs, model);
    std::int64_t before = Live();
    InRun(specs, model);
    EXPECT_EQ(Live(), before);
}

// What is made during a run belongs to it, unless it is made in a lasting scope; the mark follows
// nested runs and scopes and is gone when the outermost run ends.
TEST(ProcMemory, ObjectsBelongToTheRunOnlyInsideIt) {
    namespace Pool = ::Simulation::Quendel::Detail::NodePool;
    EXPECT_FALSE(Pool::InRun());
    auto specs = MakeSpecs(0, 1, 1);
    std::vector<bool> seen;
    InRun(specs, [&](const SimRun&) {
        seen.push_back(Pool::InRun());
        {
            ::Simulation::Quendel::Detail::LastingScope lasting;
            seen.push_back(Pool::InRun());
            InRun(specs, [&](const SimRun&) { seen.push_back(Pool::InRun()); });
            seen.push_back(Pool::InRun());
        }
        seen.push_back(Pool::InRun());
        InRun(specs, [&](const SimRun&) { seen.push_back(Pool::InRun()); });
        seen.push_back(Pool::InRun());
    });
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false, true, true, true}));
    EXPECT_FALSE(Pool::InRun());
}

// Blocks let go inside a run wait for the next ones of their size, as many as the pool keeps at
// most, through nested runs, and go back to the heap when the outermost run ends; outside runs a
// block goes back at once. Under the address sanitizer the heap serves every block anyway.
TEST(ProcMemory, ThePoolKeepsABoundedNumberOfBlocksOnlyWhileARunIsActive) {
    namespace Pool = ::Simulation::Quendel::Detail::NodePool;
    constexpr std::size_t bytes = 3 * Pool::Granule;
    constexpr std::int64_t beyond = 10;
    constexpr std::int64_t kept = Pool::Enabled ? Pool::Keep : 0;
    auto makeAndLetGo = [](std::int64_t n) {
        std::vector<void*> blocks;
        blocks.reserve(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i) blocks.push_back(Pool::Allocate(bytes));
        for (void* b : blocks) Pool::Free(b, bytes);
    };
    std::vector<std::int64_t> held;
    held.reserve(4);
    Tarnwell::Testing::HeapCounter::Scope counting;
    // What one block holds of the heap, bookkeeping included.
    void* one = Pool::Allocate(bytes);
    const std::int64_t block = Live();
    Pool::Free(one, bytes);
    EXPECT_EQ(Live(), 0);
    auto specs = MakeSpecs(0, 1, 1);
    for (int run = 0; run < 2; ++run) {
        held.clear();
        InRun(specs, [&](const SimRun&) {
            // A first run inside makes whatever runs inside make once.
            InRun(specs, [](const SimRun&) {});
            const std::int64_t before = Live();
            makeAndLetGo(kept + beyond);
            held.push_back(Live() - before);
            // Past the bound, let-go blocks go back to the heap.
            makeAndLetGo(kept + 3 * beyond);
            held.push_back(Live() - before);
            // A run inside ends without giving back what the outer one keeps.
            InRun(specs, [&](const SimRun&) { makeAndLetGo(beyond); });
            held.push_back(Live() - before);
            // The kept blocks serve again: the heap does not grow for them.
            makeAndLetGo(kept);
            held.push_back(Live() - before);
        });
        EXPECT_EQ(Live(), 0) << run;
        makeAndLetGo(3);
        EXPECT_EQ(Live(), 0) << run;
        ASSERT_EQ(held.size(), 4u);
        EXPECT_GE(held[0], Pool::Enabled ? block : 0) << run;
        EXPECT_EQ(held, std::vector<std::int64_t>(4, held[0])) << run;
    }
}

namespace {

// The state a process sees of itself when it starts.
std::string StateOf(const ProcId& pid) {
    const ContId& id = *pid.ContId;
    return std::string(pid.Interrupted ? "interrupted " : "") + (id.IsCancellationInitiated() ? "cancelled " : "") +
           (id.IsPreemptionBegun() ? "preempted " : "") + (id.CancellationActivated() ? "activated " : "") +
           "v" + std::to_string(pid.InterruptVersion);
}

}  // namespace

// A process that ended leaves nothing of how it ended to the next process of the run, which may
// take over its identities' memory.
TEST(ProcMemory, TheNextProcessStartsAfreshHoweverTheLastOneEnded) {
    struct Case {
        const char* name;
        // Starts the first process at start; it has ended by time 6.
        std::function<void(const SimRun&, const Point&, std::uintptr_t&)> first;
    };
    auto addressOf = [](std::uintptr_t& where) {
        return ProcBuilder::Bind(ProcModule::Id(), [&where](const Ref<ProcId>& me) {
            where = reinterpret_cast<std::uintptr_t>(me.get());
            return ProcBuilder::Zero();
        });
    };
    const std::vector<Case> cases = {
        {"cancelled itself",
         [&](const SimRun&, const Point& start, std::uintptr_t& where) {
             ProcModule::RunAt(ProcBuilder::Combine(addressOf(where), ProcModule::Cancel<Unit>()), start);
         }},
        {"interrupted while holding",
         [&](const SimRun& r, const Point& start, std::uintptr_t& where) {
             auto holder = std::make_shared<Ref<ProcId>>();
             ProcModule::RunAt(ProcBuilder::Bind(ProcModule::Id(),
                                                 [&where, holder](const Ref<ProcId>& me) {
                                                     where = reinterpret_cast<std::uintptr_t>(me.get());
                                                     *holder = me;
                                                     return ProcModule::Hold(5);
                                                 }),
                               start);
             At(r, 1, 0, [holder](const Point& p) {
                 ProcModule::InterruptAt(**holder, p);
                 holder->reset();
             });
         }},
        {"ended preempted",
         [&](const SimRun&, const Point& start, std::uintptr_t& where) {
             ProcModule::RunAt(ProcBuilder::Bind(ProcModule::Id(),
                                                 [&where](const Ref<ProcId>& me) {
                                                     where = reinterpret_cast<std::uintptr_t>(me.get());
                                                     return Proc<Unit>::From(me->ContId->BeginPreemption());
                                                 }),
                               start);
         }},
    };
    for (const auto& c : cases) {
        Log log;
        std::uintptr_t firstAt = 0;
        std::uintptr_t nextAt = 0;
        InProcessRun([&](const SimRun& r) {
            c.first(r, RunModule::integStartPoint(r), firstAt);
            At(r, 6, 0, [&](const Point& p) {
                ProcModule::RunAt(ProcBuilder::Bind(ProcModule::Id(),
                                                    [&](const Ref<ProcId>& me) {
                                                        nextAt = reinterpret_cast<std::uintptr_t>(me.get());
                                                        return Seq({Step(log, StateOf(*me)), ProcModule::Hold(1),
                                                                    Step(log, "held")});
                                                    }),
                                  p);
            });
        });
        EXPECT_EQ(log, (Log{{"v0", 6, 0}, {"held", 7, 0}})) << c.name;
        // The case is only worth its name when the next process took over the memory.
        if constexpr (::Simulation::Quendel::Detail::NodePool::Enabled) {
            EXPECT_EQ(nextAt, firstAt) << c.name;
        }
    }
}

// A run inside another takes nothing that the outer run's teardown still covers: what it leaves
// suspended in a cycle is gone when it ends.
TEST(ProcMemory, ARunInsideAnotherGivesBackWhatItsProcessesHeld) {
    Tarnwell::Testing::HeapCounter::Scope counting;
    auto specs = MakeSpecs(0, 10, 1);
    // A passive process whose continuation holds its own identity.
    auto inner = [](const SimRun& r) {
        ProcModule::RunAt(ProcBuilder::Bind(ProcModule::Id(),
                                            [](const Ref<ProcId>& me) {
                                                return ProcBuilder::Combine(
                                                    ProcModule::Passivate(),
                                                    Proc<Unit>::From(Eventive<Unit>([me](const Point&) { return Unit{}; })));
                                            }),
                          RunModule::integStartPoint(r));
    };
    std::vector<std::int64_t> live;
    live.reserve(4);
    InProcessRun(
        [&](const SimRun& r) {
            At(r, 1, 0, [&](const Point& p) {
                // An ended process of the outer run, then runs inside it.
                for (int i = 0; i < 4; ++i) {
                    ProcModule::RunAt(ProcBuilder::Zero(), p);
                    InRun(specs, inner);
                    live.push_back(Live());
                }
            });
        },
        specs);
    ASSERT_EQ(live.size(), 4u);
    EXPECT_EQ(live[3], live[1]) << live[0] << " " << live[1] << " " << live[2] << " " << live[3];
}
