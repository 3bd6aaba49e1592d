/*
 * Checks how members of one transact family wait for each other when they assemble, gather or meet
 * at a match chain. Each test schedules arrivals inside a simulation run, and each arrival starts
 * its own process, which takes its transact, runs the step under test and then notes that it goes
 * on. Processes write text, time and priority to a shared log, which is compared once the run is
 * over, so the order of entries matters as much as their content.
 */
#include <gtest/gtest.h>

#include "BlockTestSupport.h"
#include "Simulation.Quendel.Blocks/MatchChain.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Blocks;
using namespace ::Simulation::Quendel::Blocks::Testing;

namespace {

// The original of value 0 and n copies of values 1 .. n, one family.
std::vector<Transact<int>> Family(const SimRun& r, int n) {
    std::vector<Transact<int>> members{MakeTransact(0)};
    // Each copy has its own TransactId, so it can wait or be cancelled apart from the others; with
    // n = 0 the family is the original alone.
    for (int i = 1; i <= n; ++i) members.push_back(Transact<int>{TransactModule::SplitAt(members[0], r).TransactId, i});
    return members;
}

// Starts member m in a process at (time, priority) that runs step and then notes its value; the
// process's end is recorded as "done", "cancelled" or an error.
void Arrive(Log& log, const SimRun& r, double time, std::int32_t priority, const Transact<int>& m, Proc<Unit> step) {
    // The log and the run are held by reference and must outlive the event; the member and step
    // are copied, as the caller's locals may be gone when it fires.
    At(r, time, priority, [&log, &r, m, step](const Point& p) {
        auto pid = ProcId::New(&r);
        StartRecorded(log, *pid, Seq({TransactModule::Take(m.TransactId), step, Step(log, "goes on " + std::to_string(m.Value))}), p);
    });
}

}  // namespace

TEST(Assembly, TheFirstMemberGoesOnWhenAllHaveArrived) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto members = Family(r, 3);
        for (int i = 0; i < 4; ++i)
            Arrive(log, r, i + 1, 0, members[i], TransactModule::Assemble(members[i].TransactId, 4));
    });
    // Member 0 waits from time 1, members 1 and 2 end on arrival, and member 3 completes the count
    // of 4: member 0 runs to its end before member 3's cancellation is recorded.
    EXPECT_EQ(log, (Log{{"cancelled", 2, 0}, {"cancelled", 3, 0}, {"goes on 0", 4, 0}, {"done", 4, 0}, {"cancelled", 4, 0}}));
}

TEST(Assembly, CountsOfOneGoOnAtOnceAndCountsBelowOneAreRefused) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto members = Family(r, 1);
        // The arriving member alone meets a count of 1, so nothing is left behind in the assembly
        // set it shares with member 1, as the checks at time 2 confirm.
        Arrive(log, r, 1, 0, members[0], TransactModule::Assemble(members[0].TransactId, 1));
        Arrive(log, r, 1, 0, members[1], TransactModule::Gather(members[1].TransactId, 1));
        At(r, 2, 0, [&, m = members[0]](const Point& p) {
            EXPECT_EQ(m.TransactId->AssemblySet()->AssemblingCounter, 0);
            EXPECT_TRUE(m.TransactId->AssemblySet()->GatheringTransacts->IsEmptyAt(p));
            for (auto step : {TransactModule::Assemble(m.TransactId, 0), TransactModule::Gather(m.TransactId, -1)})
                ExpectInvalid([&] { ProcModule::RunAt(step, p); }, TransactModule::CountNotPositiveMessage);
        });
    });
    EXPECT_EQ(log, (Log{{"goes on 0", 1, 0}, {"done", 1, 0}, {"goes on 1", 1, 0}, {"done", 1, 0}}));
}

// Forcing the counter to 1 makes the arriving member count as the last one expected, although none
// waits to be resumed.
TEST(Assembly, TheLastMemberWithNobodyWaitingIsRefused) {
    InProcessRun([](const SimRun& r) {
        auto m = MakeTransact();
        At(r, 1, 0, [&r, m](const Point& p) {
            TransactModule::AssemblySetAt(*m.TransactId, p)->AssemblingCounter = 1;
            auto pid = ProcId::New(&r);
            ExpectInvalid([&] { ProcModule::RunUsingIdAt(*pid, Seq({TransactModule::Take(m.TransactId), TransactModule::Assemble(m.TransactId, 2)}), p); },
                          TransactModule::NoAssemblingMessage);
        });
    });
}

TEST(Assembly, GatheredMembersGoOnInServiceOrder) {
    // Priorities 0, 2, 0 arriving at 1, 2, 3: at 3 the priority-2 member goes on first; the two
    // others follow in arrival order.
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto members = Family(r, 2);
        // Must precede the loop, which also passes this priority to the arrival event.
        members[1].TransactId->Priority = 2;
        for (int i = 0; i < 3; ++i)
            Arrive(log, r, i + 1, members[i].TransactId->Priority, members[i], TransactModule::Gather(members[i].TransactId, 3));
    });
    EXPECT_EQ(log, (Log{{"goes on 1", 3, 2}, {"done", 3, 2}, {"goes on 0", 3, 0}, {"done", 3, 0}, {"goes on 2", 3, 0}, {"done", 3, 0}}));
}

TEST(MatchChains, MembersOfAFamilyMeetInPairs) {
    Log log;
    std::vector<double> arrivals;
    InProcessRun([&](const SimRun& r) {
        auto chain = MatchChainModule::Create().Invoke(r);
        chain.ChainSignal().SubscribeAt(RunModule::integStartPoint(r),
                                        [&](const std::shared_ptr<AssemblySet>&, const Point& p) { arrivals.push_back(p.Time); });
        auto family = Family(r, 2);
        auto other = Family(r, 0);
        Arrive(log, r, 1, 0, family[0], MatchChainModule::MatchTransact(family[0].TransactId, chain));
        Arrive(log, r, 2, 0, other[0], MatchChainModule::MatchTransact(other[0].TransactId, chain));
        // The family's counters change while its member waits: the family is still found.
        At(r, 3, 0, [m = family[2]](const Point& p) { TransactModule::AssemblySetAt(*m.TransactId, p)->GatheringCounter = 5; });
        Arrive(log, r, 4, 0, family[1], MatchChainModule::MatchTransact(family[1].TransactId, chain));
        // Members 0 and 1 left as a pair at time 4, so this third member finds no partner and
        // waits.
        Arrive(log, r, 5, 0, family[2], MatchChainModule::MatchTransact(family[2].TransactId, chain));
        At(r, 6, 0, [&, chain, family, other](const Point&) {
            EXPECT_TRUE(chain.IsWaiting(*family[2].TransactId->AssemblySet()));
            EXPECT_TRUE(chain.IsWaiting(*other[0].TransactId->AssemblySet()));
        });
    });
    EXPECT_EQ(log, (Log{{"goes on 1", 4, 0}, {"done", 4, 0}, {"goes on 0", 4, 0}, {"done", 4, 0}}));
    // The signal fires for arrivals that wait as well as for the one that completes a pair; the
    // counter change at time 3 is no arrival.
    EXPECT_EQ(arrivals, (std::vector<double>{1, 2, 4, 5}));
}
