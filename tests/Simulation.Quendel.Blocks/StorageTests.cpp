#include <gtest/gtest.h>

#include "BlockTestSupport.h"
#include "Simulation.Quendel.Blocks/Storage.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Blocks;
using namespace ::Simulation::Quendel::Blocks::Testing;

namespace {

Proc<Unit> Enter(const Transact<int>& x, std::int32_t units, const Storage& s) { return StorageModule::Enter(x, units, s); }
void LeaveAt(const SimRun& r, double time, std::int32_t units, const Storage& s) {
    At(r, time, 0, [=](const Point& p) { StorageModule::Leave(units, s).Invoke(p); });
}

// A storage of 3 with one transact holding `held` units from time 0, A asking 2 from 1 and B
// asking 1 from 2 (both of priority 0), and the given leaves; gives who entered when.
Log Admissions(std::int32_t held, std::vector<std::pair<double, std::int32_t>> leaves) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        Storage s = StorageModule::CreateAt(3, RunModule::integStartPoint(r));
        auto t = MakeTransact(), a = MakeTransact(), b = MakeTransact();
        StartTransact(r, 0, 0, t, {Enter(t, held, s)});
        StartTransact(r, 1, 0, a, {Enter(a, 2, s), Step(log, "A")});
        StartTransact(r, 2, 0, b, {Enter(b, 1, s), Step(log, "B")});
        for (auto [time, units] : leaves) LeaveAt(r, time, units, s);
    });
    return log;
}

}  // namespace

TEST(Storages, EnterTakesFreeUnitsAtOnce) {
    InProcessRun([](const SimRun& r) {
        Storage s = StorageModule::Create(3).Invoke(RunModule::integStartPoint(r));
        EXPECT_EQ(StorageModule::Capacity(s), 3);
        auto t = MakeTransact();
        At(r, 0, 0, [=](const Point& p) {
            EXPECT_EQ(StorageModule::Content(s).Invoke(p), 3);
            EXPECT_EQ(StorageModule::ContentUtilisation(s).Invoke(p), 0);
            EXPECT_EQ(StorageModule::QueueCount(s).Invoke(p), 0);
            ProcModule::RunAt(Seq({TransactModule::Take(t.TransactId), Enter(t, 2, s)}), p);
            EXPECT_EQ(StorageModule::Content(s).Invoke(p), 1);
            EXPECT_EQ(StorageModule::UseCount(s).Invoke(p), 1);
            EXPECT_EQ(StorageModule::UsedContent(s).Invoke(p), 2);
            EXPECT_EQ(StorageModule::ContentUtilisation(s).Invoke(p), 2);
            EXPECT_EQ(StorageModule::WaitTime(s).Invoke(p).Count(), 1);
            EXPECT_EQ(StorageModule::TotalWaitTime(s).Invoke(p), 0);
        });
        At(r, 4, 0, [=](const Point& p) {
            // 2 units in use over 4 time units, per unit ever taken.
            EXPECT_EQ(StorageModule::AverageHoldingTime(s).Invoke(p), 4);
            EXPECT_EQ(StorageModule::ContentUtilisationStats(s).Invoke(p).LastTime(), 0);
        });
    });
}

TEST(Storages, AdmissionsOnePerLeaveInServiceOrder) {
    // Holding 3: a leave of 1 admits B, who overtakes A; a leave of 2 admits A, and B waits for
    // the next leave.
    EXPECT_EQ(Admissions(3, {{5, 1}}), (Log{{"B", 5, 0}}));
    EXPECT_EQ(Admissions(3, {{5, 2}, {6, 1}}), (Log{{"A", 5, 0}, {"B", 6, 0}}));
    // A leave that frees enough for both admits only the first; the second comes in at the next
    // leave, even one of no units.
    EXPECT_EQ(Admissions(3, {{5, 3}, {6, 0}}), (Log{{"A", 5, 0}, {"B", 6, 0}}));
    // Holding 2 leaves 1 unit free, yet B joins the line behind A.
    EXPECT_EQ(Admissions(2, {{5, 1}}), (Log{{"A", 5, 0}}));
}

TEST(Storages, HigherPrioritiesAreAdmittedFirst) {
    Log log;
    std::optional<Storage> storage;
    InProcessRun([&](const SimRun& r) {
        Storage s = StorageModule::CreateAt(1, RunModule::integStartPoint(r));
        storage = s;
        auto t = MakeTransact(), low = MakeTransact(0, 0), high = MakeTransact(0, 1);
        StartTransact(r, 0, 0, t, {Enter(t, 1, s), ProcModule::Hold(5), Act([s](const Point& p) { StorageModule::LeaveAt(1, s, p); })});
        StartTransact(r, 1, 0, low, {Enter(low, 1, s), Step(log, "low"), ProcModule::Hold(1), Act([s](const Point& p) { StorageModule::LeaveAt(1, s, p); })});
        StartTransact(r, 2, 1, high, {Enter(high, 1, s), Step(log, "high"), ProcModule::Hold(1), Act([s](const Point& p) { StorageModule::LeaveAt(1, s, p); })});
    });
    EXPECT_EQ(log, (Log{{"high", 5, 1}, {"low", 6, 0}}));
    EXPECT_EQ(storage->WaitTime().Maximum(), 5);
    EXPECT_EQ(storage->TotalWaitTime(), 3 + 5);
    EXPECT_EQ(storage->QueueCountStats().Maximum(), 2);
    EXPECT_EQ(storage->UseCount(), 3);
}

TEST(Storages, GivingBackMoreThanWasTakenFailsTheAdmission) {
    try {
        InProcessRun([](const SimRun& r) {
            Storage s = StorageModule::CreateAt(2, RunModule::integStartPoint(r));
            LeaveAt(r, 1, 1, s);
        });
        ADD_FAILURE() << "no failure";
    } catch (const Tarnwell::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The storage content cannot exceed the limited capacit");
    }
}
