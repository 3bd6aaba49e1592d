// Live heap bytes are counted by replacing the global allocation functions of this test program:
// a long block model must keep them flat, and a run must give back everything it made, however
// its transacts were waiting when it ended.
#include <gtest/gtest.h>

#include "BlockTestSupport.h"
#include "HeapCounter.h"
#include "MM1Model.h"
#include "Simulation.Quendel.Blocks/Blocks.h"
#include "Simulation.Quendel.Blocks/FlatChain.h"
#include "Simulation.Quendel.Blocks/MatchChain.h"
#include "Simulation.Quendel.Blocks/Storage.h"
#include "Simulation.Quendel/ProcBuilder.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Blocks;
using namespace ::Simulation::Quendel::Blocks::Testing;

namespace {

// Customers arrive in pairs every 2 time units, the second a split copy of the first; each is
// served for 1, so the copy always waits for 1: queue lengths stay bounded however long it runs.
void Pairs(std::int32_t pairs) {
    InProcessRun(
        [pairs](const SimRun& r) {
            Point start = RunModule::integStartPoint(r);
            MM1 m{QueueModule::CreateAt(start), FacilityModule::CreateAt<AttributeMap>(start)};
            auto chain = MM1Chain(m, [](const Point&) { return 1.0; });
            auto split = Then(::Simulation::Quendel::Blocks::Blocks::SplitByCount(1, chain), chain);
            auto arrivals = StreamModule::Take(pairs, StreamExtraModule::RandomUniformMap(2, 2));
            ProcModule::RunAt(BlockModule::Run(split, GeneratorBlockModule::ByStream(0, arrivals).Invoke), start);
        },
        MakeSpecs(0, 1e9, 1e9));
}

std::int64_t PeakOfPairs(std::int32_t pairs) {
    return Tarnwell::Testing::HeapCounter::PeakOf([pairs] { Pairs(pairs); });
}

// Two transacts take turns at one resource, each in a single process that goes round `passes`
// times: every pass but the first of the two makes one of them wait.
enum class Resource { Facility, PreemptedFacility, Storage };

// Gives the passes made by both.
std::int32_t TakingTurns(Resource kind, std::int32_t passes) {
    auto made = std::make_shared<std::int32_t>(0);
    InProcessRun(
        [kind, passes, made](const SimRun& r) {
            Point start = RunModule::integStartPoint(r);
            auto f = FacilityModule::CreateAt<int>(start);
            auto s = StorageModule::CreateAt(1, start);
            for (int i = 0; i < 2; ++i) {
                Transact<int> t = MakeTransact(i);
                Proc<Unit> take;
                Eventive<Unit> give;
                switch (kind) {
                    case Resource::Facility:
                        take = FacilityModule::Seize(t, f);
                        give = FacilityModule::Release(t, f);
                        break;
                    case Resource::PreemptedFacility:
                        take = FacilityModule::Preempt(t, FacilityPreemptMode<int>::Default(), f);
                        give = FacilityModule::Return_(t, f);
                        break;
                    case Resource::Storage:
                        take = StorageModule::Enter(t, 1, s);
                        give = StorageModule::Leave(1, s);
                        break;
                }
                auto left = std::make_shared<std::int32_t>(passes);
                auto pass = Seq({take, ProcModule::Hold(1), Proc<Unit>::From(give), Act([made](const Point&) { ++*made; })});
                StartTransact(r, 0, 0, t, {ProcBuilderImpl::whileP([left] { return (*left)-- > 0; }, pass)});
            }
        },
        MakeSpecs(0, 1e9, 1e9));
    return *made;
}

// A counted node that keeps the next one, and counts the live ones.
struct ChainLink final : ::Simulation::Quendel::Detail::RefCounted {
    ChainLink(Ref<const ChainLink> following, int& counter) : next(std::move(following)), live(counter) { ++live; }
    ~ChainLink() override { --live; }
    Ref<const ChainLink> next;
    int& live;
};

}  // namespace

TEST(BlockMemory, LongRunsKeepTheHeapFlat) {
    Pairs(10);  // makes the shared blocks and statics first
    std::int64_t small = PeakOfPairs(1000);
    std::int64_t large = PeakOfPairs(20000);
    EXPECT_EQ(Tarnwell::Testing::HeapCounter::Live(), 0);
    EXPECT_LE(large, small + 4096) << small;
}

TEST(BlockMemory, ARunGivesBackEverythingWhateverWaitsAtItsEnd) {
    // At the end of the run transacts wait in every chain of a facility, in a storage, at a match
    // chain, a gathering and an assembly, behind Never, and preempted in a new process.
    auto scenario = [] {
        InProcessRun([](const SimRun& r) {
            Point start = RunModule::integStartPoint(r);
            auto f = FacilityModule::CreateAt<int>(start);
            auto s = StorageModule::CreateAt(1, start);
            auto chain = MatchChainModule::New(r);
            auto forever = ProcModule::Hold(1e6);
            std::vector<Transact<int>> t;
            for (int i = 0; i < 12; ++i) t.push_back(MakeTransact(i));
            auto family = TransactModule::SplitAt(t[8], r);
            StartTransact(r, 0, 0, t[0], {FacilityModule::Seize(t[0], f), forever});
            StartTransact(r, 1, 0, t[1], {FacilityModule::Preempt(t[1], FacilityPreemptMode<int>::Default(), f), forever});
            StartTransact(r, 2, 0, t[2], {FacilityModule::Preempt(t[2], FacilityPreemptMode<int>::Default(), f)});
            StartTransact(r, 2, 0, t[3], {FacilityModule::Seize(t[3], f)});
            StartTransact(r, 0, 0, t[4], {StorageModule::Enter(t[4], 1, s), forever});
            StartTransact(r, 1, 0, t[5], {StorageModule::Enter(t[5], 1, s)});
            StartTransact(r, 1, 0, t[6], {MatchChainModule::MatchTransact(t[6].TransactId, chain)});
            StartTransact(r, 1, 0, t[7], {TransactModule::Gather(t[7].TransactId, 2)});
            StartTransact(r, 1, 0, t[8], {TransactModule::Assemble(t[8].TransactId, 2)});
            StartTransact(r, 1, 0, t[9], {BlockModule::Run(t[9], BlockModule::Never<Transact<int>, Unit>())});
            At(r, 1, 0, [x = t[10]](const Point& p) {
                TransactModule::BeginPreemptionAt(*x.TransactId, p);
                TransactModule::TransferAt(x.TransactId, ProcModule::Hold(1), p);
            });
            At(r, 3, 0, [family](const Point&) { EXPECT_TRUE(family.TransactId->AssemblySet()); });
        });
    };
    scenario();  // makes the shared blocks and statics first
    Tarnwell::Testing::HeapCounter::PeakOf(scenario);
    EXPECT_EQ(Tarnwell::Testing::HeapCounter::Live(), 0);
}

TEST(BlockMemory, AProcessThatWaitsAgainAndAgainKeepsTheHeapFlat) {
    for (Resource kind : {Resource::Facility, Resource::PreemptedFacility, Resource::Storage}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(TakingTurns(kind, 10), 20);  // makes the shared blocks and statics first
        std::int64_t small = Tarnwell::Testing::HeapCounter::PeakOf([kind] { TakingTurns(kind, 100); });
        std::int64_t large = Tarnwell::Testing::HeapCounter::PeakOf([kind] { EXPECT_EQ(TakingTurns(kind, 10000), 20000); });
        EXPECT_EQ(Tarnwell::Testing::HeapCounter::Live(), 0);
        EXPECT_LE(large, small + 4096) << small;
    }
}

// A transact's frame usually ends with the event of its last hold, and is deleted right there;
// whatever it lets go of then, however long a chain, must still go without running the stack out.
TEST(BlockMemory, AFrameEndingWithItsHoldLetsGoOfALongChainWithoutDeepRecursion) {
    static constexpr int length = 300000;
    int live = 0;
    bool done = false;
    Log log;
    InProcessRun([&](const SimRun& r) {
        At(r, 1, 0, [&](const Point& p) {
            Ref<const ChainLink> head;
            for (int i = 0; i < length; ++i) head = MakeRef<const ChainLink>(std::move(head), live);
            auto hold = [](const Transact<int>&, ProcId& pid, ContParams<Unit>&& c, const Point& q) {
                ProcModule::HoldAt(2, pid, std::move(c), q);
            };
            Block<Transact<int>, Unit> chain =
                FlatChain<int>().Step(hold).Then(BlockModule::Terminate<Transact<int>>());
            auto pid = ProcId::New(&r);
            pid->Prepare(p);
            // Only the frame keeps the continuation, and so the chain, while the transact holds.
            ContFn<Unit> then([&done, kept = std::move(head)](const Unit&, const Point&) { done = true; });
            BlockModule::Run(MakeTransact(1), chain)
                .Invoke(*pid, ContParams<Unit>{std::move(then), Recording<Unit>(log, pid->ContId).Aux}, p);
        });
        At(r, 2, 0, [&](const Point&) { EXPECT_EQ(live, length); });
        At(r, 4, 0, [&](const Point&) {
            EXPECT_TRUE(done);
            EXPECT_EQ(live, 0);
        });
    });
    EXPECT_TRUE(log.empty());
}
